// The table from a request's kind to its handler. A handler is a free function that takes the
// dispatcher and the kind's own message and returns the kind's answer, or throws (see errors.h).
//
// The table is filled once, before the first request, and only read afterwards, from any thread.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/qlm-proto/request_kinds.h"

namespace qlm_ffi {

class LiveDispatcher;

class Router {
 public:
  template <pb::RequestBody Body>
  void add(pb::AnswerTo<Body> (*handler)(LiveDispatcher&, const Body&)) {
    using Kind = pb::Kind<Body>;
    insert(Kind::tag, [handler](LiveDispatcher& core, const pb::Request& request, pb::Response& response) {
      auto answer = handler(core, Kind::body(request));
      Kind::mutable_answer(response) = std::move(answer);
    });
  }

  // Makes a kind answer QLM_ERR_UNIMPLEMENTED with a reason of its own. A kind that has no route at
  // all answers the same status with a general reason.
  void defer(pb::Request::KindCase kind, std::string reason);

  // Whether the kind has a handler or a reason of its own for refusing.
  [[nodiscard]] bool handles(pb::Request::KindCase kind) const { return routes_.contains(kind); }

  // Runs the request's handler and puts its answer into the response.
  void route(LiveDispatcher& core, const pb::Request& request, pb::Response& response) const;

 private:
  using Route = std::function<void(LiveDispatcher&, const pb::Request&, pb::Response&)>;

  void insert(pb::Request::KindCase kind, Route route);

  std::unordered_map<pb::Request::KindCase, Route> routes_;
};

// The routes of every handler family.
const Router& routes();

// An answer whose one field is the status of the feature asked, as a door's handlers return it.
template <class Answer, class Status>
[[nodiscard]] Answer with_status(Status&& status) {
  Answer answer;
  *answer.mutable_status() = std::forward<Status>(status);
  return answer;
}

}  // namespace qlm_ffi
