/*
 * Checks the snapshot engine from outside, by comparing exact text, refusal messages and resolved
 * targets for small trees written in protobuf text format. Most tests take one or more snapshots
 * through the fixture, then diff, resolve, refind or wait against the same engine. The engine
 * remembers its latest handles, its generation number and earlier scopes, so the order of calls
 * within a test decides the numbers expected. Handles follow the printed lines from the top, which
 * means that adding a node to a shared tree shifts the handles after it.
 */
#include "core/qlm-net/ui/snapshot.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>

#include "core/qlm-net/ui/ui_act.h"

namespace qlm_net::ui_snapshot {
namespace {

using ::testing::HasSubstr;

// A text that doesn't parse fails the test and is printed, but the test carries on with the tree
// as it then stands.
pb::UiTree tree_of(std::string_view text) {
  pb::UiTree tree;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &tree)) << text;
  return tree;
}

// The console of a service, nothing on air: the controls' ids are the catalogue's.
constexpr std::string_view console = R"(
  windows {
    token: 1 surface: "console" title: "Sample Deruru" width: 1440 height: 900 key: true
    children {
      token: 2 role: UI_ROLE_TOOLBAR label: "Live controls"
      children { token: 3 role: UI_ROLE_BUTTON label: "Go live" id: "console-go-live"
                 frame { x: 12.4 y: 8.0 width: 79.2 height: 24.0 } }
      children { token: 4 role: UI_ROLE_BUTTON label: "Blank" id: "console-blank" disabled: true }
    }
    children {
      token: 5 role: UI_ROLE_LIST label: "Playlist"
      children { token: 6 role: UI_ROLE_LISTITEM label: "Amazing Grace" selected: true }
    }
    children { token: 7 role: UI_ROLE_PREVIEW label: "Program" mirrors: 1 }
    children { token: 8 role: UI_ROLE_SEARCHBOX label: "Search" value: "grace" value_kind: UI_VALUE_KIND_TEXT
               focused: true }
  })";

// GoogleTest builds a new fixture for each test, so every test starts with an engine at generation
// 0 and its first successful snapshot is number 1.
class Snapshots : public ::testing::Test {
 protected:
  Snapshot take(const pb::UiTree& tree, SnapshotOptions options = {}, bool live = false) {
    auto taken = engine.snapshot(tree, options, live, marks);
    // The message after the macro is evaluated only on failure, so error() is not called on a
    // result that holds a value.
    EXPECT_TRUE(taken.has_value()) << taken.error();
    return taken.value_or(Snapshot{});
  }
  // Returns the refusal's words. An unexpected success fails the test and gives an empty string,
  // so the caller's comparison fails too.
  std::string refusal(const pb::UiTree& tree, std::string_view scope) {
    auto taken = engine.snapshot(tree, {.scope = std::string(scope)}, false, marks);
    EXPECT_FALSE(taken.has_value());
    return taken ? std::string() : taken.error();
  }
  std::string resolve_refusal(std::string_view handle, std::uint64_t snapshot) {
    auto resolved = engine.resolve(handle, snapshot);
    EXPECT_FALSE(resolved.has_value());
    return resolved ? std::string() : resolved.error();
  }

  SnapshotEngine engine;
  ui_act::RegistryMarks marks;
};

TEST_F(Snapshots, ListsTheKeyWindowWithHandlesRolesLabelsValuesAndMarks) {
  const pb::UiTree tree = tree_of(console);
  // Two snapshots are taken just to raise the counter, so the third shows that generations go up
  // by one for each.
  take(tree);
  take(tree);
  const Snapshot third = take(tree);
  EXPECT_EQ(third.generation, 3U);
  EXPECT_EQ(third.text, R"(# snapshot 3 window=console title="Sample Deruru" size=1440x900 live=no
@e1 [window] "Sample Deruru"
  @e2 [toolbar] "Live controls"
    @e3 [button] "Go live" on-air
    @e4 [button] "Blank" disabled on-air
  @e5 [list] "Playlist"
    @e6 [listitem] "Amazing Grace" selected
  @e7 [preview] "Program" mirrors=1
  @e8 [searchbox] "Search" = "grace" focused)");
  ASSERT_EQ(third.spots.size(), 8U);
  // spots counts from zero and handles from one, so spots[2] is the target of @e3.
  EXPECT_EQ(third.spots[2].node_token, 3U);
  EXPECT_EQ(third.spots[2].window_token, 1U);
  // 13 is the number of the button role, its place in role_words.
  EXPECT_EQ(third.spots[2].role, 13U);

  // The frame 12.4, 8.0, 79.2, 24.0 prints as 12,8,80,24: the origin rounds down and the size
  // rounds up. Nodes without an id or a frame print neither part.
  const Snapshot framed = take(tree, {.ids = true, .frames = true});
  EXPECT_THAT(framed.text,
              HasSubstr("\n    @e3 [button] \"Go live\" on-air id=console-go-live frame=12,8,80,24\n"));
}

