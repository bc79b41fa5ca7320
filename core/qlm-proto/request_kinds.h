// Pairs each request message with its answer and with its arm of the two envelopes, so that callers
// and handlers can be typed:
//
//   pb::Request request = pb::envelope(get_song);
//   const pb::AnswerTo<pb::GetSongRequest>& answer = pb::Kind<pb::GetSongRequest>::answer(response);
//
// The list of kinds is read from proto/commands.proto at build time.
#pragma once

#include <utility>

#include "core/qlm-proto/messages.h"

namespace pb {

template <typename Body>
struct Kind;

#define QLM_REQUEST_KIND(Name, name)                                                    \
  template <>                                                                           \
  struct Kind<Name##Request> {                                                          \
    using Answer = Name##Response;                                                      \
    static constexpr Request::KindCase tag = Request::k##Name;                          \
    static const Name##Request& body(const Request& request) { return request.name(); } \
    static Name##Request& mutable_body(Request& request) { return *request.mutable_##name(); } \
    static bool answered(const Response& response) { return response.has_##name(); }    \
    static const Answer& answer(const Response& response) { return response.name(); }   \
    static Answer& mutable_answer(Response& response) { return *response.mutable_##name(); } \
  };
#include "request_kinds.inc"
#undef QLM_REQUEST_KIND

template <typename Body>
concept RequestBody = requires { typename Kind<Body>::Answer; };

template <RequestBody Body>
using AnswerTo = typename Kind<Body>::Answer;

template <RequestBody Body>
Request envelope(Body body) {
  Request request;
  Kind<Body>::mutable_body(request) = std::move(body);
  return request;
}

}  // namespace pb
