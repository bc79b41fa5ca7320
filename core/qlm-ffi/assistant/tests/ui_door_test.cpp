// The assistant's window tools end to end inside the engine: tool calls over the door's HTTP, and a
// thread that plays the shell, answering each question through qlm_core_call.
#include "core/qlm-ffi/assistant/ui_door.h"

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>
#include <sodium.h>

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <thread>

#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-ffi/dispatch/preview/tests/preview_test.h"
#include "tests/support/engine/assistant_calls.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using ::testing::HasSubstr;

// What one tool call answered: the response, and the picture beside it.
struct ToolAnswer {
  pb::Response response;
  // Decoded bytes of the image block. Stays empty when the answer has no picture, as with a
  // refusal.
  std::string png;
  // The text of the last content block, read only when a picture came with the answer.
  std::string frame_text;

  // On a successful response the error is unset and this is the empty string, so a test expecting
  // refusal words fails with a plain mismatch.
  [[nodiscard]] const std::string& refusal() const { return response.error().message(); }
};

std::string unbase64(const std::string& text) {
  // Base64 text is longer than the bytes it encodes, so a buffer of the text's own size is enough;
  // the resize below cuts it to the decoded length.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  // With no end pointer given, sodium fails on text it cannot read to the end, so trailing rubbish
  // fails the test too. This variant also expects the padding.
  EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                              text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  bytes.resize(length);
  return bytes;
}

pb::UiTree tree_of(std::string_view text) {
  pb::UiTree tree;
  // A function that returns a value cannot use ASSERT, so a bad tree marks the test failed and the
  // partly read tree still goes back to the caller.
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &tree)) << text;
  return tree;
}

// The console as the shell reports it: live controls, a song's words, a theme's field, the library
// menu's Move to Trash and the approval banner's Allow.
constexpr std::string_view console_tree = R"(
  windows {
    token: 1 surface: "console" title: "Sunday" width: 1440 height: 900 key: true
    children {
      token: 2 role: UI_ROLE_TOOLBAR label: "Live controls" id: "console-live-controls"
      children { token: 3 role: UI_ROLE_BUTTON label: "Next" id: "console-next"
                 frame { x: 10 y: 10 width: 60 height: 24 } }
      children { token: 4 role: UI_ROLE_BUTTON label: "Allow" id: "assistant-allow" }
    }
    children {
      token: 5 role: UI_ROLE_PANEL label: "Amazing Grace" document { song: 7 }
      children { token: 6 role: UI_ROLE_TEXTBOX label: "Words" value: "Amazing grace" value_kind: UI_VALUE_KIND_TEXT
                 frame { x: 100 y: 100 width: 300 height: 200 } }
    }
    children {
      token: 8 role: UI_ROLE_PANEL label: "Theme" document { theme: 3 }
      children { token: 9 role: UI_ROLE_TEXTBOX label: "Font" }
    }
    children { token: 10 role: UI_ROLE_MENUITEM label: "Move to Trash" id: "library-menu-move-to-trash" }
    children { token: 11 role: UI_ROLE_PREVIEW label: "Program" mirrors: 0
               frame { x: 500 y: 40 width: 320 height: 180 } }
  })";

// Fixture with three parties: the test thread that calls tools, the engine's event callback, and
// the shell thread that answers. A question goes from heard() into inbox, is moved to questions by
// the shell thread, and the reply goes back through the core. A test calls turn_on() before
// tool(), because that sets the port, and start_shell() before any tool that has to look at a
// window.
class UiDoorTest : public PreviewTest {
 protected:
  // Runs after a failed ASSERT as well, so the shell thread is joined before its members go;
  // destroying a joinable std::thread would end the process.
  void TearDown() override { stop_shell(); }

  std::uint16_t turn_on(std::vector<pb::AssistantPermission> permissions) {
    pb::ConfigureAssistantRequest request;
    request.set_enabled(true);
    // Use of the app is granted in every test, so turn_on({}) means that permission alone and the
    // list holds only what is added to it.
    request.add_permissions(pb::ASSISTANT_PERMISSION_USE_APP);
    for (const auto permission : permissions) request.add_permissions(permission);
    const auto status = core.call(request).status();
    EXPECT_EQ(status.state(), pb::ASSISTANT_STATE_ON) << status.problem();
    // The port is what follows the last colon of the link; an earlier colon, such as the scheme's,
    // must not be taken. stoi stops at the first character that is not a digit, so text after the
    // port does no harm.
    port = static_cast<std::uint16_t>(
        std::stoi(status.connection_link().substr(status.connection_link().rfind(':') + 1)));
    return port;
  }

  void turn_off() {
    pb::ConfigureAssistantRequest request;
    request.set_enabled(false);
    (void)core.call(request);
  }