TEST_F(Snapshots, ADiffNamesExactlyWhatChangedAgainstTheLastSnapshotOfTheSameScope) {
  take(tree_of(console));
  // This becomes snapshot 2, yet the diff below still says diff=1, because it compares with the
  // last snapshot of its own scope.
  take(tree_of(console), {.scope = "all"});
  std::string changed(console);
  // The count 15 is the length of the searched text with its leading space, and 16 below is that
  // of the second one. Both must change along with the strings.
  changed.replace(changed.find(" disabled: true"), 15, "");
  changed.replace(changed.find("selected: true }"), 16,
                  "selected: true }\n children { token: 9 role: UI_ROLE_LISTITEM label: \"Welcome\" }");
  const Snapshot diff = take(tree_of(changed), {.diff = true});
  // The new item takes @e7 and pushes the preview to @e8 and the search box to @e9. Neither is
  // reported, since lines are not matched by handle.
  EXPECT_EQ(diff.text, R"(# snapshot 3 window=console title="Sample Deruru" size=1440x900 live=no diff=1
1 changed, 1 added, 0 removed
~ @e4 [button] "Blank" on-air
    was [button] "Blank" disabled on-air
+ @e7 [listitem] "Welcome")");
  // Every line still has its handle, though the text shows only the changes.
  EXPECT_EQ(diff.spots.size(), 9U);
  EXPECT_EQ(engine.resolve("@e9", 3)->label, "Search");

  const Snapshot same = take(tree_of(changed), {.diff = true});
  EXPECT_EQ(same.text,
            "# snapshot 4 window=console title=\"Sample Deruru\" size=1440x900 live=no diff=3\nno change");
  // This scope reaches the same window as the empty one but is written differently, so it has no
  // history and the full list is printed.
  EXPECT_THAT(take(tree_of(console), {.scope = "window:console", .diff = true}).text,
              HasSubstr("scope=window:console\nno earlier snapshot of this scope\n@e1 [window]"));
}

TEST_F(Snapshots, ALabelChangeIsAChangeOnlyForAnElementItsIdentifierNames) {
  const auto buttons = [](std::string_view play, std::string_view id) {
    return tree_of(fmt::format(R"(windows {{ token: 1 surface: "editor" title: "E"
      children {{ token: 2 role: UI_ROLE_BUTTON label: "{}" id: "{}" }}
      children {{ token: 3 role: UI_ROLE_ROW label: "Row" id: "row" }}
      children {{ token: 4 role: UI_ROLE_ROW label: "Row" id: "row" value: "1" value_kind: UI_VALUE_KIND_NUMBER }} }})",
                               play, id));
  };
  // Without an id the label is part of what identifies the button, so the new label reads as one
  // button removed and another added.
  take(buttons("Play", ""));
  EXPECT_THAT(take(buttons("Pause", ""), {.diff = true}).text,
              HasSubstr("0 changed, 1 added, 1 removed\n+ @e2 [button] \"Pause\"\n- [button] \"Play\""));
  // With an id found once in both trees the button is the same element, and its new label is
  // reported as a change.
  take(buttons("Play", "transport-play"), {.scope = "all"});
  // Two rows share an identifier, so they are matched by their place and count as unchanged.
  EXPECT_THAT(
      take(buttons("Pause", "transport-play"), {.scope = "all", .diff = true}).text,
      HasSubstr("1 changed, 0 added, 0 removed\n~ @e2 [button] \"Pause\"\n    was [button] \"Play\""));
}

