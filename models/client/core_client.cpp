/*
 * Numbers requests from one atomic count, so threads never share a number, and turns both refusals
 * and CoreErrors into a CommandRefusal.
 */
#include "models/client/core_client.h"

namespace qlm {

pb::Request CoreClient::numbered(pb::Request request) {
  request.set_seq(++lastSeq_);
  return request;
}

Result<pb::Response> CoreClient::callNumbered(const pb::Request& request, const RefusalHandler& onRefusal) {
  CommandRefusal refusal;
  try {
    pb::Response response = call(request);
    if (response.status() == pb::Response::QLM_OK) return response;
    refusal = CommandRefusal::inBand(response);
  } catch (const CoreError& error) {
    refusal = CommandRefusal::transport(error);
  }
  // Told before the refusal is moved into the result, which would leave it empty.
  if (onRefusal) onRefusal(refusal);
  return std::unexpected(std::move(refusal));
}

}  // namespace qlm