  // Blocks until the door has answered. It reads only the port and changes no member, which lets
  // several threads call it at once.
  ToolAnswer tool(std::string_view name, const json& arguments = json::object()) const {
    const std::string all = call_assistant_tool(port, name, arguments);
    // The raw HTTP answer comes back, so the JSON begins after the blank line that ends the
    // headers, four characters on from where it is found.
    const auto start = all.find("\r\n\r\n");
    EXPECT_NE(start, std::string::npos) << all;
    const json reply = json::parse(all.substr(start + 4));
    ToolAnswer answer;
    const json& result = reply.at("result");
    // Success and refusal both come as a pb::Response in structuredContent, so a refusal is read
    // from the message's error and not from the HTTP status.
    EXPECT_TRUE(
        google::protobuf::util::JsonStringToMessage(result.at("structuredContent").dump(), &answer.response)
            .ok())
        << reply.dump();
    for (const json& block : result.at("content")) {
      if (block.at("type") == "image") answer.png = unbase64(block.at("data").get<std::string>());
    }
    // With a picture, the sentence saying what the frame shows is the last content block. Without
    // one, the last block is something else and is left alone.
    if (!answer.png.empty()) answer.frame_text = result.at("content").back().at("text").get<std::string>();
    return answer;
  }

  // Plays the shell on a thread of its own: every question is answered by `answer`, which may
  // return nothing to leave it unanswered.
  using Answerer = std::function<std::optional<pb::AnswerUiQueryRequest>(const pb::UiQueryRequested&)>;
  void start_shell(Answerer answerer) {
    // Set before the thread starts and not changed afterwards, which is why the shell thread may
    // call it without the lock.
    answer = std::move(answerer);
    // Subscribing comes before the thread starts; a question that arrives in between waits in
    // inbox. A failed ASSERT here leaves only this function, not the test that called it.
    ASSERT_EQ(qlm_core_subscribe(core.handle(), &UiDoorTest::heard, this, &subscription), QLM_OK);
    shell = std::thread([this] {
      for (;;) {
        pb::UiQueryRequested question;
        {
          std::unique_lock lock(mutex);
          // The predicate covers a question that was queued before this wait began, and wake-ups
          // with nothing to do.
          arrived.wait(lock, [&] { return stopping || !inbox.empty(); });
          // Stopping wins over questions still in inbox; those are neither answered nor recorded.
          if (stopping) return;
          question = std::move(inbox.front());
          inbox.pop_front();
          // Recorded before it is answered, so once a tool call has returned, asked() already
          // holds the questions answered for it.
          questions.push_back(question);
        }
        // Called with the lock released, so the callback can queue more questions and asked() can
        // be read while an answer is made or sent.
        if (auto reply = answer(question)) {
          // The query number is filled in here, so an answerer gives only the result.
          reply->set_query(question.query());
          (void)core.send(pb::envelope(*reply));
        }
      }
    });
  }
  // A C callback has no object of its own, so the fixture comes back through the context pointer
  // given at subscription.
  static void heard(void* self, QlmBuf bytes) {
    auto& test = *static_cast<UiDoorTest*>(self);
    pb::Event event;
    // The subscription brings other events as well; those are dropped, and so are bytes that do
    // not parse.
    if (!event.ParseFromArray(bytes.data, static_cast<int>(bytes.len)) || !event.has_ui_query_requested())
      return;
    {
      const std::scoped_lock lock(test.mutex);
      // Only queues the question. The answer is made on the shell thread, so the thread delivering
      // events is not held up by a slow answerer.
      test.inbox.push_back(event.ui_query_requested());
    }
    test.arrived.notify_all();
  }
  void stop_shell() {
    {
      const std::scoped_lock lock(mutex);
      // Changed under the lock so the shell thread cannot check the predicate, miss the change and
      // then sleep through the notification.
      stopping = true;
    }
    arrived.notify_all();
    // Not joinable when the test never started a shell.
    if (shell.joinable()) shell.join();
    // Zero means no subscription was made. Until this call heard() may still use the mutex and
    // inbox, so it has to come before the fixture is destroyed.
    if (subscription != 0) (void)qlm_core_unsubscribe(core.handle(), subscription);
  }

  // A shell whose windows are `windows` and that does every act, highlight and picture it is asked.
  Answerer windows_shell(std::function<pb::UiTree()> windows, std::string png = {}) {
    return [windows = std::move(windows), png = std::move(png)](const pb::UiQueryRequested& question) {
      pb::AnswerUiQueryRequest reply;
      switch (question.kind_case()) {
        // windows() runs anew for each question, so a test can change the tree from one look to
        // the next.
        case pb::UiQueryRequested::kTree: *reply.mutable_tree() = windows(); break;
        case pb::UiQueryRequested::kImage:
          // The same picture is given whatever scale or crop was asked; tests of those look at the
          // question instead.
          reply.mutable_image()->set_png(png);
          reply.mutable_image()->set_scale(question.image().scale());
          *reply.mutable_image()->mutable_tree() = windows();
          break;
        // An act, a highlight and the clearing of one are all answered with done.
        default: reply.mutable_done(); break;
      }
      return std::optional(reply);
    };
  }

