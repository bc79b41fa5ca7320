// The engine's share of an assistant's look at the windows: a ui_snapshot tool call over the door's
// HTTP, with a thread that plays the shell and answers with a ready tree of about a thousand nodes,
// so that what is measured is the door, the round trip and the snapshot text, not the walk.
#include <fmt/core.h>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-ffi/assistant/composite.h"
#include "core/qlm-net/ui/snapshot.h"
#include "core/qlm-net/ui/ui_act.h"
#include "tests/support/engine/assistant_calls.h"
#include "tests/support/engine/test_core.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A console of sections, each a list of rows with a title, a detail and a button: 1,000 nodes.
pb::UiTree console_of(int sections, int rows) {
  pb::UiTree tree;
  auto& window = *tree.add_windows();
  window.set_token(1);
  window.set_surface("console");
  window.set_title("Sunday");
  window.set_width(1440);
  window.set_height(900);
  window.set_key(true);
  std::uint64_t token = 2;
  const auto frame = [](pb::UiNode& node, double x, double y) {
    auto& rect = *node.mutable_frame();
    rect.set_x(x);
    rect.set_y(y);
    rect.set_width(120);
    rect.set_height(20);
  };
  for (int s = 0; s < sections; ++s) {
    auto& list = *window.add_children();
    list.set_token(token++);
    list.set_role(pb::UI_ROLE_LIST);
    list.set_label(fmt::format("Section {}", s));
    list.set_id(fmt::format("section-{}", s));
    for (int r = 0; r < rows; ++r) {
      auto& row = *list.add_children();
      row.set_token(token++);
      row.set_role(pb::UI_ROLE_LISTITEM);
      row.set_label(fmt::format("Item {} of section {}", r, s));
      row.set_id(fmt::format("console-playlist-item-{}", s * rows + r));
      frame(row, 10, 20.0 * r);
      auto& detail = *row.add_children();
      detail.set_token(token++);
      detail.set_role(pb::UI_ROLE_TEXT);
      detail.set_label("3 slides");
      auto& button = *row.add_children();
      button.set_token(token++);
      button.set_role(pb::UI_ROLE_BUTTON);
      button.set_label("Show");
      frame(button, 140, 20.0 * r);
    }
  }
  return tree;
}

int count_nodes(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes) {
  int count = 0;
  for (const auto& node : nodes) count += 1 + count_nodes(node.children());
  return count;
}

// Answers every question about the windows with the same tree, from a thread of its own.
class PlayedShell {
 public:
  PlayedShell(const qlm_test::TestCore& core, pb::UiTree tree) : core_(core), tree_(std::move(tree)) {
    (void)qlm_core_subscribe(core.handle(), &PlayedShell::heard, this, &subscription_);
    thread_ = std::thread([this] { run(); });
  }
  ~PlayedShell() {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
    }
    arrived_.notify_all();
    thread_.join();
    (void)qlm_core_unsubscribe(core_.handle(), subscription_);
  }

 private:
  static void heard(void* self, QlmBuf bytes) {
    auto& shell = *static_cast<PlayedShell*>(self);
    pb::Event event;
    if (!event.ParseFromArray(bytes.data, static_cast<int>(bytes.len)) || !event.has_ui_query_requested())
      return;
    {
      const std::scoped_lock lock(shell.mutex_);
      shell.inbox_.push_back(event.ui_query_requested().query());
    }
    shell.arrived_.notify_all();
  }

  void run() {
    for (;;) {
      std::uint64_t query = 0;
      {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return stopping_ || !inbox_.empty(); });
        if (stopping_) return;
        query = inbox_.front();
        inbox_.pop_front();
      }
      pb::AnswerUiQueryRequest answer;
      answer.set_query(query);
      *answer.mutable_tree() = tree_;
      (void)core_.send(pb::envelope(answer));
    }
  }

  const qlm_test::TestCore& core_;
  const pb::UiTree tree_;
  std::uint64_t subscription_ = 0;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::uint64_t> inbox_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

