/*
 * Exercises the rules for an assistant's act in the order an act meets them: whether the action
 * fits the element, who has to agree to it, how the outcome is worded, and which elements a
 * snapshot marks. Actions and nodes are written as protobuf text and parsed, so a case reads as
 * one line. The expected sentences are compared in full, so a change of wording or of the
 * registry's entries shows up here as a failure. The helpers fill in a plain button on the
 * Console, and each case states only what differs from that.
 */
#include "core/qlm-net/ui/ui_act.h"

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>

namespace qlm_net::ui_act {
namespace {

using ui_elements::Permission;

// Parses protobuf text into an action. An empty text parses well and leaves the kind unset, while
// "press { }" sets the kind although the message has no content. A parse failure is reported with
// the text, but the test goes on.
pb::UiAction action_of(std::string_view text) {
  pb::UiAction action;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(text), &action)) << text;
  return action;
}

// Builds an element on the Console with no id, no ancestors and no document, so that its role,
// label and choices alone decide the outcome.
HandleTarget target(std::uint32_t role, std::string label = "", std::vector<std::string> choices = {}) {
  HandleTarget made;
  made.role = role;
  made.label = std::move(label);
  made.choices = std::move(choices);
  made.surface = "console";
  return made;
}

// Role numbers as the wire carries them, which must agree with the numbering behind role_name in
// the snapshot code. The underscore in switch_ avoids the C++ keyword.
constexpr std::uint32_t button = 13, radio = 23, popup = 17, list = 7, slider = 24, stepper = 25,
                        switch_ = 22, textbox = 19, heading = 27, image = 29;

// Runs a table through check_fits. An empty refusal means that the action fits; otherwise the
// sentence must match to the letter.
TEST(UiActFits, EachActionFitsOnlyTheRolesThatCanTakeIt) {
  HandleTarget disabled = target(button, "Blank");
  disabled.disabled = true;
  struct Case {
    HandleTarget target;
    std::string_view action;
    std::optional<std::string_view> refusal;
  };
  // The first two rows pin the order of the checks: a missing action is reported before a disabled
  // element, and a disabled element refuses even a scroll, which needs no particular role. Options
  // are trimmed and compared without case, so "  chorus " finds "Chorus", and " Bridge " is quoted
  // without its spaces. The list has no known choices and so takes whatever is asked. Numbers must
  // be finite decimals, and switch values are trimmed but must be lower case.
  const Case cases[] = {
      {disabled, "", "An act needs an action: press, focus, type, select, set or scroll."},
      {disabled, "scroll { }", "@e5 [button] \"Blank\" is disabled."},
      {target(button, "Blank"), "scroll { }", std::nullopt},
      {target(radio, "A"), "focus { }", std::nullopt},
      {target(radio, "A"), "set { value: 'on' }", "@e5 [radio] \"A\" cannot be set."},
      {target(heading, "Songs"), "press { }", "@e5 [heading] \"Songs\" cannot be pressed."},
      {target(image), "focus { }", "@e5 [image] cannot be focused."},
      {target(button, "Go"), "type { text: 'x' }", "@e5 [button] \"Go\" cannot be typed into."},
      {target(textbox), "type { text: 'Amazing' }", std::nullopt},
      {target(button, "Go"), "select { option: 'x' }", "@e5 [button] \"Go\" has no choices to choose from."},
      {target(popup, "Part", {"Verse", "Chorus"}), "select { option: '  chorus ' }", std::nullopt},
      {target(popup, "Part", {"Verse", "Chorus"}), "select { option: ' Bridge ' }",
       "\"Bridge\" is not one of the choices in @e5 [popup] \"Part\"."},
      {target(list, "Any"), "select { option: 'whatever' }", std::nullopt},
      {target(slider, "Vol"), "set { value: ' 1e3 ' }", std::nullopt},
      {target(stepper, "N"), "set { value: '-2.5' }", std::nullopt},
      {target(slider, "Vol"), "set { value: 'inf' }",
       "@e5 [slider] \"Vol\" is set to a number, not \"inf\"."},
      {target(slider, "Vol"), "set { value: 'NaN' }",
       "@e5 [slider] \"Vol\" is set to a number, not \"NaN\"."},
      {target(slider, "Vol"), "set { value: '' }", "@e5 [slider] \"Vol\" is set to a number, not \"\"."},
      {target(slider, "Vol"), "set { value: '0x10' }",
       "@e5 [slider] \"Vol\" is set to a number, not \"0x10\"."},
      {target(switch_, "Loop"), "set { value: 'ON' }",
       "@e5 [switch] \"Loop\" is set to on or off, not \"ON\"."},
      {target(switch_, "Loop"), "set { value: 'off ' }", std::nullopt},
  };
  for (const Case& one : cases) {
    const auto refusal = check_fits("@e5", one.target, action_of(one.action));
    EXPECT_EQ(refusal, one.refusal) << one.action;
  }
}

