// The assistant's tools for seeing and using the application's windows: a text snapshot, a
// screenshot, an act on one element, a wait for something to appear or go, and a highlight that
// points the operator at an element. The engine cannot see the windows; every question goes to the
// shell through the UI queries and comes back as a tree, a picture, done or a failure.
//
// Made by each start of the assistant's door with a fresh snapshot engine, and shared with the
// door's command sink. `serve` runs on the calling worker thread and blocks for as long as its
// questions, a wait or the operator take; several calls may run at once. The snapshot engine's
// mutex is held only around one engine call, never while a question is out.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/log.h"
#include "core/qlm-net/mcp/mcp_handler.h"
#include "core/qlm-net/ui/snapshot.h"

namespace qlm_ffi {
class LiveDispatcher;
}

namespace qlm_ffi::assistant {

class Approvals;
class UiQueries;

// A screenshot is at most this many pixels on its longer side.
inline constexpr std::uint32_t max_screenshot_side = 2560;
// A highlight's caption is at most this many characters, and it stays at most this many seconds.
inline constexpr std::size_t max_caption = 120;
inline constexpr std::uint32_t max_highlight_seconds = 120;
// How long a wait waits when it names no time, and at most.
inline constexpr std::uint32_t default_wait_ms = 5000;
inline constexpr std::uint32_t max_wait_ms = 30000;
// How often a wait looks again.
inline constexpr std::chrono::milliseconds wait_poll{250};

// The engine, reached through the core's lifetime token: once the token has gone it is not used.
struct EngineReach {
  LiveDispatcher& dispatcher;
  std::weak_ptr<const void> alive;
};

class UiDoor {
 public:
  UiDoor(qlm_base::LogSink log, std::shared_ptr<UiQueries> queries, std::shared_ptr<Approvals> approvals,
         std::uint8_t permissions);

  // The operator changed what the assistant may do; every later check reads it.
  void set_permissions(std::uint8_t permissions) { permissions_.exchange(permissions); }

  // The answer of one of the five window tools, or nothing for any other request.
  [[nodiscard]] std::optional<qlm_net::mcp::Answer> serve(const EngineReach& engine,
                                                          const pb::Request& request,
                                                          qlm_net::mcp::CallGate& gate);

 private:
  struct Refused;

  [[nodiscard]] pb::UiTree tree(const pb::UiTreeQuery& query);
  [[nodiscard]] pb::AnswerUiQueryRequest ask(pb::UiQueryRequested question);
  [[nodiscard]] bool live(const EngineReach& engine);
  [[nodiscard]] bool holds(int permission) const;
  // What a handle of the snapshot named reaches now; refused when it reaches nothing.
  [[nodiscard]] qlm_net::ui_snapshot::HandleTarget target_of(const std::string& handle,
                                                             std::uint64_t snapshot);

  [[nodiscard]] pb::UiSnapshotResponse snapshot(const EngineReach& engine,
                                                const pb::UiSnapshotRequest& request);
  [[nodiscard]] pb::UiWaitResponse wait(const EngineReach& engine, const pb::UiWaitRequest& request,
                                        const qlm_net::mcp::CallGate& gate);
  [[nodiscard]] pb::UiHighlightResponse highlight(const pb::UiHighlightRequest& request);
  [[nodiscard]] pb::UiActResponse act(const EngineReach& engine, const pb::UiActRequest& request,
                                      qlm_net::mcp::CallGate& gate);
  [[nodiscard]] qlm_net::mcp::Answer screenshot(const EngineReach& engine,
                                                const pb::UiScreenshotRequest& request);

  qlm_base::LogSink log_;
  std::shared_ptr<UiQueries> queries_;
  std::shared_ptr<Approvals> approvals_;
  std::atomic<std::uint8_t> permissions_;
  std::mutex engine_mutex_;
  qlm_net::ui_snapshot::SnapshotEngine engine_;
};

// The words for a failure the shell reported, about the element or window named, if any.
[[nodiscard]] std::string failure_words(const pb::UiQueryFailure& failure,
                                        std::optional<std::string_view> target);

// How long a wait asked for `timeout_ms` waits.
[[nodiscard]] std::uint32_t wait_limit_ms(std::uint32_t timeout_ms);

// "Waited 1 second for the text "Go" to appear, and it did not happen."
[[nodiscard]] std::string waited_words(std::uint32_t limit_ms, const pb::UiWaitRequest& request);

}  // namespace qlm_ffi::assistant
