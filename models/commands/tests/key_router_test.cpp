/*
 * Checks the keymap table, then the router that turns key presses into engine requests. A scripted
 * client records each request, answers it as the test wishes and emits live state on demand;
 * `press` resolves one key and reads the result back as text. Reports come before the presses that
 * depend on them, because jumps to a slide and toggles build on the state last reported.
 */
#include "models/commands/key_router.h"

#include <set>

#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;
using enum QlmKeyModifiers;

// Stands in for the engine, to refuse on demand and to deliver events out of order.
class ScriptedCore final : public CoreClient {
 public:
  // Records the request before answering, so a refused one can be checked too.
  pb::Response call(const pb::Request& request) override {
    sent.push_back(request);
    pb::Response response;
    response.set_status(refuses ? pb::Response::QLM_ERR_NOT_FOUND : pb::Response::QLM_OK);
    return response;
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return events.connect(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

  // Sends a state with a single slide layer. The caller picks the snapshot number, so an old state
  // can be repeated after a key press.
  void report(std::uint64_t snapshot, bool blanked, std::uint32_t item = 0) const {
    pb::Event event;
    pb::LiveStateChanged& state = *event.mutable_live_state_changed();
    state.set_snapshot_seq(snapshot);
    state.set_item_index(item);
    auto& layer = *state.add_layers();
    layer.set_kind(pb::LAYER_KIND_SLIDE);
    layer.set_blanked(blanked);
    events.emit(event);
  }

  std::vector<pb::Request> sent;
  bool refuses = false;
  Signal<pb::Event> events;
};

class KeyRouterTest : public testing::Test {
 protected:
  KeyRouterTest() { router.start(); }

  // What the key asked of the engine, or else whether it was consumed.
  std::string press(const KeyRouter::Press& key) {
    // Forgets earlier requests, so the text belongs to this key alone.
    core.sent.clear();
    if (!router.resolve(key)) return "passed on";
    if (core.sent.empty()) return "consumed";
    // The sequence number is no part of what the key asked for, so it is cleared before comparing.
    core.sent.front().clear_seq();
    return core.sent.front().ShortDebugString();
  }

  ScriptedCore core;
  KeyRouter router{core};
};

TEST(Keymap, ListsEachCommandInOrderAndGivesNoChordTwiceInAContext) {
  std::set<std::pair<QlmKeyContext, QlmKeyChord>> chords;
  for (int index = 0; const QlmKeyBinding& binding : QlmKeymap::all()) {
    EXPECT_EQ(std::to_underlying(binding.command), index++) << utf8(binding.identifier);
    for (const QlmKeyChord chord : binding.chords) EXPECT_TRUE(chords.emplace(binding.context, chord).second);
  }
  // With the order checked above, ending on the last command proves that none is absent.
  EXPECT_EQ(QlmKeymap::all().back().command, QlmCommand::sendToBack);
  EXPECT_EQ(QlmKeymap::binding({QlmKey::keyI, meta}, QlmKeyContext::global)->command, QlmCommand::details);
  EXPECT_EQ(QlmKeymap::binding({QlmKey::keyI, meta}, QlmKeyContext::words)->command, QlmCommand::italic);
  EXPECT_EQ(QlmKeymap::captions(QlmCommand::next), "→, Space, PageDown");
}

TEST_F(KeyRouterTest, TurnsKeysIntoRequests) {
  // Makes item 4 the live one; the digit 3 below then asks for that item and slide index 2,
  // counted from 0.
  core.report(1, false, 4);
  // Shift asks for a slow take and Alt for a cut, which wins when both are held. A held arrow key
  // keeps advancing, but a held toggle is consumed without a request, so it cannot flicker. While
  // text has the keyboard, Space and Escape pass on and meta+K still works.
  const std::vector<std::pair<KeyRouter::Press, std::string>> cases{
      {{{QlmKey::space}}, "next { }"},
      {{{QlmKey::arrowRight, shift}}, "next { take: TAKE_STYLE_SLOW }"},
      {{{QlmKey::pageUp, alt}}, "previous { take: TAKE_STYLE_CUT }"},
      {{{QlmKey::arrowDown, shift | alt}}, "next_item { take: TAKE_STYLE_CUT }"},
      {{{QlmKey::arrowUp}}, "previous_item { }"},
      {{{QlmKey::digit3, shift}}, "go_to { item_index: 4 slide_index: 2 take: TAKE_STYLE_SLOW }"},
      {{{QlmKey::keyL}}, "logo { logo_shown: true }"},
      {{{QlmKey::keyF}}, "freeze { frozen: true }"},
      {{{QlmKey::escape}}, "clear_all { }"},
      {{{QlmKey::f1}}, "clear_layer { kind: LAYER_KIND_SLIDE }"},
      {{{QlmKey::f2}}, "clear_layer { kind: LAYER_KIND_BACKGROUND }"},
      {{{QlmKey::f3}}, "clear_layer { kind: LAYER_KIND_PROP }"},
      {{{QlmKey::keyA}}, "announcement_stop { }"},
      {{{QlmKey::arrowRight, meta}}, "passed on"},
      {{{QlmKey::keyB, shift}}, "passed on"},
      {{{QlmKey::keyB, meta}}, "passed on"},
      {{.chord = {QlmKey::arrowRight}, .isARepeat = true}, "next { }"},
      {{.chord = {QlmKey::keyB}, .isARepeat = true}, "consumed"},
      {{.chord = {QlmKey::space}, .textHasKeyboard = true}, "passed on"},
      {{.chord = {QlmKey::escape}, .textHasKeyboard = true}, "passed on"},
      {{.chord = {QlmKey::keyK, meta}, .textHasKeyboard = true}, "consumed"},
  };
  for (const auto& [key, expected] : cases) EXPECT_EQ(press(key), expected) << utf8(chordCaption(key.chord));
}

TEST_F(KeyRouterTest, AToggleOutlastsStaleEventsButNotARefusal) {
  const KeyRouter::Press black{{QlmKey::keyB}};
  core.report(7, false);
  EXPECT_EQ(press(black), "blank { blanked: true }");
  // Repeats snapshot 7, which is older than the key press. Were it believed, the next press would
  // ask for black again.
  core.report(7, false);
  // A false flag is not printed, so the empty braces ask for black to be turned off.
  EXPECT_EQ(press(black), "blank { }");
  core.report(9, true);

  int refusals = 0;
  router.onRefusal = [&](const CommandRefusal&) { ++refusals; };
  core.refuses = true;
  EXPECT_EQ(press(black), "blank { }");
  // The refusal undid the expected change: the screen still counts as black, so the same request
  // goes out again.
  EXPECT_EQ(press(black), "blank { }");
  EXPECT_EQ(refusals, 2);
}

TEST_F(KeyRouterTest, HooksThatDeclineLeaveTheKeyAndThoseThatAcceptKeepIt) {
  bool accepts = false;
  // The hooks read `accepts` by reference, so the second half changes their answer without setting
  // them again.
  router.onDetails = router.onEscape = [&] { return accepts; };
  router.onEditorKey = [&](QlmKeyChord chord, bool) { return accepts && chord.key == QlmKey::space; };
  EXPECT_EQ(press({{QlmKey::keyI, meta}}), "passed on");
  EXPECT_EQ(press({{QlmKey::escape}}), "clear_all { }");
  EXPECT_EQ(press({{QlmKey::space}}), "next { }");

  accepts = true;
  EXPECT_EQ(press({{QlmKey::keyI, meta}}), "consumed");
  EXPECT_EQ(press({{QlmKey::escape}}), "consumed");
  EXPECT_EQ(press({{QlmKey::space}}), "consumed");
}

}  // namespace
}  // namespace qlm_test
