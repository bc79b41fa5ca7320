// The shell's end of the engine's questions about its windows on an assistant's behalf. Each
// UiQueryRequested is answered once, with answer_ui_query under the question's id: a tree by the
// walker, an act by the actor, a highlight by the highlighter, a picture by the screenshotter. All
// of that runs on the main thread within the turn that the question arrives in, except the
// encoding of a picture, which a worker does before it sends the answer; the engine asks one
// question at a time, so no answer overtakes another. Main thread only.
#pragma once

#include <QObject>
#include <atomic>

#include "app/assistant/bridge/highlighter.h"
#include "app/assistant/bridge/screenshotter.h"
#include "models/client/core_client.h"
#include "platform/work_queue.h"

namespace qlm::assistant {

class UiQueryResponder final : public QObject {
 public:
  explicit UiQueryResponder(CoreClient& core, UiTreeWalker::WindowList windows = UiTreeWalker::appWindows);
  ~UiQueryResponder() override;

  // Subscribes; nothing when started already. Throws what the subscription throws.
  void start();
  void stop();
  [[nodiscard]] bool isStarted() const { return subscription_.isConnected(); }

  // What the subscription does with one event.
  void handle(const pb::Event& event);
  // The whole answer to one question, pictures encoded here, without sending it.
  [[nodiscard]] pb::AnswerUiQueryRequest answer(const pb::UiQueryRequested& question);

  [[nodiscard]] UiTreeWalker& walker() { return walker_; }
  [[nodiscard]] UiHighlighter& highlighter() { return highlighter_; }

  // The first of this responder's request numbers, less one.
  static constexpr std::uint64_t firstSeq = 900;

 private:
  void send(pb::AnswerUiQueryRequest answer);
  void sendTree(const pb::UiQueryRequested& question);
  void deliver(const pb::Request& request);

  CoreClient& core_;
  UiTreeWalker walker_;
  UiActor actor_{walker_};
  UiHighlighter highlighter_{walker_};
  UiScreenshotter screenshotter_{walker_};
  Connection subscription_;
  std::atomic<std::uint64_t> seq_ = firstSeq;
  // Declared last, so that it is joined before the rest goes.
  WorkQueue encoder_{"qlm-ui-picture"};
};

}  // namespace qlm::assistant
