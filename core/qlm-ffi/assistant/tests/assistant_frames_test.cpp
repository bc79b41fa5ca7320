#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <future>

#include "core/qlm-ffi/dispatch/preview/tests/preview_test.h"
#include "tests/support/net/raw_socket.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class AssistantFrames : public PreviewTest {
 protected:
  std::uint16_t turn_on(std::vector<pb::AssistantPermission> permissions) {
    pb::ConfigureAssistantRequest request;
    request.set_enabled(true);
    for (const auto permission : permissions) request.add_permissions(permission);
    const auto status = core.call(request).status();
    EXPECT_EQ(status.state(), pb::ASSISTANT_STATE_ON) << status.problem();
    return static_cast<std::uint16_t>(std::stoi(status.connection_link().substr(status.connection_link().rfind(':') + 1)));
  }

  static json call_tool(std::uint16_t port, std::string_view name, json arguments = json::object()) {
    const std::string body =
        json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"}, {"params", {{"arguments", arguments}, {"name", name}}}}
            .dump();
    RawSocket socket(port);
    EXPECT_TRUE(socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                                        "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                        port, body.size(), body)));
    const std::string all = socket.receive_all(70s);
    return json::parse(all.substr(all.find("\r\n\r\n") + 4));
  }
};

TEST_F(AssistantFrames, AnAllowedChangeComesBackWithASmallPictureOfTheAudience) {
  core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN");
  core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  const std::uint16_t port = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE});

  auto moved = std::async(std::launch::async, [&] { return call_tool(port, "next"); });
  const pb::Event asked = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  pb::AnswerAssistantRequestRequest yes;
  yes.set_request(asked.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_ALLOW);
  (void)core.call(yes);
  const json answer = moved.get();
  const json& content = answer["result"]["content"];
  ASSERT_EQ(content.size(), 3U) << answer.dump().substr(0, 500);
  EXPECT_EQ(content[1]["type"], "image");
  EXPECT_EQ(content[1]["mimeType"], "image/png");
  EXPECT_THAT(content[2]["text"].get<std::string>(),
              testing::StartsWith("The frame is of the audience output, output "));
  EXPECT_THAT(content[2]["text"].get<std::string>(), testing::HasSubstr(", 640x360, as of seq "));

  // A frame larger than 640 by 360 needs its own permission.
  const json large = call_tool(port, "render_live_frame", {{"height", 720}});
  EXPECT_EQ(large["result"]["isError"], true);
  EXPECT_THAT(large["result"]["content"][0]["text"].get<std::string>(),
              testing::StartsWith("A frame of 1280x720 is larger than 640x360, which needs Allow full-size frames"));
  const std::uint16_t same = turn_on({pb::ASSISTANT_PERMISSION_READ_LIBRARY, pb::ASSISTANT_PERMISSION_RUN_SERVICE,
                                      pb::ASSISTANT_PERMISSION_FULL_SIZE_FRAMES});
  EXPECT_EQ(same, port);
  const json full = call_tool(port, "render_live_frame", {{"height", 720}});
  ASSERT_EQ(full["result"]["content"].size(), 3U) << full.dump().substr(0, 500);
  EXPECT_EQ(full["result"]["structuredContent"]["render_live_frame"].value("png", ""), "");
  EXPECT_THAT(full["result"]["content"][2]["text"].get<std::string>(), testing::HasSubstr("1280x720"));
}

}  // namespace
}  // namespace qlm_test
