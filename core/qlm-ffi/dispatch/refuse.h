// How a refusal travels: its status and sentence inside a Response. Pure; any thread.
#pragma once

#include "core/qlm-base/error.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

// Writes the refusal's status, sentence and, for a CommandError, its code and references.
void fill_refusal(pb::Response& response, const qlm_base::Error& refusal);

// The response to `request` that `answer` fills in. A refusal that `answer` throws is the whole
// response, its status and sentence with no part of an answer; any other failure goes on to the caller.
template <typename Answer>
[[nodiscard]] pb::Response answer_or_refuse(const pb::Request& request, Answer&& answer) {
  pb::Response response;
  response.set_seq(request.seq());
  try {
    answer(response);
    response.set_status(pb::Response::QLM_OK);
  } catch (const qlm_base::Error& error) {
    if (!is_refusal(error)) throw;
    response.clear_kind();
    fill_refusal(response, error);
  }
  return response;
}

}  // namespace qlm_ffi