TEST_F(Snapshots, CompactAndInteractiveLeaveLinesOutAndTheirChildrenRiseALevel) {
  const pb::UiTree tree = tree_of(R"(windows { token: 1 surface: "console" title: "W"
    children { token: 2 role: UI_ROLE_GROUP
      children { token: 3 role: UI_ROLE_HEADING label: "Songs" }
      children { token: 4 role: UI_ROLE_BUTTON label: "Add"
        children { token: 5 role: UI_ROLE_TEXT label: "Add" } } }
    children { token: 6 role: UI_ROLE_PANEL label: "Side" }
    children { token: 7 role: UI_ROLE_HEADING label: "Picked" selected: true } })");
  // Compact is on by default. The unnamed group goes and its children rise a level; the text "Add"
  // goes because it repeats its button's label.
  EXPECT_EQ(take(tree).text, R"(# snapshot 1 window=console title="W" size=0x0 live=no
@e1 [window] "W"
  @e2 [heading] "Songs"
  @e3 [button] "Add"
  @e4 [panel] "Side"
  @e5 [heading] "Picked" selected)");
  EXPECT_EQ(take(tree, {.compact = false}).text, R"(# snapshot 2 window=console title="W" size=0x0 live=no
@e1 [window] "W"
  @e2 [group]
    @e3 [heading] "Songs"
    @e4 [button] "Add"
      @e5 [text] "Add"
  @e6 [panel] "Side"
  @e7 [heading] "Picked" selected)");
  // The heading "Songs" goes because it is neither an acting role nor selected. "Picked" has the
  // same role and stays because it is selected.
  EXPECT_EQ(take(tree, {.interactive = true}).text, R"(# snapshot 3 window=console title="W" size=0x0 live=no
@e1 [window] "W"
  @e2 [button] "Add"
  @e3 [panel] "Side"
  @e4 [heading] "Picked" selected)");
}

TEST_F(Snapshots, ValuesAreWrittenByTheirKindAndLabelsAreQuotedAndCut) {
  // At 100 characters the title is cut to 79 and an ellipsis. The last check of this test shows
  // that exactly 80 are left whole.
  const std::string long_label(100, 'x');
  const pb::UiTree tree = tree_of(fmt::format(R"(windows {{ token: 1 surface: "console" title: "{}"
    children {{ token: 2 role: UI_ROLE_CHECKBOX label: "Loop" value: "on" value_kind: UI_VALUE_KIND_TOGGLE }}
    children {{ token: 3 role: UI_ROLE_SLIDER label: "Volume" value: "0.5" value_kind: UI_VALUE_KIND_NUMBER }}
    children {{ token: 4 role: UI_ROLE_BUTTON label: "say \"hi\"\nnow\\" value: "hidden" }}
    children {{ token: 5 role: UI_ROLE_BUTTON value_kind: 9 value: "odd" }} }})",
                                              long_label));
  // The button with the value "hidden" sets no kind and the last one has the unknown kind 9, so
  // neither value may appear. The label with quotes, a line break and a backslash must stay on one
  // line in escaped form.
  const std::string text = take(tree).text;
  const std::string cut = "\"" + std::string(79, 'x') + "\u2026\"";
  EXPECT_THAT(text, HasSubstr("title=" + cut + " size"));
  EXPECT_THAT(text, HasSubstr("\n  @e2 [checkbox] \"Loop\" = on\n"));
  EXPECT_THAT(text, HasSubstr("\n  @e3 [slider] \"Volume\" = 0.5\n"));
  EXPECT_THAT(text, HasSubstr("\n  @e4 [button] \"say \\\"hi\\\"\\nnow\\\\\"\n"));
  EXPECT_THAT(text, ::testing::EndsWith("\n  @e5 [button]"));
  EXPECT_EQ(quote(std::string(80, 'y')), "\"" + std::string(80, 'y') + "\"");
}

