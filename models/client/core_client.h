// What every view model knows of the engine: requests in, events out. The application owns the
// one client, which outlives the models. Requests are synchronous and may come from any thread;
// subscribing and the events themselves belong to the main thread.
//
//   pb::GetSongRequest request;
//   request.set_song(id);
//   if (const auto answer = core.ask(request, onRefusal)) show(answer->song());
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/qlm-proto/request_kinds.h"
#include "models/client/refusal.h"
#include "platform/signal.h"

namespace qlm {

class CoreClient {
 public:
  using EventHandler = std::function<void(const pb::Event&)>;

  virtual ~CoreClient() = default;

  // Answers refusals like any other response. Throws CoreError when the call itself fails.
  virtual pb::Response call(const pb::Request& request) = 0;

  // The handler hears every event until its context goes or the connection is ended. The latest
  // LiveStateChanged, if there has been one, comes first, on a later turn of the event loop.
  virtual Connection subscribeToEvents(const QObject* context, EventHandler handler) = 0;

  // For the renderer, which borrows frames through the C interface itself.
  [[nodiscard]] virtual QlmCore* rawHandle() const = 0;
  // For the outputs, which draw a new scene as soon as the engine has one: `hook` runs on the
  // engine's event thread each time an event announces a new scene, before any model hears of it.
  // It must return at once and call nothing of the engine. It replaces the one before, which no
  // longer runs once this returns; an empty one stops it. A client without an engine has no scenes.
  virtual void setNewSceneHook(std::function<void()> hook) { (void)hook; }

  // Numbers and sends a request. A refusal or failure is also told to `onRefusal`, if there is one.
  Result<pb::Response> callFoldingRefusal(pb::Request request, const RefusalHandler& onRefusal = {}) {
    return callNumbered(numbered(std::move(request)), onRefusal);
  }

  // The two halves of that, for a caller that keeps what it sent. Every model draws on one count.
  [[nodiscard]] pb::Request numbered(pb::Request request);
  Result<pb::Response> callNumbered(const pb::Request& request, const RefusalHandler& onRefusal = {});

  // The same for one kind of request, answering that kind's own response.
  template <pb::RequestBody Body>
  Result<pb::AnswerTo<Body>> ask(Body body = {}, const RefusalHandler& onRefusal = {}) {
    auto response = callFoldingRefusal(pb::envelope(std::move(body)), onRefusal);
    if (!response) return std::unexpected(std::move(response.error()));
    return std::move(pb::Kind<Body>::mutable_answer(*response));
  }

  // The same, but an answer of another kind is refused, saying that it is not `what` ("a passage").
  template <pb::RequestBody Body>
  Result<pb::AnswerTo<Body>> askFor(const char* what, Body body = {}, const RefusalHandler& onRefusal = {}) {
    auto response = callFoldingRefusal(pb::envelope(std::move(body)), onRefusal);
    if (!response) return std::unexpected(std::move(response.error()));
    if (!pb::Kind<Body>::answered(*response)) {
      auto refusal = CommandRefusal::otherAnswer(what);
      if (onRefusal) onRefusal(refusal);
      return std::unexpected(std::move(refusal));
    }
    return std::move(pb::Kind<Body>::mutable_answer(*response));
  }

 private:
  std::atomic<std::uint64_t> lastSeq_ = 0;
};

}  // namespace qlm