  // Returns copies, in the order the shell took them, since the shell thread may add to the list
  // as soon as the lock is released.
  std::vector<pb::UiQueryRequested> asked(pb::UiQueryRequested::KindCase kind) {
    const std::scoped_lock lock(mutex);
    std::vector<pb::UiQueryRequested> found;
    for (const auto& question : questions) {
      if (question.kind_case() == kind) found.push_back(question);
    }
    return found;
  }

  std::uint16_t port = 0;
  Answerer answer;
  std::thread shell;
  // Zero until start_shell() subscribes; stop_shell() relies on that.
  std::uint64_t subscription = 0;
  // Guards stopping, inbox and questions, which are shared between the threads.
  std::mutex mutex;
  std::condition_variable arrived;
  bool stopping = false;
  std::deque<pb::UiQueryRequested> inbox;
  // Every question the shell took, also those it left unanswered. A question still in inbox is not
  // here yet.
  std::vector<pb::UiQueryRequested> questions;
};

TEST_F(UiDoorTest, ASnapshotListsTheControlsAndAStaleHandleAsksForANewOne) {
  // No extra permission is needed to list controls, not even those the assistant may not use.
  turn_on({});
  start_shell(windows_shell([] { return tree_of(console_tree); }));
  const ToolAnswer first = tool("ui_snapshot", {{"ids", true}});
  ASSERT_EQ(first.response.status(), pb::Response::QLM_OK) << first.refusal();
  const std::string& text = first.response.ui_snapshot().text();
  EXPECT_THAT(text,
              ::testing::StartsWith("# snapshot 1 window=console title=\"Sunday\" size=1440x900 live=no\n"));
  // The on-air mark stands although the header says live=no: it tells what the control does, not
  // whether something is showing now.
  EXPECT_THAT(text, HasSubstr("\n    @e3 [button] \"Next\" on-air id=console-next\n"));
  EXPECT_THAT(text, HasSubstr("\n    @e4 [button] \"Allow\" operator-only id=assistant-allow\n"));
  EXPECT_EQ(first.response.ui_snapshot().generation(), 1U);
  // Without a scope only the key window is asked for.
  EXPECT_EQ(asked(pb::UiQueryRequested::kTree).front().tree().windows(), pb::UI_WINDOWS_KEY);

  // A diff compares within one scope. The first snapshot was of the key window, so scope all has
  // nothing to compare with, yet this call still counts as snapshot 2.
  const ToolAnswer second = tool("ui_snapshot", {{"diff", true}, {"scope", "all"}});
  EXPECT_THAT(second.response.ui_snapshot().text(), HasSubstr("no earlier snapshot of this scope"));
  // The same tree would give @e3 to the same button, but a handle holds only for the latest
  // snapshot, so number 1 is refused once 2 exists.
  const ToolAnswer stale =
      tool("ui_act", {{"ref", "@e3"}, {"snapshot", 1}, {"action", {{"press", json::object()}}}});
  EXPECT_EQ(stale.response.status(), pb::Response::QLM_ERR_BUSY);
  EXPECT_EQ(stale.refusal(), "@e3 is from snapshot 1 and the latest is 2. Take a new snapshot.");

  // Scope words are matched by case, so ALL is not all.
  const ToolAnswer bad = tool("ui_snapshot", {{"scope", "ALL"}});
  EXPECT_EQ(bad.response.status(), pb::Response::QLM_ERR_INVALID_ARG);
  EXPECT_EQ(bad.refusal(), "\"ALL\" is not a scope. A scope is all, window:<surface>, #<id> or @e<n>.");
  // The stale handle was refused by the engine alone; no act reached the shell.
  EXPECT_TRUE(asked(pb::UiQueryRequested::kAct).empty());
}

