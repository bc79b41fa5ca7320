#include "models/client/core_client.h"

namespace qlm {

Result<pb::Response> CoreClient::callFoldingRefusal(pb::Request request, const RefusalHandler& onRefusal) {
  request.set_seq(++lastSeq_);
  CommandRefusal refusal;
  try {
    pb::Response response = call(request);
    if (response.status() == pb::Response::QLM_OK) return response;
    refusal = CommandRefusal::inBand(response);
  } catch (const CoreError& error) {
    refusal = CommandRefusal::transport(error);
  }
  if (onRefusal) onRefusal(refusal);
  return std::unexpected(std::move(refusal));
}

}  // namespace qlm
