// Where an assistant's tool call meets the engine: the on-air guard, the operator's approval for
// what goes on screen, the dispatcher, and a picture of the audience output after a change. Made
// by each start of the door and shared with its handler; several calls at once, each on its own
// worker thread.
#pragma once

#include <memory>

#include "core/qlm-net/mcp/mcp_handler.h"

namespace qlm_ffi {
class LiveDispatcher;
}

namespace qlm_ffi::assistant {

class Approvals;
class UiDoor;

class DispatcherSink final : public qlm_net::mcp::CommandSink {
 public:
  // `alive` is the core's lifetime token: once it has gone the dispatcher may not be used.
  // `windows` serves the tools that see and use the application's windows.
  DispatcherSink(LiveDispatcher& dispatcher, std::weak_ptr<const void> alive,
                 std::shared_ptr<Approvals> approvals, std::shared_ptr<UiDoor> windows);

  [[nodiscard]] std::expected<qlm_net::mcp::Answer, std::string> answer_within(
      const pb::Request& request, std::string_view arm, qlm_net::mcp::CallGate& gate) override;

 private:
  [[nodiscard]] std::expected<qlm_net::mcp::Answer, std::string> run_and_show(const pb::Request& request,
                                                                              std::string_view arm);
  [[nodiscard]] std::string summarize(const pb::Request& request);

  LiveDispatcher& dispatcher_;
  std::weak_ptr<const void> alive_;
  std::shared_ptr<Approvals> approvals_;
  std::shared_ptr<UiDoor> windows_;
};

// What a tool that changes the screen is shown as in the operator's banner.
[[nodiscard]] std::string summary_of(const pb::Request& request, const std::string& playlist_name);

}  // namespace qlm_ffi::assistant