// What a classification case can vary. Left alone it is a Console button with no id, ancestors or
// document.
struct Where {
  std::string_view surface = "console";
  std::vector<std::string> ancestors;
  std::string_view id;
  DocumentKind document = DocumentKind::none;
  std::uint32_t role = button;
};

// Classifies the given action, a press unless told otherwise. The subject refers to
// where.ancestors without copying, which holds because the verdict owns its summary text.
ActClass press(const Where& where, bool live, std::string_view action = "press { }") {
  return classify({.window_surface = where.surface,
                   .ancestor_ids = where.ancestors,
                   .id = where.id,
                   .label = "Blank",
                   .role = where.role,
                   .document = where.document},
                  action_of(action), live);
}

// Yields a fixed phrase for the other verdicts, so a wrong verdict fails the comparison instead of
// throwing from std::get.
std::string summary(const ActClass& verdict) {
  return std::holds_alternative<Asks>(verdict) ? std::get<Asks>(verdict).summary
                                               : std::string("(does not ask)");
}

// The expectation is needed as well as the return value: the fallback is Permission::none, which
// several cases expect, so without it a Free verdict would pass for Needs.
Permission needed(const ActClass& verdict) {
  EXPECT_TRUE(std::holds_alternative<Needs>(verdict));
  return std::holds_alternative<Needs>(verdict) ? std::get<Needs>(verdict).permission : Permission::none;
}