TEST_F(UiDoorTest, AnActIsCheckedAgainstTheOperatorsGrantBeforeTheShellIsAsked) {
  turn_on({});
  start_shell(windows_shell([] { return tree_of(console_tree); }));
  ASSERT_EQ(tool("ui_snapshot").response.status(), pb::Response::QLM_OK);
  // Each act names snapshot 1, the only one this test takes. Handles count elements in tree order
  // with the window as @e1, while tokens are the shell's own and skip 7, so @e8 is token 9, the
  // Font box, and @e9 is token 10, Move to Trash.
  const auto act = [&](std::string_view handle, const json& action) {
    return tool("ui_act", {{"ref", handle}, {"snapshot", 1}, {"action", action}});
  };
  const json press = {{"press", json::object()}};
  // The permission is needed even though nothing is live in this test.
  EXPECT_EQ(act("@e3", press).refusal(),
            "Putting things on screen needs Run the playlist, which the operator has not turned on for the "
            "assistant.");
  EXPECT_EQ(act("@e4", press).refusal(), "Only the operator can use @e4 [button] \"Allow\".");
  // What typing needs depends on the document around the box: the Words box sits in a panel for
  // song 7, so it takes the permission to edit content.
  EXPECT_EQ(
      act("@e6", {{"type", {{"text", "Amazing love"}}}}).refusal(),
      "Editing songs and slides needs Edit songs and slides, which the operator has not turned on for the "
      "assistant.");
  // The panel is a theme's, and for that the refusal names no permission that could be turned on.
  EXPECT_EQ(act("@e8", {{"type", {{"text", "Serif"}}}}).refusal(),
            "Themes cannot be edited by an assistant, so @e8 [textbox] \"Font\" cannot be used.");
  EXPECT_EQ(
      act("@e9", press).refusal(),
      "Deleting needs Delete (includes deleting permanently), which the operator has not turned on for the "
      "assistant.");
  // A press of this button was refused for want of a permission, but a set is refused because a
  // button has no value. Whether the action suits the role is therefore decided before the grant.
  EXPECT_EQ(act("@e3", {{"set", {{"value", "on"}}}}).refusal(), "@e3 [button] \"Next\" cannot be set.");
  EXPECT_TRUE(asked(pb::UiQueryRequested::kAct).empty());

  // Focusing is free, and the act carries what the shell must check before it acts.
  const ToolAnswer focused = act("@e6", {{"focus", json::object()}});
  EXPECT_EQ(focused.response.ui_act().text(), "Focused @e6 [textbox] \"Words\".");
  const auto acts = asked(pb::UiQueryRequested::kAct);
  ASSERT_EQ(acts.size(), 1U);
  // Token, role and label all go along, so the shell can tell whether the token still means the
  // element the assistant saw.
  EXPECT_EQ(acts[0].act().token(), 6U);
  EXPECT_EQ(acts[0].act().role(), pb::UI_ROLE_TEXTBOX);
  EXPECT_EQ(acts[0].act().label(), "Words");
  EXPECT_TRUE(acts[0].act().action().has_focus());
}

TEST_F(UiDoorTest, WithTheirPermissionsASongIsTypedIntoAndMoveToTrashIsPressed) {
  // These are the two grants whose absence was refused in the test before; the same handles now go
  // through.
  turn_on({pb::ASSISTANT_PERMISSION_EDIT_CONTENT, pb::ASSISTANT_PERMISSION_DELETE});
  start_shell(windows_shell([] { return tree_of(console_tree); }));
  ASSERT_EQ(tool("ui_snapshot").response.status(), pb::Response::QLM_OK);
  EXPECT_EQ(tool("ui_act", {{"ref", "@e6"},
                            {"snapshot", 1},
                            {"action", {{"type", {{"text", "Amazing love"}, {"submit", true}}}}}})
                .response.ui_act()
                .text(),
            "Typed \"Amazing love\" into @e6 [textbox] \"Words\" and submitted it.");
  // Still snapshot 1: the typing before it did not make the snapshot stale.
  EXPECT_EQ(tool("ui_act", {{"ref", "@e9"}, {"snapshot", 1}, {"action", {{"press", json::object()}}}})
                .response.ui_act()
                .text(),
            "Pressed @e9 [menuitem] \"Move to Trash\".");
  EXPECT_EQ(asked(pb::UiQueryRequested::kAct).size(), 2U);
}

