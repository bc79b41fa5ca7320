// The picture an assistant gets after a change, drawn by the real renderer: the operator allows a
// `next` with the approval model, and the answer's picture is the wall as it stands once the
// dissolve has ended, sent before it has.
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <future>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/image/decode.h"
#include "models/assistant/assistant_approval_model.h"
#include "render/preview/metal_preview.h"
#include "tests/support/models/model_test.h"
#include "tests/support/net/raw_socket.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Posts a JSON-RPC tools/call with no arguments and returns the parsed body. It blocks until the
// answer is in, which for a tool that needs approval means until the operator has answered.
// "Connection: close" makes the end of the stream the end of the answer.
json callTool(std::uint16_t port, std::string_view name) {
  const std::string body =
      json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"}, {"params", {{"arguments", json::object()}, {"name", name}}}}
          .dump();
  RawSocket socket(port);
  EXPECT_TRUE(socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                                      "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                      port, body.size(), body)));
  const std::string all = socket.receive_all(70s);
  // The body starts after the blank line, whose two line ends take four characters.
  return json::parse(all.substr(all.find("\r\n\r\n") + 4));
}

// The largest difference of any channel of any pixel, and how many pixels differ at all.
struct Difference {
  int largest = 0;
  std::size_t pixels = 0;
};

// Compares channel by channel and expects two images of the same size. Pixels (10, 10, 10, 255)
// and (12, 9, 10, 255) differ by 2 and 1, which gives a largest difference of 2 and one differing
// pixel.
Difference between(const qlm_base::Image& a, const qlm_base::Image& b) {
  Difference difference;
  for (std::size_t at = 0; at < a.rgba.size(); at += qlm_base::bytes_per_pixel) {
    int largest = 0;
    for (std::size_t channel = 0; channel < qlm_base::bytes_per_pixel; ++channel)
      largest = std::max(largest, std::abs(int(a.rgba[at + channel]) - int(b.rgba[at + channel])));
    difference.largest = std::max(difference.largest, largest);
    if (largest != 0) ++difference.pixels;
  }
  return difference;
}

class AssistantFrame : public ModelTest {
 protected:
  AssistantFrame() { qlm::MetalPreview::registerWith(engine.handle()); }

  // Draws the output at the size the assistant's picture has, so the two can be compared pixel by
  // pixel. The sequence number is handed back only when the caller gives a place for it.
  qlm_base::Image liveFrame(std::uint64_t output, std::uint64_t* seq = nullptr) {
    const auto answer = engine.call<pb::RenderLiveFrameRequest>("output: {} width: 640 height: 360", output);
    if (seq != nullptr) *seq = answer.seq();
    return qlm_base::decode_image(answer.png());
  }
};

TEST_F(AssistantFrame, TheAllowedChangeComesBackWithTheWallAsItStandsAfterTheDissolve) {
  // Has to be long enough for the answer to arrive while the two slides still blend; the checks on
  // answered and mid depend on it.
  constexpr auto dissolve = 2500ms;
  const std::uint64_t output =
      engine.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN").output();
  engine.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                          add_playlist(engine, "Sunday", {song_item(add_song(engine, "Hymn"))}));
  engine.call<pb::GoToRequest>();
  // Configured after the first slide went live, so it governs the move under test.
  engine.call<pb::ConfigureOutputTransitionsRequest>("words { kind: TRANSITION_KIND_DISSOLVE duration_ns: {} }",
                                                     std::chrono::nanoseconds(dissolve).count());
  pb::ConfigureAssistantRequest on;
  on.set_enabled(true);
  on.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
  on.add_permissions(pb::ASSISTANT_PERMISSION_RUN_SERVICE);
  const std::string link = engine.call(on).status().connection_link();
  const auto port = static_cast<std::uint16_t>(std::stoi(link.substr(link.rfind(':') + 1)));
  const qlm_base::Image before = liveFrame(output);

  qlm::AssistantApprovalModel approvals(core);
  approvals.start();
  // Runs on a thread of its own, because the call does not return until the request is allowed,
  // and that happens on this thread.
  auto moved = std::async(std::launch::async, [&] { return callTool(port, "next"); });
  ASSERT_TRUE(eventually([&] { return approvals.summary() == "Show the next slide"; }));
  // Taken before allow, so the measured time includes that call and cannot come out too short.
  const auto allowed = std::chrono::steady_clock::now();
  ASSERT_TRUE(approvals.allow());
  ASSERT_TRUE(eventually([&] { return moved.wait_for(0s) == std::future_status::ready; }));
  const auto answered = std::chrono::steady_clock::now() - allowed;
  const json answer = moved.get();
  // Drawn as soon as the answer is in, before the JSON is unpacked, to catch the wall during the
  // dissolve.
  const qlm_base::Image mid = liveFrame(output);

  const json& content = answer["result"]["content"];
  // Stops here unless there are three parts, as the second is read as the base64 picture and the
  // third as text.
  ASSERT_EQ(content.size(), 3U) << answer.dump().substr(0, 500);
  const qlm_base::Image early = qlm_base::decode_image(qlm_base::base64_decode(content[1]["data"].get<std::string>()).value());
  ASSERT_EQ(early.size.width, 640U);
  ASSERT_EQ(early.size.height, 360U);
  const std::string said = content[2]["text"];
  // The text ends in the sequence number of the pictured scene, so the part after the last space
  // is parsed.
  const std::uint64_t seq = std::stoull(said.substr(said.rfind(' ') + 1));
  EXPECT_LT(answered, dissolve);
  // The wall was still between the two slides when the answer came.
  EXPECT_GT(between(mid, early).largest, 8);

  // Settled: the scene has moved on from the one pictured, and two frames in a row are alike.
  std::uint64_t now = seq;
  qlm_base::Image settled = liveFrame(output);
  ASSERT_TRUE(eventually(
      [&] {
        // The new frame is drawn before the exchange, so last receives the previous frame and
        // settled the new one. Two equal frames are not enough by themselves; the number must also
        // have passed seq. now starts equal to seq, so the condition cannot hold before a later
        // frame is read.
        qlm_base::Image last = std::exchange(settled, liveFrame(output, &now));
        return now > seq && between(last, settled).pixels == 0;
      },
      10s))
      << "the dissolve never settled";
  // Without a visible change of slide, the comparison below would pass even for a picture of the
  // old slide.
  EXPECT_GT(between(before, settled).pixels, 1'000U) << "the slide did not change";
  const Difference left = between(early, settled);
  EXPECT_LE(left.largest, 2) << left.pixels << " pixels differ";
  // 640 by 360 is 230,400 pixels, so at most 230 may differ, and by the check above none by more
  // than 2 levels in a channel.
  EXPECT_LE(left.pixels, 640U * 360U / 1000U) << "by up to " << left.largest;
}

}  // namespace
}  // namespace qlm_test