// Walks down the precedence in classify: focus and scroll, then the element's own record, then its
// panel or window, then liveness, then the document.
TEST(UiActClassify, TheRegistryDecidesFirstThenThePanelOrWindowThenWhatIsLiveAndTheDocument) {
  // A registered summary is used whether or not anything is live.
  EXPECT_EQ(summary(press({.id = "console-go-live"}, false)), "Go live");
  EXPECT_EQ(summary(press({.id = "console-next"}, true)), "Show the next slide");
  EXPECT_EQ(summary(press({.id = "layer-chip-2"}, false)), "Clear a layer");
  // The same unregistered button asks while live and otherwise falls to the document rule, which
  // with no document names no permission.
  EXPECT_EQ(summary(press({}, true)), "Press \"Blank\" in the Console");
  EXPECT_EQ(needed(press({}, false)), Permission::none);
  // An unknown window gives no place, so liveness alone makes the press ask, and the summary uses
  // the general wording.
  EXPECT_EQ(summary(press({.surface = "unknown"}, true)), "Press \"Blank\" in Quillmere");
  EXPECT_EQ(summary(press({.surface = "editor"}, true, "set { value: '3' }")),
            "Change \"Blank\" in the Editor");
  // The empty ancestor is skipped and the drawer before it still names the place. The option is
  // quoted as sent, with its leading space.
  EXPECT_EQ(summary(press({.ancestors = {"outputs-drawer", ""}}, true, "select { option: ' Two' }")),
            "Choose \" Two\" in the Outputs");
  // The settings drawer never puts anything on screen.
  EXPECT_EQ(needed(press({.ancestors = {"settings-drawer"}}, true)), Permission::none);
  // An operator-only panel covers both what lies inside it and its own root element, live or not.
  for (const std::string_view panel : {"assistant-drawer", "phones-settings"}) {
    EXPECT_TRUE(std::holds_alternative<OperatorOnly>(press({.ancestors = {std::string(panel)}}, false)))
        << panel;
    EXPECT_TRUE(std::holds_alternative<OperatorOnly>(press({.id = panel}, true))) << panel;
  }
  EXPECT_TRUE(std::holds_alternative<OperatorOnly>(press({.id = "assistant-allow"}, false)));
  // Focus and scroll are free even where a press would be refused or would ask.
  EXPECT_TRUE(std::holds_alternative<Free>(press({.ancestors = {"assistant-drawer"}}, true, "focus { }")));
  EXPECT_TRUE(std::holds_alternative<Free>(press({.id = "console-go-live"}, true, "scroll { }")));
  // An element registered as free stays free on a live Console, because its record is read before
  // the place.
  EXPECT_TRUE(std::holds_alternative<Free>(press({.id = "console-live-controls"}, true)));
  // A registered permission also wins over liveness: these need the permission and do not ask.
  EXPECT_EQ(needed(press({.id = "trash-empty-trash"}, true)), Permission::deleting);
  EXPECT_EQ(needed(press({.id = "library-menu-add-to-playlist"}, true)), Permission::build_playlists);

  EXPECT_EQ(needed(press({.document = DocumentKind::playlist}, false)), Permission::build_playlists);
  // The document's permission counts only when nothing on air has decided first: the same typing
  // needs edit_content while not live, but asks in the live Editor.
  for (const DocumentKind kind : {DocumentKind::song, DocumentKind::show, DocumentKind::passage}) {
    EXPECT_EQ(needed(press({.document = kind}, false, "type { text: 'x' }")), Permission::edit_content);
    EXPECT_EQ(summary(press({.surface = "editor", .document = kind}, true, "type { text: 'x' }")),
              "Type into \"Blank\" in the Editor");
  }
  // A theme yields no permission here; its refusal comes from document_refusal.
  EXPECT_EQ(needed(press({.document = DocumentKind::theme}, false)), Permission::none);
}