QLM_BENCHMARK(assistant_snapshot_call) {
  const pb::UiTree tree = console_of(10, 33);
  const int nodes = count_nodes(tree.windows(0).children());

  // The snapshot engine alone, on a tree it is handed.
  qlm_net::ui_snapshot::SnapshotEngine engine;
  const qlm_net::ui_act::RegistryMarks marks;
  const auto alone = qlm_bench::time_runs(
      30, [&] { benchmark::DoNotOptimize(engine.snapshot(tree, {.ids = true}, true, marks)); });
  qlm_bench::report(fmt::format("net/assistant snapshot text of {} nodes, engine alone", nodes),
                    alone.median_ms(), "ms", 32);

  qlm_test::TestCore core;
  const std::uint16_t port = qlm_test::assistant_door_on(core, {pb::ASSISTANT_PERMISSION_USE_APP});
  const PlayedShell shell(core, tree);

  std::size_t answered = 0;
  const auto calls =
      qlm_bench::time_runs(30, [&] { answered = qlm_test::call_assistant_tool(port, "ui_snapshot", {{"ids", true}}).size(); });
  if (answered < 10'000) {
    fmt::print("net/assistant ui_snapshot call failed: {} bytes came back\n", answered);
    std::exit(1);
  }
  // Of the call's 40 ms, 8 are the shell's walk of its windows, which this shell does not do.
  qlm_bench::report(
      fmt::format("net/assistant ui_snapshot call of {} nodes, all but the shell's walk", nodes),
      calls.median_ms(), "ms", 32);
  const auto diffs =
      qlm_bench::time_runs(30, [&] { (void)qlm_test::call_assistant_tool(port, "ui_snapshot", {{"diff", true}}); });
  qlm_bench::report(
      fmt::format("net/assistant ui_snapshot diff of {} nodes, all but the shell's walk", nodes),
      diffs.median_ms(), "ms", 32);
}

// What the engine adds to an annotated screenshot once the shell's picture has come: two previews
// filled with frames of their outputs and the handles' labels drawn, decoded and encoded again.
QLM_BENCHMARK(assistant_screenshot_composite) {
  qlm_base::Image window = qlm_base::Image::blank({1440, 900});
  for (std::size_t i = 0; i < window.rgba.size(); ++i) window.rgba[i] = static_cast<std::uint8_t>(i * 7 / 3);
  const std::string png = qlm_base::encode_png(window);
  qlm_base::Image audience = qlm_base::Image::blank({320, 180});
  for (std::size_t i = 0; i < audience.rgba.size(); ++i) audience.rgba[i] = static_cast<std::uint8_t>(i * 5);
  const std::string frame = qlm_base::encode_png(audience);
  const qlm_ffi::assistant::FrameSource frames =
      [&](std::uint64_t, std::uint32_t, std::uint32_t) -> std::expected<std::string, std::string> {
    return frame;
  };

  const auto rect = [](double x, double y, double w, double h) {
    pb::UiRect made;
    made.set_x(x);
    made.set_y(y);
    made.set_width(w);
    made.set_height(h);
    return made;
  };
  const std::vector<qlm_net::ui_snapshot::PreviewPane> panes{
      {.frame = rect(900, 40, 320, 180), .label = "Program", .token = 900, .mirrors = 1},
      {.frame = rect(900, 240, 320, 180), .label = "Stage", .token = 901, .mirrors = 2}};
  std::vector<qlm_net::ui_snapshot::HandleSpot> handles;
  for (std::uint32_t n = 1; n <= 60; ++n) {
    handles.push_back(
        {.handle = n, .frame = rect(10 + 14.0 * n, 10 + 13.0 * n, 80, 20), .window_token = 1, .role = 13});
  }
  const qlm_ffi::assistant::Composite composite{.scale = 1, .outputs_allowed = true};
  const auto timings = qlm_bench::time_runs(10, [&] {
    const auto composed =
        composite.draw(png, frames, panes, qlm_ffi::assistant::Composite::Labels{handles, 1});
    if (!composed || !composed->notes.empty()) std::exit(1);
    benchmark::DoNotOptimize(composed->png);
  });
  // Of the annotated screenshot's 250 ms, 150 are the shell's drawing and encoding of the window.
  qlm_bench::report("net/assistant 1440 by 900 screenshot, two previews filled and 60 labels",
                    timings.median_ms(), "ms", 100);
}
