/*
 * Turns each question event from the engine into one request that carries the answer. handle sorts
 * the questions: trees go through sendTree, pictures are drawn at once and encoded on the worker,
 * and the rest go through answer and send. The ways of sending meet in deliver, and they share the
 * seq_ counter. The walker is shared too: the actor, highlighter and screenshotter hold references
 * to it, so they resolve tokens against the same state.
 */
#include "app/assistant/bridge/query_responder.h"

#include <QThread>
#include <QCoreApplication>
#include <google/protobuf/arena.h>

#include "platform/log.h"
#include "platform/wording.h"

namespace qlm::assistant {
namespace {

// An empty optional means success here, as it does for UiActor::act and UiHighlighter::show.
pb::AnswerUiQueryRequest outcome(std::uint64_t query, const std::optional<UiRefusal>& refused) {
  pb::AnswerUiQueryRequest answer;
  answer.set_query(query);
  if (refused) {
    *answer.mutable_failed() = *refused;
  } else {
    answer.mutable_done();
  }
  return answer;
}

}  // namespace

UiQueryResponder::UiQueryResponder(CoreClient& core, UiTreeWalker::WindowList windows)
    : core_(core), walker_(std::move(windows)) {
  // Gives the walker a way to ask which window is highlighted, without a reference to the
  // highlighter. The result is null when none is.
  walker_.highlightedWindow = [this] { return highlighter_.window(); };
}

// Unsubscribes first, so that no new question arrives while the members are being destroyed.
UiQueryResponder::~UiQueryResponder() { stop(); }

void UiQueryResponder::start() {
  if (isStarted()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
}

void UiQueryResponder::stop() { subscription_.disconnect(); }

void UiQueryResponder::handle(const pb::Event& event) {
  Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
  if (!event.has_ui_query_requested()) return;
  const auto& question = event.ui_query_requested();
  if (question.has_tree()) return sendTree(question);
  if (!question.has_image()) return send(answer(question));
  auto drawn = screenshotter_.draw(question.image());
  if (!drawn) {
    pb::AnswerUiQueryRequest refused;
    refused.set_query(question.query());
    *refused.mutable_failed() = std::move(drawn.error());
    return send(std::move(refused));
  }
  // The picture is of this turn; only its encoding leaves the main thread.
  encoder_.post([this, query = question.query(), picture = std::move(*drawn)]() mutable {
    send(UiScreenshotter::answerWith(query, std::move(picture)));
  });
}

// Handles trees and pictures as well, though handle takes both by another path, so that a caller
// can have any answer whole and in the same turn.
pb::AnswerUiQueryRequest UiQueryResponder::answer(const pb::UiQueryRequested& question) {
  const auto query = question.query();
  switch (question.kind_case()) {
    case pb::UiQueryRequested::kTree: {
      pb::AnswerUiQueryRequest answer;
      answer.set_query(query);
      *answer.mutable_tree() = walker_.snapshot(question.tree());
      return answer;
    }
    case pb::UiQueryRequested::kImage: {
      auto drawn = screenshotter_.draw(question.image());
      if (drawn) return UiScreenshotter::answerWith(query, std::move(*drawn));
      pb::AnswerUiQueryRequest answer;
      answer.set_query(query);
      *answer.mutable_failed() = std::move(drawn.error());
      return answer;
    }
    case pb::UiQueryRequested::kAct: return outcome(query, actor_.act(question.act()));
    case pb::UiQueryRequested::kHighlight:
      return outcome(query, highlighter_.show(question.highlight(), UiHighlighter::Clock::now()));
    case pb::UiQueryRequested::kClearHighlight:
      // Answers done even when no highlight shows, since dismiss then does nothing.
      highlighter_.dismiss(UiHighlighter::Dismissal::cleared);
      return outcome(query, std::nullopt);
    default:
      return outcome(query, refusal(pb::UI_FAILURE_REASON_UNSUPPORTED,
                                    worded("The Mac app doesn't know that kind of question.")));
  }
}

void UiQueryResponder::sendTree(const pb::UiQueryRequested& question) {
  // A tree has a node for each element of every window, and a waiting assistant asks for one
  // several times a second: its nodes are made on an arena, and let go of together.
  google::protobuf::ArenaOptions options;
  options.start_block_size = 16 * 1024;
  options.max_block_size = 256 * 1024;
  google::protobuf::Arena arena(options);
  // The arena owns the request and all its nodes, so nothing here deletes it, and deliver must
  // finish before the arena goes out of scope.
  auto* request = google::protobuf::Arena::CreateMessage<pb::Request>(&arena);
  auto& answer = *request->mutable_answer_ui_query();
  answer.set_query(question.query());
  walker_.snapshot(question.tree(), *answer.mutable_tree());
  request->set_seq(++seq_);
  deliver(*request);
}

void UiQueryResponder::send(pb::AnswerUiQueryRequest answer) {
  pb::Request request;
  // The counter is atomic because the worker sends pictures while the main thread sends the rest.
  // It is raised before use, so the first request has number 901.
  request.set_seq(++seq_);
  *request.mutable_answer_ui_query() = std::move(answer);
  deliver(request);
}

void UiQueryResponder::deliver(const pb::Request& request) {
  // An answer the engine no longer waits for is refused, and that is no matter.
  try {
    (void)core_.call(request);
  } catch (const std::exception&) {
  }
}

}  // namespace qlm::assistant
