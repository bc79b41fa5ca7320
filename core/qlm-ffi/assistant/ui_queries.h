// The round trip through which the engine asks the shell about its own windows: one question out
// as the event UiQueryRequested, one answer back as the request answer_ui_query. Made with the core
// beside the approvals and shared by the assistant's UI door, the core's request entry that takes
// the answers, and the core's shutdown.
//
// One question is out at a time; askers queue by ticket and are served in the order they came.
// One mutex guards everything; it is held while the question is published (the publisher never
// calls back) and released while an asker waits. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/log.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {
class EventPublisher;
}

namespace qlm_ffi::assistant {

// How long the shell has to answer a question about windows, elements or the highlight.
inline constexpr std::chrono::milliseconds ui_query_limit{5000};
// How long it has to draw a picture.
inline constexpr std::chrono::milliseconds ui_image_limit{10000};

inline constexpr std::string_view turned_off_words = "The assistant was turned off.";
inline constexpr std::string_view late_words = "Quillmere did not answer in time. Try again.";

class UiQueries {
 public:
  UiQueries(qlm_base::LogSink log, std::shared_ptr<EventPublisher> events,
            std::chrono::milliseconds limit = ui_query_limit,
            std::chrono::milliseconds image_limit = ui_image_limit);

  // Publishes the question (its `query` id is filled in here) once every earlier asker is served,
  // and blocks until the shell answers it, its time runs out, or the assistant is turned off. The
  // error is the sentence for the assistant.
  [[nodiscard]] std::expected<pb::AnswerUiQueryRequest, std::string> ask(pb::UiQueryRequested question);

  // The shell's answer. Throws the refusal of an answer without a result or for a question that no
  // longer waits (answered, given up, another one, or the id 0).
  void answer(const pb::AnswerUiQueryRequest& answer);

  // The assistant was turned off: the asker in flight and every asker in line are refused at once,
  // and so is every later question until `reopen`.
  void shut();
  // The assistant's door started again: questions are taken again.
  void reopen();

  // Sleeps for `pause`, or until the assistant is turned off; false when it was.
  [[nodiscard]] bool rest(std::chrono::milliseconds pause);

 private:
  qlm_base::LogSink log_;
  std::shared_ptr<EventPublisher> events_;
  std::chrono::milliseconds limit_;
  std::chrono::milliseconds image_limit_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  std::uint64_t in_flight_ = 0;
  std::optional<pb::AnswerUiQueryRequest> answer_;
  std::uint64_t next_query_ = 1;
  std::uint64_t next_ticket_ = 0;
  std::uint64_t serving_ = 0;
  bool shut_ = false;
};

// The name of a question's kind in the engine's log.
[[nodiscard]] std::string_view log_name(const pb::UiQueryRequested& question);

}  // namespace qlm_ffi::assistant