TEST_F(Snapshots, ADepthCutCountsWhatItCutBelowEachKeptLine) {
  const pb::UiTree tree = tree_of(R"(windows { token: 1 surface: "console" title: "W"
    children { token: 2 role: UI_ROLE_TOOLBAR label: "Live controls"
      children { token: 3 role: UI_ROLE_BUTTON label: "A" children { token: 4 role: UI_ROLE_IMAGE label: "a" } }
      children { token: 5 role: UI_ROLE_BUTTON label: "B" children { token: 6 role: UI_ROLE_IMAGE label: "b" } }
      children { token: 7 role: UI_ROLE_BUTTON label: "C" children { token: 8 role: UI_ROLE_IMAGE label: "c" } } } })");
  // Depth 1 keeps the window and the toolbar. The six lines cut are three buttons and the image
  // inside each, all counted on the toolbar, the nearest kept line above them.
  EXPECT_THAT(take(tree, {.depth = 1}).text,
              ::testing::EndsWith("\n  @e2 [toolbar] \"Live controls\" (6 more)"));
  // A diff walks the way the scope's last snapshot did, and keeps doing so.
  EXPECT_THAT(take(tree, {.depth = 5, .diff = true}).text, ::testing::EndsWith("diff=1\nno change"));
  EXPECT_THAT(take(tree, {.depth = 5, .diff = true}).text, ::testing::EndsWith("diff=2\nno change"));
  // A plain snapshot uses its own depth again: window, toolbar, three buttons and three images
  // make eight lines, so the last image is @e8.
  EXPECT_THAT(take(tree, {.depth = 5}).text, HasSubstr("@e8 [image]"));
}

// Builds one window with token 1 and the given number of buttons, so a snapshot of it has count +
// 1 lines. Button i has the label b followed by i and the token i + 2.
pb::UiTree many_buttons(int count) {
  pb::UiTree tree;
  auto& window = *tree.add_windows();
  window.set_token(1);
  window.set_surface("console");
  window.set_title("W");
  for (int i = 0; i < count; ++i) {
    auto& button = *window.add_children();
    button.set_token(static_cast<std::uint64_t>(i) + 2);
    button.set_role(pb::UI_ROLE_BUTTON);
    button.set_label(fmt::format("b{}", i));
  }
  return tree;
}

TEST_F(Snapshots, HandlesStopAtTwoThousandLinesButADiffSeesThemAll) {
  // 2499 buttons and the window make 2500 lines. The first 2000 get handles and the remaining 500
  // are only counted.
  const Snapshot big = take(many_buttons(2499));
  EXPECT_THAT(big.text, ::testing::EndsWith("\n\u2026 500 more nodes; narrow the scope or the depth"));
  EXPECT_EQ(big.spots.size(), 2000U);
  EXPECT_THAT(engine.resolve("@e2001", 1).error(), HasSubstr("There is no @e2001 in snapshot 1."));
  pb::UiTree fewer = many_buttons(2499);
  // The button removed is b2498, far past the last handle, so the diff has to compare lines that
  // were never printed.
  fewer.mutable_windows(0)->mutable_children()->RemoveLast();
  EXPECT_THAT(take(fewer, {.diff = true}).text,
              ::testing::EndsWith("0 changed, 0 added, 1 removed\n- [button] \"b2498\""));

  pb::UiWaitRequest wait;
  // The text "b" is found in each button's label but not in the window's title "W". The found
  // lines therefore start at b0 as @e1, and @e2000 is b1999.
  wait.set_text("b");
  const auto waited = engine.wait(many_buttons(2500), wait, false, marks);
  ASSERT_TRUE(waited.has_value());
  const auto& done = std::get<Snapshot>(*waited);
  EXPECT_EQ(done.spots.size(), 2000U);
  EXPECT_THAT(done.text, ::testing::EndsWith("\n@e2000 [button] \"b1999\""));
}

TEST(Scopes, ParseAsTheyAreWrittenAndNothingElse) {
  // Surrounding spaces are dropped, a blank scope means the key window, and leading zeros in a
  // handle don't matter.
  EXPECT_EQ(Scope::parse("  all ")->kind, Scope::Kind::all);
  EXPECT_EQ(Scope::parse(" ")->kind, Scope::Kind::key);
  EXPECT_EQ(Scope::parse("window:editor")->name, "editor");
  EXPECT_EQ(Scope::parse("#console-next")->name, "console-next");
  EXPECT_EQ(Scope::parse("@e007")->handle, 7U);
  // Words are case-sensitive, a name or number must follow its prefix, and nothing may trail the
  // number. The last entry has twenty nines, more than a 64-bit number can hold.
  for (const std::string_view bad :
       {"ALL", "window:", "#", "@e", "@e-1", "@e1x", "e1", "@e99999999999999999999"}) {
    EXPECT_EQ(Scope::parse(bad).error(),
              fmt::format("\"{}\" is not a scope. A scope is all, window:<surface>, #<id> or @e<n>.", bad))
        << bad;
  }
  // The query says which windows the tree must hold for the scope. A handle asks for all of them.
  EXPECT_EQ(Scope::parse("window:editor")->tree_query().windows(), pb::UI_WINDOWS_SURFACE);
  EXPECT_EQ(Scope::parse("@e1")->tree_query().windows(), pb::UI_WINDOWS_ALL);
  EXPECT_EQ(Scope::parse("")->tree_query().windows(), pb::UI_WINDOWS_KEY);
}

