/*
 * Looks up a request's kind in a table of handlers and runs the one it finds; a kind with no entry
 * ends in an unimplemented error that names the request.
 */
#include "core/qlm-ffi/dispatch/router.h"

#include <fmt/format.h>

#include <cassert>

#include "core/qlm-ffi/errors.h"

namespace qlm_ffi {
namespace {

CommandError deferred(pb::Request::KindCase kind, std::string_view reason) {
  // A kind's value is also its field number in the schema, which gives the name. KIND_NOT_SET has
  // no such field, so route turns it away first.
  const std::string& name = pb::Request::descriptor()->FindFieldByNumber(kind)->name();
  return CommandError::unimplemented(
      fmt::format("{}: this build does not implement it yet -- {}", name, reason));
}

}  // namespace

void Router::defer(pb::Request::KindCase kind, std::string reason) {
  insert(kind, [kind, reason = std::move(reason)](LiveDispatcher&, const pb::Request&, pb::Response&) {
    throw deferred(kind, reason);
  });
}

void Router::route(LiveDispatcher& core, const pb::Request& request, pb::Response& response) const {
  if (request.kind_case() == pb::Request::KIND_NOT_SET) {
    throw QlmError(ErrorKind::invalid_argument, "request carries no command");
  }
  const auto found = routes_.find(request.kind_case());
  if (found == routes_.end()) throw deferred(request.kind_case(), "the service behind it is not built");
  found->second(core, request, response);
}

void Router::insert(pb::Request::KindCase kind, Route route) {
  // emplace leaves an earlier route in place, so a second one for the same kind does not replace
  // it.
  [[maybe_unused]] const bool is_first = routes_.emplace(kind, std::move(route)).second;
  assert(is_first && "two routes for one request kind");
}

}  // namespace qlm_ffi
