// A real engine on temporary folders, reached only through the C interface:
//
//   TestCore core;
//   const auto stored = core.call<pb::UpsertSongRequest>("song { title: 'Be Thou' }");
//   EXPECT_EQ(core.call<pb::GetSongRequest>("song: {}", stored.song()).song().title(), "Be Thou");
//   EXPECT_EQ(core.refusal<pb::GetSongRequest>("song: 7").status, pb::Response::QLM_ERR_NOT_FOUND);
//   core.events().wait_for(pb::Event::kLibraryChanged);
//
// A request is a message, or its text format. With arguments after the text, each "{}" in it takes
// the next one; other braces need no escaping, so write an empty message as "{ }".
// Whatever goes other than asked throws, which fails the test. Calls may come from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/include/quillmere.h"
#include "core/qlm-proto/request_kinds.h"
#include "tests/support/engine/event_log.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/temp_dir.h"

namespace qlm_test {

// qlm_core_call did not return QLM_OK; what() is the last error.
struct CallFailed : std::runtime_error {
  CallFailed(QlmStatus status, const char* message) : std::runtime_error(message), status(status) {}
  QlmStatus status;
};

struct Refusal {
  pb::Response::QlmStatus status;
  std::string message;
  std::string code;
  std::vector<std::uint64_t> referenced_by;
};

class TestCore {
 public:
  enum class Start { open, closed };

  // Start closed to put files into the library before the engine sees it.
  explicit TestCore(Start start = Start::open);
  ~TestCore();

  void open();
  // Destroys the core and answers the last error, which names any documents that were not saved.
  std::string close();
  void reopen();

  [[nodiscard]] QlmCore* handle() const { return core_; }
  [[nodiscard]] std::filesystem::path root() const { return folder_ / "Library"; }
  [[nodiscard]] std::filesystem::path install_base() const { return folder_ / "libraries"; }
  // Holds both of those, and has room for a test's own files.
  [[nodiscard]] const TempDir& folder() const { return folder_; }
  // Everything published since the core was opened.
  [[nodiscard]] EventLog& events() const { return *events_; }

  // The response, whether an answer or a refusal. Throws CallFailed.
  pb::Response send(const pb::Request& request) const;

  template <pb::RequestBody Body>
  pb::AnswerTo<Body> call(const Body& body = {}) const {
    pb::Response response = answered(pb::envelope(body));
    return std::move(pb::Kind<Body>::mutable_answer(response));
  }
  template <pb::RequestBody Body>
  pb::AnswerTo<Body> call(std::string_view text, const auto&... values) const {
    return call(message<Body>(text, values...));
  }

  template <pb::RequestBody Body>
  Refusal refusal(const Body& body = {}) const {
    return refused(pb::envelope(body));
  }
  template <pb::RequestBody Body>
  Refusal refusal(std::string_view text, const auto&... values) const {
    return refusal(message<Body>(text, values...));
  }

  template <pb::RequestBody Body>
  CallFailed failure(const Body& body = {}) const {
    return failed(pb::envelope(body));
  }
  template <pb::RequestBody Body>
  CallFailed failure(std::string_view text, const auto&... values) const {
    return failure(message<Body>(text, values...));
  }

 private:
  pb::Response answered(const pb::Request& request) const;
  Refusal refused(const pb::Request& request) const;
  CallFailed failed(const pb::Request& request) const;

  TempDir folder_;
  QlmCore* core_ = nullptr;
  std::unique_ptr<EventLog> events_;
};

}  // namespace qlm_test