TEST_F(Snapshots, ScopesThatFindNothingAreRefusedInWords) {
  const pb::UiTree tree = tree_of(console);
  EXPECT_EQ(refusal(pb::UiTree(), ""), "Quillmere has no open window.");
  EXPECT_EQ(refusal(tree, "window:editor"), "No open window is a editor window (scope window:editor).");
  EXPECT_EQ(refusal(tree, "#nowhere"), "No element has the id nowhere in any open window (scope #nowhere).");
  // Nothing has been taken yet, so the latest generation is 0 and the refusal names snapshot 0.
  EXPECT_EQ(refusal(tree, "@e3"), "There is no snapshot 0 yet. Take a new snapshot.");
  // This scope yields a single line, so @e1 is its only handle and @e3 is refused.
  take(tree, {.scope = "#console-go-live"});
  EXPECT_EQ(refusal(tree, "@e3"), "There is no @e3 in snapshot 1. Take a new snapshot.");
  // Only the one successful snapshot counted; the refusals before and after it left the number
  // alone.
  EXPECT_EQ(engine.generation(), 1U);
}

TEST_F(Snapshots, AHandleOfAnOlderOrUnknownSnapshotIsRefusedAndTheLatestResolves) {
  const pb::UiTree tree = tree_of(console);
  take(tree);
  take(tree);
  take(tree);
  // Spaces around a handle are dropped, as they are for a scope.
  EXPECT_EQ(engine.resolve(" @e3 ", 3)->id, "console-go-live");
  take(tree);
  // Only the latest generation resolves, even though the tree is the same and @e2 would name the
  // same toolbar.
  EXPECT_EQ(resolve_refusal("@e2", 3), "@e2 is from snapshot 3 and the latest is 4. Take a new snapshot.");
  EXPECT_EQ(resolve_refusal("@e2", 5), "There is no snapshot 5; the latest is 4. Take a new snapshot.");
  // Handles start at 1, so @e0 is well formed but names nothing.
  EXPECT_EQ(resolve_refusal("@e0", 4), "There is no @e0 in snapshot 4. Take a new snapshot.");
  EXPECT_EQ(resolve_refusal("e2", 4),
            "\"e2\" is not a handle. A handle is @e and a number, as a snapshot prints it.");
  const HandleTarget target = *engine.resolve("@e6", 4);
  EXPECT_EQ(target.surface, "console");
  // The two steps lead from the window to the list and from the list to the item; the window
  // itself is not a step.
  EXPECT_EQ(target.place.steps.size(), 2U);
  EXPECT_EQ(target.node_token, 6U);

  const auto chooser = engine.resolve("@e5", 4);
  // A list carries the labels found below it as its choices.
  EXPECT_THAT(chooser->choices, ::testing::ElementsAre("Amazing Grace"));
}