// Pins the wording for each reader: handles and roles for the assistant, labels or "a button" for
// the operator and the log.
TEST(UiActWords, TheAssistantTheOperatorAndTheLogAreToldInTheirOwnWords) {
  EXPECT_EQ(describe("@e12", target(textbox)), "@e12 [textbox]");
  EXPECT_EQ(what("", image), "an image");
  EXPECT_EQ(what("", button), "a button");
  EXPECT_EQ(default_summary("", slider, action_of("set { value: '1' }"), ui_elements::surface("outputs")),
            "Change a slider in the Outputs");
  EXPECT_EQ(needs_refusal(3),
            "Editing songs and slides needs Edit songs and slides, which the operator has not "
            "turned on for the assistant.");
  EXPECT_EQ(
      needs_refusal(4),
      "Deleting needs Delete (includes deleting permanently), which the operator has not turned on for the "
      "assistant.");
  EXPECT_EQ(needs_refusal(0), "This needs , which the operator has not turned on for the assistant.");
  EXPECT_EQ(document_refusal(DocumentKind::theme, "@e2 [textbox]"),
            "Themes cannot be edited by an assistant, so @e2 [textbox] cannot be used.");
  EXPECT_EQ(document_refusal(DocumentKind::transition, "@e2 [slider]"),
            "A saved transition is not edited by an assistant, so @e2 [slider] cannot be used.");
  EXPECT_EQ(document_refusal(DocumentKind::song, "x"), std::nullopt);
  EXPECT_EQ(operator_only_refusal("@e1 [switch]"), "Only the operator can use @e1 [switch].");

  const HandleTarget field = target(textbox, "Words");
  EXPECT_EQ(done_text("@e3", field, action_of("type { text: 'Amazing grace' submit: true }")),
            "Typed \"Amazing grace\" into @e3 [textbox] \"Words\" and submitted it.");
  // A set value is trimmed before it is told, so ' on ' reads as on.
  EXPECT_EQ(done_text("@e3", target(switch_, "Loop"), action_of("set { value: ' on ' }")),
            "Set @e3 [switch] \"Loop\" to on.");
  EXPECT_EQ(done_text("@e3", target(popup, "Part"), action_of("select { option: 'Chorus' }")),
            "Chose \"Chorus\" in @e3 [popup] \"Part\".");
  // Zero seconds means no time limit, one second takes the singular, and larger numbers the
  // plural.
  EXPECT_EQ(highlighted_text("@e5", target(button, "Blank"), 0),
            "Highlighted @e5 [button] \"Blank\" until the operator dismisses it.");
  EXPECT_EQ(highlighted_text("@e5", target(button, "Blank"), 1),
            "Highlighted @e5 [button] \"Blank\" for 1 second, or until the operator dismisses it.");
  EXPECT_EQ(highlighted_text("@e5", target(button, "Blank"), 7),
            "Highlighted @e5 [button] \"Blank\" for 7 seconds, or until the operator dismisses it.");

  EXPECT_EQ(log_line(target(button, "Go live"), action_of("press { }")),
            "ui act: pressed \"Go live\" in the Console");
  // The typed text must stay out of the log; only the field's label is written.
  const std::string typed = log_line(field, action_of("type { text: 'secret words' }"));
  EXPECT_EQ(typed, "ui act: typed into \"Words\" in the Console");
  // The target still says Console, but the drawer among its ancestors wins, so the line ends in
  // the Settings.
  HandleTarget drawer = target(slider);
  drawer.ancestor_ids = {"settings-drawer"};
  EXPECT_EQ(log_line(drawer, action_of("set { value: '2 ' }")), "ui act: set a slider to 2 in the Settings");
}

// Checks how press verdicts become snapshot marks.
TEST(UiActMarks, ASnapshotMarksWhatWouldAskTheOperatorAndWhatIsTheOperatorsAlone) {
  const RegistryMarks marks;
  const std::vector<std::string> none;
  // Parses a node and marks it as part of the Console. The default ancestor list is a temporary
  // that lives until the call's full expression ends, long enough for the lookup.
  const auto mark = [&](std::string_view node_text, bool live,
                        const std::vector<std::string>& ancestors = {}) {
    pb::UiNode node;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(std::string(node_text), &node));
    return marks.mark({.surface = "console", .ancestor_ids = ancestors, .live = live}, node);
  };
  // An unregistered heading cannot be pressed, so it gets no mark even while live.
  EXPECT_EQ(mark("role: UI_ROLE_HEADING label: 'Songs'", true), ui_snapshot::Mark::none);
  EXPECT_EQ(mark("role: UI_ROLE_BUTTON label: 'Add'", true), ui_snapshot::Mark::on_air);
  EXPECT_EQ(mark("role: UI_ROLE_BUTTON label: 'Add'", false), ui_snapshot::Mark::none);
  // Registration makes up for a role that cannot be pressed: the group is marked, and without
  // being live, because its record says so.
  EXPECT_EQ(mark("role: UI_ROLE_GROUP id: 'console-go-dark'", false), ui_snapshot::Mark::on_air);
  // With no id, the mark comes from the panel among the ancestors.
  EXPECT_EQ(mark("role: UI_ROLE_SWITCH", false, {"phones-settings"}), ui_snapshot::Mark::operator_only);
  // An element that needs a permission carries no mark, even when live.
  EXPECT_EQ(mark("role: UI_ROLE_BUTTON id: 'trash-delete'", true), ui_snapshot::Mark::none);
}

}  // namespace
}  // namespace qlm_net::ui_act