TEST_F(UiDoorTest, PressingNextWhileLiveAsksTheOperatorAndThenActs) {
  // Set live before the snapshot is taken, so that the listing is made in the live state.
  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  turn_on({pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  start_shell(windows_shell([] { return tree_of(console_tree); }));
  const ToolAnswer listed = tool("ui_snapshot");
  EXPECT_THAT(listed.response.ui_snapshot().text(), HasSubstr("live=yes"));
  // While live, any unmarked control of the console asks too, a song's words included.
  EXPECT_THAT(listed.response.ui_snapshot().text(),
              HasSubstr("@e6 [textbox] \"Words\" = \"Amazing grace\" on-air"));

  // The call does not return until the operator has answered, so it runs on another thread while
  // this one plays the operator.
  auto pressed = std::async(std::launch::async, [&] {
    return tool("ui_act", {{"ref", "@e3"}, {"snapshot", 1}, {"action", {{"press", json::object()}}}});
  });
  const pb::Event request = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  EXPECT_EQ(request.assistant_approval_requested().summary(), "Show the next slide");
  // The approval is out and the shell has not been asked to act, so nothing can change on screen
  // before the answer.
  EXPECT_TRUE(asked(pb::UiQueryRequested::kAct).empty());
  pb::AnswerAssistantRequestRequest yes;
  yes.set_request(request.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_ALLOW);
  (void)core.call(yes);
  EXPECT_EQ(pressed.get().response.ui_act().text(), "Pressed @e3 [button] \"Next\".");
  EXPECT_EQ(asked(pb::UiQueryRequested::kAct).size(), 1U);

  // The same press asks again: one Allow covers one act and is not remembered for the next.
  auto refused = std::async(std::launch::async, [&] {
    return tool("ui_act", {{"ref", "@e3"}, {"snapshot", 1}, {"action", {{"press", json::object()}}}});
  });
  const pb::Event again = core.events().wait_for(pb::Event::kAssistantApprovalRequested);
  yes.set_request(again.assistant_approval_requested().request());
  yes.set_answer(pb::ASSISTANT_ANSWER_DENY);
  (void)core.call(yes);
  EXPECT_EQ(refused.get().refusal(), "The operator said no.");
  // Still the one act from the allowed press; the denied one never reached the shell.
  EXPECT_EQ(asked(pb::UiQueryRequested::kAct).size(), 1U);
}

TEST_F(UiDoorTest, AWaitEndsWhenItsElementComesOrTheHighlightIsDismissedAndOtherwiseSaysHowLongItWaited) {
  turn_on({});
  // Counts looks. The shell thread raises it and the test thread reads it, hence atomic.
  std::atomic<int> trees = 0;
  start_shell(windows_shell([&] {
    pb::UiTree tree = tree_of(console_tree);
    // The outputs drawer opens on the third look, and the highlight goes on the fifth.
    if (++trees >= 3) {
      auto& drawer = *tree.mutable_windows(0)->add_children();
      drawer.set_token(50);
      drawer.set_role(pb::UI_ROLE_PANEL);
      drawer.set_id("outputs-drawer");
      drawer.set_label("Outputs");
    }
    // Looks 1 to 4 report the highlight as showing and look 5 the first without it. The count has
    // already been raised for this look.
    tree.mutable_windows(0)->set_highlight_showing(trees < 5);
    return tree;
  }));
  // Looks 1 and 2 have no drawer, so the wait has to look again until the third; ten seconds
  // leaves ample room for that.
  const ToolAnswer opened = tool("ui_wait", {{"id", "outputs-drawer"}, {"timeout_ms", 10000}});
  ASSERT_EQ(opened.response.status(), pb::Response::QLM_OK) << opened.refusal();
  EXPECT_THAT(opened.response.ui_wait().text(), ::testing::EndsWith("\n@e1 [panel] \"Outputs\""));
  // At least, not exactly: the number of looks depends on timing.
  EXPECT_GE(trees.load(), 3);
  // Gives no timeout, so the default of 5000 ms applies, and the fifth look has to come within it.
  const ToolAnswer dismissed = tool("ui_wait", {{"highlight_dismissed", true}});
  EXPECT_EQ(dismissed.response.status(), pb::Response::QLM_OK) << dismissed.refusal();
  EXPECT_GE(trees.load(), 5);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(tool("ui_wait", {{"text", "Sermon"}, {"timeout_ms", 1000}}).refusal(),
            "Waited 1 second for the text \"Sermon\" to appear, and it did not happen.");
  EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
  // The button is in every tree, so its going never happens. 1500 ms is not a whole number of
  // seconds and is told in ms, while 1000 above reads as 1 second.
  EXPECT_EQ(tool("ui_wait", {{"id", "console-next"}, {"gone", true}, {"timeout_ms", 1500}}).refusal(),
            "Waited 1500 ms for an element with the id console-next to go, and it did not happen.");
  EXPECT_EQ(tool("ui_wait", json::object()).refusal(), "A wait needs an id, a text or highlight_dismissed.");

  // The limits and wording are checked by calling the functions directly, which avoids waiting out
  // 5 and 30 seconds.
  pb::UiWaitRequest longest;
  longest.set_id("x");
  longest.set_text("Go");
  using qlm_ffi::assistant::wait_limit_ms;
  // 0 means not given and becomes 5000, 1500 is kept, and 60000 is cut to 30000.
  EXPECT_EQ(std::vector<std::uint32_t>({wait_limit_ms(0), wait_limit_ms(1500), wait_limit_ms(60000)}),
            std::vector<std::uint32_t>({5000, 1500, 30000}));
  EXPECT_EQ(
      qlm_ffi::assistant::waited_words(5000, longest),
      "Waited 5 seconds for an element with the id x and the text \"Go\" to appear, and it did not happen.");
  // The sentence gives the time after the cut, 30 seconds, not the 60 that were asked for.
  EXPECT_EQ(
      qlm_ffi::assistant::waited_words(wait_limit_ms(60000), longest),
      "Waited 30 seconds for an element with the id x and the text \"Go\" to appear, and it did not happen.");
}

TEST_F(UiDoorTest, AHighlightPointsAtTheElementOfTheLatestSnapshot) {
  turn_on({});
  start_shell(windows_shell([] { return tree_of(console_tree); }));
  ASSERT_EQ(tool("ui_snapshot").response.status(), pb::Response::QLM_OK);
  // Exactly at the caption limit, as 120 is for seconds, so the first call shows that both limits
  // are allowed values.
  const std::string caption(120, 'c');
  EXPECT_EQ(tool("ui_highlight", {{"ref", "@e3"}, {"snapshot", 1}, {"caption", caption}, {"seconds", 120}})
                .response.ui_highlight()
                .text(),
            "Highlighted @e3 [button] \"Next\" for 120 seconds, or until the operator dismisses it.");
  const auto highlights = asked(pb::UiQueryRequested::kHighlight);
  ASSERT_EQ(highlights.size(), 1U);
  EXPECT_EQ(highlights[0].highlight().token(), 3U);
  EXPECT_EQ(highlights[0].highlight().caption(), caption);
  // One character more makes 121 and is refused.
  EXPECT_EQ(tool("ui_highlight", {{"ref", "@e3"}, {"snapshot", 1}, {"caption", caption + "c"}}).refusal(),
            "A caption is at most 120 characters; this one is 121.");
  EXPECT_EQ(tool("ui_highlight", {{"ref", "@e3"}, {"snapshot", 1}, {"seconds", 121}}).refusal(),
            "A highlight stays 1 to 120 seconds, or until dismissed with 0; not 121.");
  // With clear set the handle is not looked at, so even nonsense is accepted and no snapshot
  // number is needed.
  EXPECT_EQ(tool("ui_highlight", {{"clear", true}, {"ref", "nonsense"}}).response.ui_highlight().text(),
            "Cleared the highlight.");
  // The refused highlights asked the shell nothing, and clearing is a question of its own kind.
  EXPECT_EQ(asked(pb::UiQueryRequested::kClearHighlight).size(), 1U);
}

TEST_F(UiDoorTest, AFailureTheShellReportsIsToldInWordsAboutTheElement) {
  turn_on({});
  // Its own answerer, since windows_shell() reports no failures: trees are given, acts fail, and
  // the rest is answered with done.
  start_shell([](const pb::UiQueryRequested& question) {
    pb::AnswerUiQueryRequest reply;
    if (question.has_tree()) {
      *reply.mutable_tree() = tree_of(console_tree);
    } else if (question.has_act()) {
      reply.mutable_failed()->set_reason(pb::UI_FAILURE_REASON_ELEMENT_GONE);
    } else {
      reply.mutable_done();
    }
    return std::optional(reply);
  });
  ASSERT_EQ(tool("ui_snapshot").response.status(), pb::Response::QLM_OK);
  EXPECT_EQ(
      tool("ui_act", {{"ref", "@e6"}, {"snapshot", 1}, {"action", {{"focus", json::object()}}}}).refusal(),
      "@e6 [textbox] \"Words\" is no longer on screen. Take a new snapshot.");
  // A picture answered with done is the wrong kind of answer.
  EXPECT_EQ(tool("ui_screenshot").refusal(), "Quillmere answered with something else. Try again.");

  using qlm_ffi::assistant::failure_words;
  pb::UiQueryFailure failure;
  failure.set_reason(pb::UI_FAILURE_REASON_WINDOW_GONE);
  // Without an element to name, the words are about the window.
  EXPECT_EQ(failure_words(failure, std::nullopt), "That window is no longer open. Take a new snapshot.");
  failure.set_reason(pb::UI_FAILURE_REASON_NOT_ACTIONABLE);
  // A message of spaces counts as none, so the general sentence is used.
  failure.set_message("  ");
  EXPECT_EQ(failure_words(failure, "x"), "Quillmere could not do that. Take a new snapshot and try again.");
  failure.set_reason(static_cast<pb::UiFailureReason>(12));
  // A message with words in it is told as it is, without the spaces around it.
  failure.set_message(" It is busy. ");
  EXPECT_EQ(failure_words(failure, "x"), "It is busy.");
  failure.set_reason(pb::UI_FAILURE_REASON_MINIMISED);
  // The message from the step before is still set and is ignored: this reason has its own words.
  EXPECT_EQ(failure_words(failure, std::nullopt),
            "That window is minimised, so it cannot be seen or used until the operator restores it.");
}

TEST_F(UiDoorTest, AHeldMainThreadGetsTryAgainAndItsLateAnswerChangesNothing) {
  turn_on({});
  // Carries the unanswered question from the shell thread to the test, which needs its number for
  // the late answer.
  std::promise<pb::UiQueryRequested> held;
  start_shell([&, first = true](
                  const pb::UiQueryRequested& question) mutable -> std::optional<pb::AnswerUiQueryRequest> {
    // Only the first question is held back. A promise can be set once, so a second set_value would
    // throw on the shell thread.
    if (first) {
      first = false;
      held.set_value(question);
      return std::nullopt;
    }
    pb::AnswerUiQueryRequest reply;
    *reply.mutable_tree() = tree_of(console_tree);
    return reply;
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(tool("ui_snapshot").refusal(), "Quillmere did not answer in time. Try again.");
  // The refusal must come from waiting out the full limit and not from a failure straight away.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 5s);
  pb::AnswerUiQueryRequest late;
  // Uses the real number of the question, so it is refused for being late and not for being
  // unknown.
  late.set_query(held.get_future().get().query());
  *late.mutable_tree() = tree_of(console_tree);
  const Refusal refusal = core.refusal(late);
  EXPECT_EQ(refusal.status, pb::Response::QLM_ERR_NOT_FOUND);
  EXPECT_EQ(refusal.message, "That query is no longer waiting.");
  // Nothing was taken from it: the next snapshot is the first.
  EXPECT_EQ(tool("ui_snapshot").response.ui_snapshot().generation(), 1U);
}

TEST_F(UiDoorTest, TurningTheAssistantOffAnswersEveryWaitingCallAtOnce) {
  turn_on({});
  // A shell that takes questions but never answers, so the calls can end only by a timeout or by
  // turning the assistant off.
  start_shell([](const pb::UiQueryRequested&) { return std::optional<pb::AnswerUiQueryRequest>(); });
  std::vector<std::future<ToolAnswer>> calls;
  for (int i = 0; i < 3; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return tool("ui_snapshot"); }));
  // The fourth call is a wait of 30 seconds, to show that a long wait is ended as well.
  calls.push_back(std::async(std::launch::async,
                             [&] { return tool("ui_wait", {{"text", "x"}, {"timeout_ms", 30000}}); }));
  while (asked(pb::UiQueryRequested::kTree).empty()) std::this_thread::sleep_for(10ms);
  // Gives the other calls time to get in line behind the question that is out. It stays far below
  // the 5 seconds after which that question would time out by itself.
  std::this_thread::sleep_for(200ms);
  const auto started = std::chrono::steady_clock::now();
  turn_off();
  for (auto& call : calls) EXPECT_EQ(call.get().refusal(), "The assistant was turned off.");
  // Well under the 5 second answer limit and the 30 second wait, so neither can explain the
  // return.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  // One question was out and the other calls were in line; turning off ended those without asking
  // the shell.
  EXPECT_EQ(asked(pb::UiQueryRequested::kTree).size(), 1U);
}

qlm_base::Image solid(std::uint32_t width, std::uint32_t height, std::uint8_t grey) {
  qlm_base::Image image = qlm_base::Image::blank({width, height});
  // Four bytes a pixel: the grey goes into red, green and blue, and 255 makes it opaque.
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = grey;
    image.rgba[i + 3] = 255;
  }
  return image;
}

TEST_F(UiDoorTest, AScreenshotIsTheShellsPictureAnnotatedWithHandlesAndItsPreviewsFilledOrDark) {
  turn_on({});
  const std::string white = qlm_base::encode_png(solid(1440, 900, 255));
  // Switched by the test between calls and read on the shell thread.
  std::atomic<bool> mirroring = false;
  start_shell(windows_shell(
      [&] {
        pb::UiTree tree = tree_of(console_tree);
        // Child 4, counted from 0, is the Program pane. With mirrors at 0 no output can fill it;
        // with 1 it names one.
        if (mirroring) tree.mutable_windows(0)->mutable_children(4)->set_mirrors(1);
        return tree;
      },
      white));
  const ToolAnswer plain = tool("ui_screenshot");
  ASSERT_EQ(plain.response.status(), pb::Response::QLM_OK) << plain.refusal();
  // Byte for byte the shell's picture: with nothing to fill or annotate it is passed on unchanged.
  EXPECT_EQ(plain.png, white);
  EXPECT_EQ(
      plain.response.ui_screenshot().text(),
      "# screenshot window=console size=1440x900 scale=1\npreview \"Program\": no frame (drawn on the GPU)");
  EXPECT_EQ(plain.frame_text, "The frame is of the Console window, 1440x900, as of seq 0.");
  const auto images = asked(pb::UiQueryRequested::kImage);
  ASSERT_EQ(images.size(), 1U);
  // The tree is asked for in the same question, so the positions in it belong to the moment of the
  // picture.
  EXPECT_TRUE(images[0].image().with_tree());
  EXPECT_EQ(images[0].image().window(), 1U);

  // 1440 by 900 at scale 2 is 2880 by 1800, over the limit of 2560, and is refused before the
  // shell is asked.
  EXPECT_EQ(tool("ui_screenshot", {{"scale", 2}}).refusal(),
            "That picture would be 2880x1800 pixels, and a screenshot is at most 2560 on its longest side. "
            "Take it at "
            "scale 1, or of one element.");
  EXPECT_EQ(tool("ui_screenshot", {{"scale", 3}}).refusal(), "A screenshot's scale is 1 or 2, not 3.");
  EXPECT_EQ(tool("ui_screenshot", {{"scope", "all"}}).refusal(),
            "A screenshot is of one window or one element, so its scope cannot be all.");
  // The same scale is fine for one element: the button is 60 by 24, so its picture would be 120 by
  // 48. The crop is given in the tree's units, before scaling.
  const ToolAnswer element = tool("ui_screenshot", {{"scope", "#console-next"}, {"scale", 2}});
  ASSERT_EQ(element.response.status(), pb::Response::QLM_OK) << element.refusal();
  EXPECT_EQ(asked(pb::UiQueryRequested::kImage).back().image().crop().width(), 60);

  mirroring = true;
  const ToolAnswer annotated = tool("ui_screenshot", {{"annotate", true}});
  ASSERT_EQ(annotated.response.status(), pb::Response::QLM_OK) << annotated.refusal();
  const std::string& text = annotated.response.ui_screenshot().text();
  // An annotated picture makes a snapshot of its own, numbered without the window. Next is @e2
  // here, not @e3, and the pane is @e9.
  EXPECT_THAT(text, HasSubstr("\n@e9 preview \"Program\": no frame (needs Run the playlist)\n# snapshot "));
  EXPECT_THAT(text, HasSubstr("@e2 [button] \"Next\" on-air"));
  EXPECT_GT(annotated.response.ui_screenshot().generation(), 0U);
  const qlm_base::Image picture = qlm_base::decode_image(annotated.png);
  // Next covers x 10 to 69 and y 10 to 33, so this pixel lies on its bottom edge, where the
  // outline is drawn.
  const std::uint8_t* outline = picture.pixel(30, 33);
  EXPECT_EQ(std::vector<int>(outline, outline + 3), (std::vector<int>{255, 45, 145}));
  // Inside the pane, which covers x 500 to 819 and y 40 to 219. Without the permission it is
  // painted dark instead of keeping the shell's white.
  const std::uint8_t* dark = picture.pixel(600, 100);
  EXPECT_EQ(std::vector<int>(dark, dark + 3), (std::vector<int>{24, 24, 24}));
  // Just inside the top left corner of Next, where its handle is written. Equal red and green rule
  // out the outline's pink, and less than 255 rules out the untouched white.
  const std::uint8_t* label_box = picture.pixel(11, 11);
  EXPECT_EQ(label_box[0], label_box[1]);
  EXPECT_LT(label_box[0], 255);
}

TEST_F(UiDoorTest, WithRunThePlaylistAPreviewIsFilledWithTheAudienceFrame) {
  const std::uint64_t output =
      core.call<pb::ConfigureOutputRequest>("kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN")
          .output();
  core.call<pb::SetLivePlaylistRequest>("playlist: {}",
                                        add_playlist(core, "Sunday", {song_item(add_song(core, "Hymn"))}));
  turn_on({pb::ASSISTANT_PERMISSION_RUN_SERVICE});
  start_shell(windows_shell(
      [output] {
        pb::UiTree tree = tree_of(console_tree);
        // Points the pane at the output configured above, so there is a real frame to fill it
        // with.
        tree.mutable_windows(0)->mutable_children(4)->set_mirrors(output);
        return tree;
      },
      qlm_base::encode_png(solid(1440, 900, 255))));
  const ToolAnswer shot = tool("ui_screenshot");
  ASSERT_EQ(shot.response.status(), pb::Response::QLM_OK) << shot.refusal();
  // The exact text, with no line about the preview: such a line appears only when a pane could not
  // be filled.
  EXPECT_EQ(shot.response.ui_screenshot().text(), "# screenshot window=console size=1440x900 scale=1");
  const qlm_base::Image picture = qlm_base::decode_image(shot.png);
  // The preview backend paints every frame in one colour; the pane is 320 by 180, as the frame is.
  for (const auto [x, y] : {std::pair{500, 40}, std::pair{819, 219}, std::pair{660, 130}}) {
    // The pane's first pixel, its last (500+320-1 and 40+180-1), and one inside, so the frame has
    // to cover it from corner to corner.
    const std::uint8_t* pixel = picture.pixel(x, y);
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{10, 20, 30, 255})) << x << "," << y;
  }
  // One pixel left of the pane, and below it one pixel right, are still white: the fill does not
  // spill over.
  EXPECT_EQ(picture.pixel(499, 40)[0], 255);
  EXPECT_EQ(picture.pixel(820, 40)[0], 255);
}

}  // namespace
}  // namespace qlm_test