TEST_F(Snapshots, HandlesFollowTheirElementOntoANewerTreeAndGoWhenItGoes) {
  take(tree_of(console));
  std::string redrawn(console);
  // The space after each number is part of the search, so "token: 1 " can't match inside a longer
  // number.
  for (std::string& token : std::vector<std::string>{"token: 3 ", "token: 1 "}) {
    redrawn.replace(redrawn.find(token), token.size(), token == "token: 3 " ? "token: 33 " : "token: 11 ");
  }
  // Only the tokens differ, so each handle finds its element again and takes the new token. The
  // generation stays 1, and callers can go on using the same handles.
  engine.refind(tree_of(redrawn));
  EXPECT_EQ(engine.resolve("@e3", 1)->node_token, 33U);
  EXPECT_EQ(engine.resolve("@e3", 1)->window_token, 11U);
  EXPECT_EQ(engine.resolve("@e1", 1)->node_token, 11U);

  std::string retitled(console);
  retitled.replace(retitled.find("Sample Deruru"), 13, "Evening");
  // The window's title is part of a handle's place, so with a new title the window is not found
  // again.
  engine.refind(tree_of(retitled));
  EXPECT_EQ(resolve_refusal("@e1", 1), "@e1 from snapshot 1 is no longer on screen. Take a new snapshot.");
  // The tree passed here has the old title again, but a handle once lost is not brought back.
  EXPECT_EQ(refusal(tree_of(console), "@e3"),
            "@e3 from snapshot 1 is no longer on screen. Take a new snapshot.");
}

TEST_F(Snapshots, TwoWindowsAlikeAreToldApartByTheirOrder) {
  // Each button's token is its window's plus one, so the numbers below show which window a handle
  // landed in.
  const auto two = [](std::uint64_t first, std::uint64_t second) {
    return tree_of(fmt::format(R"(
      windows {{ token: {} surface: "editor" title: "Song"
                 children {{ token: {} role: UI_ROLE_BUTTON label: "Save" }} }}
      windows {{ token: {} surface: "editor" title: "Song"
                 children {{ token: {} role: UI_ROLE_BUTTON label: "Save" id: "clip" }} }})",
                               first, first + 1, second, second + 1));
  };
  take(two(1, 10), {.scope = "all"});
  // The four lines are window, button, window, button, so @e4 is the button in the second window.
  const HandleTarget second = *engine.resolve("@e4", 1);
  EXPECT_EQ(second.place.window_index, 1U);
  engine.refind(two(20, 30));
  EXPECT_EQ(engine.resolve("@e4", 1)->node_token, 31U);
  EXPECT_EQ(engine.resolve("@e2", 1)->node_token, 21U);

  // Roots borrow their window from the tree they were found in.
  const pb::UiTree tree = two(1, 10);
  const auto roots = engine.roots(tree, "#clip");
  ASSERT_TRUE(roots.has_value());
  EXPECT_EQ(roots->front().window->token(), 10U);
  EXPECT_EQ(roots->front().window_index, 1U);
  // For an element right under a window, the parent's label is the window's title.
  EXPECT_EQ(roots->front().parent_label, "Song");
}

TEST_F(Snapshots, LocatesOneWindowOrElementForAPictureWithThePreviewsInside) {
  const pb::UiTree tree = tree_of(console);
  const Located whole = *engine.locate(tree, "");
  // A whole window needs no crop. For an element the crop is its frame as given, not rounded;
  // console-blank has no frame and so gets no crop either.
  EXPECT_FALSE(whole.crop.has_value());
  EXPECT_EQ(whole.window_token, 1U);
  EXPECT_EQ(whole.width, 1440);
  ASSERT_EQ(whole.previews.size(), 1U);
  EXPECT_EQ(whole.previews[0].mirrors, 1U);
  EXPECT_EQ(whole.previews[0].token, 7U);
  EXPECT_EQ(engine.locate(tree, "#console-go-live")->crop->x(), 12.4);
  EXPECT_FALSE(engine.locate(tree, "#console-blank")->crop.has_value());
  EXPECT_TRUE(engine.locate(tree, "#console-blank")->previews.empty());
  pb::UiTree two = tree;
  *two.add_windows() = tree.windows(0);
  two.mutable_windows(1)->set_token(100);
  // The scope "all" is refused because two windows match. The last check accepts it for a tree
  // with just one.
  EXPECT_EQ(engine.locate(two, "all").error(),
            "A screenshot is of one window or one element, so its scope cannot be all.");
  EXPECT_TRUE(engine.locate(tree, "all").has_value());
}

TEST_F(Snapshots, APictureTreeKeepsOnlyTheHandlesOfItsWindowWithItsTokens) {
  pb::UiTree two = tree_of(console);
  *two.add_windows() = two.windows(0);
  auto& editor = *two.mutable_windows(1);
  editor.set_token(50);
  editor.set_surface("editor");
  editor.set_key(false);
  take(two, {.scope = "all"});
  pb::UiTree pictured;
  *pictured.add_windows() = two.windows(0);
  // The pictured tree holds the first window alone, under new tokens for the window and its first
  // button, and @e3 must take over both.
  pictured.mutable_windows(0)->set_token(70);
  pictured.mutable_windows(0)->mutable_children(0)->mutable_children(0)->set_token(73);
  engine.refind_window(1, pictured);
  EXPECT_EQ(engine.resolve("@e3", 1)->node_token, 73U);
  EXPECT_EQ(engine.resolve("@e3", 1)->window_token, 70U);
  // The first window fills @e1 to @e8, so @e9 is the editor window, which the pictured tree
  // doesn't contain.
  EXPECT_THAT(resolve_refusal("@e9", 1), HasSubstr("is no longer on screen"));
}

TEST_F(Snapshots, AWaitIsMetWhenItsElementOrTextComesOrGoesOrTheHighlightIsDismissed) {
  const pb::UiTree tree = tree_of(console);
  const auto pass = [&](std::string_view text) {
    pb::UiWaitRequest request;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &request));
    return engine.wait(tree, request, false, marks);
  };
  // Text is matched without regard to case, and the snapshot returned lists just the element
  // found, without indentation.
  const auto met = pass("text: 'GO LIVE'");
  ASSERT_TRUE(met.has_value());
  EXPECT_EQ(std::get<Snapshot>(*met).text,
            "# snapshot 1 window=console title=\"Sample Deruru\" size=1440x900 live=no\n"
            "@e1 [button] \"Go live\" on-air");
  // The text occurs only in an id, and ids are not searched for text, so the wait stays pending.
  EXPECT_TRUE(std::holds_alternative<Pending>(*pass("text: 'console-go'")));
  // Id and text must both fit the same element. "GRACE" alone would be found, but no element has
  // the id "missing", so the wait for it to be gone is met.
  EXPECT_TRUE(std::holds_alternative<Snapshot>(*pass("text: 'GRACE' id: 'missing' gone: true")));
  // A wait that found nothing leaves no handle of earlier snapshots.
  EXPECT_THAT(resolve_refusal("@e1", 1), HasSubstr("is from snapshot 1 and the latest is 2"));
  EXPECT_TRUE(std::holds_alternative<Snapshot>(*pass("id: 'console-blank'")));
  EXPECT_EQ(pass("scope: ' '").error(), "A wait needs an id, a text or highlight_dismissed.");
  EXPECT_EQ(pass("id: 'x' scope: 'window:editor'").error(),
            "No open window is a editor window (scope window:editor).");

  // No highlight is showing, so the wait is met at once; the id is not searched for and the
  // snapshot has a header but no lines.
  EXPECT_EQ(std::get<Snapshot>(*pass("highlight_dismissed: true id: 'nowhere'")).text,
            "# snapshot 4 window=console title=\"Sample Deruru\" size=1440x900 live=no");
  pb::UiTree showing = tree;
  showing.mutable_windows(0)->set_highlight_showing(true);
  pb::UiWaitRequest dismissed;
  dismissed.set_highlight_dismissed(true);
  EXPECT_TRUE(std::holds_alternative<Pending>(*engine.wait(showing, dismissed, false, marks)));
  // Four waits were met and each made a snapshot. The pending and refused ones made none.
  EXPECT_EQ(engine.generation(), 4U);
}

TEST_F(Snapshots, OnlyTheScopesWrittenLastAreKeptForADiff) {
  const pb::UiTree tree = tree_of(console);
  take(tree, {.scope = "all"});
  // The zero padding grows each time, giving @e1, @e01, @e001 and so on. All name the same handle
  // but are kept as separate scopes, enough of them to push out "all".
  for (std::size_t i = 0; i < max_earlier_scopes; ++i)
    take(tree, {.scope = fmt::format("@e{:0{}}", 1, i + 1)});
  // @e1 was the first scope of the loop and is still remembered, which shows that exactly the
  // older "all" was dropped.
  EXPECT_THAT(take(tree, {.scope = "@e1", .diff = true}).text, HasSubstr("no change"));
  EXPECT_THAT(take(tree, {.scope = "all", .diff = true}).text,
              HasSubstr("no earlier snapshot of this scope"));
}

}  // namespace
}  // namespace qlm_net::ui_snapshot
