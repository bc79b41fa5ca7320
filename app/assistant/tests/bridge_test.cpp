/*
 * Tests the path from a question about the screen to its answer, over a small window of kit
 * controls. A walker turns the widgets into a tree of nodes with tokens, and the actor, the
 * highlighter and the screenshotter lead those tokens back to the widgets to work them, point at
 * them or picture them. They share the walker, and each new snapshot puts the tokens of the one
 * before out of use, so a query has to be built from the latest tree. The role table, the
 * caption's placement and the kebab-case check are tested as plain functions. The last test puts a
 * responder on top and reads its answers from a recording core.
 */
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <mutex>
#include <ranges>

#include <QLineEdit>
#include <QPainter>

#include "app/assistant/bridge/query_responder.h"
#include "app/kit/kit.h"
#include "core/qlm-base/image/codecs.h"
#include "tests/support/ui/driver.h"

namespace qlm::assistant {
namespace {

using namespace ui;
using qlm_test::UiDriver;

// Keeps the answers the responder sends, from whichever thread sends them.
class RecordingCore final : public CoreClient {
 public:
  // The request is kept before the call can throw, so an answer whose sending failed still counts
  // in sent(). The response carries the request's own number back.
  pb::Response call(const pb::Request& request) override {
    const std::scoped_lock lock(mutex_);
    sent_.push_back(request);
    if (throwsNext) {
      // Cleared before the throw, so one call fails and the next goes through.
      throwsNext = false;
      throw std::runtime_error("the engine went away");
    }
    pb::Response response;
    response.set_seq(request.seq());
    return response;
  }
  // The handler is stored but not called: the responder's test hands its events straight to
  // handle().
  Connection subscribeToEvents(const QObject*, EventHandler handler) override {
    handler_ = std::move(handler);
    return {};
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return nullptr; }

  // Returns a copy made under the lock, so a test can go through it while another thread is still
  // adding answers.
  [[nodiscard]] std::vector<pb::Request> sent() const {
    const std::scoped_lock lock(mutex_);
    return sent_;
  }
  bool throwsNext = false;

 private:
  // Mutable so that sent(), which is const, can take the lock.
  mutable std::mutex mutex_;
  std::vector<pb::Request> sent_;
  EventHandler handler_;
};

// One of each kind of control, each reaching a little model.
struct Bench : testing::Test {
  // The controls below read these values and their callbacks write them, so a test can change a
  // value to alter the screen, or act on the screen and look at the value.
  Published<bool> loops{false};
  Published<double> level{0.5};
  Published<QString> name{"Ann"};
  Published<QString> query;
  Published<int> lines{2};
  Published<QString> speed{"Slow"};
  Published<QString> goLabel{"Go"};
  QString submitted;
  int presses = 0;
  UiDriver ui;
  QWidget* window = nullptr;

  void SetUp() override {
    // Each item takes its choice by value, because the loop's variable is gone by the time the
    // item is run. "Fast" gets the id "bench-speed-fast".
    const auto speeds = [this] {
      MenuItems items;
      for (const QString choice : {"Slow", "Fast"})
        items.push_back({.title = choice, .run = [this, choice] { speed = choice; }, .id = "bench-speed-" + choice.toLower()});
      return items;
    };
    // The size is used again by the picture test, where 420 by 520 at scale 2 has to give 840 by
    // 1040. The stepper's row offers a value and two steps but no setter, and its steps keep lines
    // between 1 and 4.
    window = ui.show(
        column({.spacing = 6, .padding = 12},
               button(goLabel, [this] { ++presses; }).id("bench-go"),
               button("Stop").id("bench-stop").enabled(false),
               toggle(loops, [this](bool on) { loops = on; }).id("bench-loop").label("Loop"),
               slider(level, [this](double value) { level = value; }).id("bench-level").label("Level"),
               searchBox(query, [this](const QString& typed) { query = typed; }).id("bench-search"),
               textField(name, [this](const QString& typed) { name = typed; })
                   .id("bench-name")
                   .label("Name")
                   .onSubmit([this](const QString& typed) { submitted = typed; }),
               row({}, button("−", [this] { lines = std::max(1, lines() - 1); }),
                   button("+", [this] { lines = std::min(4, lines() + 1); }))
                   .role(QAccessible::SpinBox)
                   .value([this] { return QString::number(lines()); })
                   .steps([this] { lines = std::max(1, lines() - 1); }, [this] { lines = std::min(4, lines() + 1); })
                   .id("bench-lines")
                   .label("Lines"),
               menuPicker(speed, speeds).id("bench-speed").label("Speed"),
               text("Heard").id("Not_Kebab"),
               box(text("Amazing grace")).showsDocument(ShownDocument{pb::DocumentRef::kSong, 42}),
               canvas([](QPainter&, const QRect&) {})
                   .size(64, 36)
                   .id("bench-preview")
                   .label("Audience")
                   .assistiveKind(AssistiveKind::preview)
                   .mirrors(quint64(7)),
               scrollView(column({.spacing = 4}, each(std::views::iota(0, 40), [](int index) {
                            // With 40 rows and gaps of 4, the gaps alone put the last row 39 × 4 =
                            // 156 below the first, well past the box's height of 80. Row 0 is
                            // therefore in view and row 39 is not.
                            return text(QString("Row %1").arg(index)).id(QString("bench-row-%1").arg(index));
                          }))).height(80)),
        {420, 520});
    ui.settle();
  }

  // The window is read when a tree is taken and not when the walker is built; at that point it is
  // still null, as SetUp() has not run.
  UiTreeWalker walker{[this] { return std::vector<QWidget*>{window}; }};

  // Takes a new snapshot each time, so tokens from an earlier call stop working. A test that calls
  // this in the middle of an expression has to refresh its own tree before using it again.
  pb::UiTree tree() {
    pb::UiTreeQuery query;
    query.set_windows(pb::UI_WINDOWS_ALL);
    return walker.snapshot(query);
  }
};

// Depth first, a node before its children, so the first match in tree order wins. Gives null when
// there is none; the pointer leads into the tree and lasts no longer than it.
const pb::UiNode* find(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes, const std::string& id) {
  for (const auto& node : nodes) {
    if (node.id() == id) return &node;
    if (const auto* found = find(node.children(), id)) return found;
  }
  return nullptr;
}

// Looks in the first window and throws when the id is missing, which fails the test at once and
// also lets one test check for absence. The reference belongs to the tree, so a temporary tree()
// serves only within the same statement.
const pb::UiNode& node(const pb::UiTree& tree, const std::string& id) {
  const auto* found = find(tree.windows(0).children(), id);
  if (!found) throw std::runtime_error("no node " + id);
  return *found;
}

// For nodes that have no id to look for, such as plain texts: matches the whole label at any
// depth.
bool anyLabelled(const google::protobuf::RepeatedPtrField<pb::UiNode>& nodes, const std::string& label) {
  return std::ranges::any_of(nodes, [&](const pb::UiNode& node) {
    return node.label() == label || anyLabelled(node.children(), label);
  });
}

// Besides the token, the query repeats the role, id and label the tree gave, so that the actor can
// tell when the token's element is no longer what the asker saw.
pb::UiActQuery act(const pb::UiNode& target, pb::UiAction action) {
  pb::UiActQuery query;
  query.set_token(target.token());
  query.set_role(target.role());
  query.set_id(target.id());
  query.set_label(target.label());
  *query.mutable_action() = std::move(action);
  return query;
}

// Empty when the act was done, else what refused it.
std::string refused(const std::optional<pb::UiQueryFailure>& outcome) { return outcome ? outcome->message() : ""; }

pb::UiAction setTo(const std::string& value) {
  pb::UiAction action;
  action.mutable_set()->set_value(value);
  return action;
}

TEST_F(Bench, ATreeSaysWhatEachControlIsAndTokensOfAnOlderTreeLeadNowhere) {
  const auto first = tree();
  ASSERT_EQ(first.windows_size(), 1);
  // Numbering starts at 1 with the window itself, which leaves 0 free to mean no particular
  // window.
  EXPECT_EQ(first.windows(0).token(), 1U);
  EXPECT_EQ(first.windows(0).surface(), "unknown");

  struct Expected {
    std::string id;
    pb::UiRole role;
    std::string value;
    pb::UiValueKind kind;
  };
  // The values are the fixture's starting ones written as text: false becomes "off", 0.5 becomes
  // "0.5" and the line count "2". A plain button has no value, and its kind says so.
  for (const auto& [id, role, value, kind] : std::vector<Expected>{
           {"bench-go", pb::UI_ROLE_BUTTON, "", pb::UI_VALUE_KIND_NONE},
           {"bench-loop", pb::UI_ROLE_SWITCH, "off", pb::UI_VALUE_KIND_TOGGLE},
           {"bench-level", pb::UI_ROLE_SLIDER, "0.5", pb::UI_VALUE_KIND_NUMBER},
           {"bench-search", pb::UI_ROLE_SEARCHBOX, "", pb::UI_VALUE_KIND_TEXT},
           {"bench-name", pb::UI_ROLE_TEXTBOX, "Ann", pb::UI_VALUE_KIND_TEXT},
           {"bench-lines", pb::UI_ROLE_STEPPER, "2", pb::UI_VALUE_KIND_NUMBER},
           {"bench-speed", pb::UI_ROLE_POPUP, "Slow", pb::UI_VALUE_KIND_TEXT},
       }) {
    const auto& found = node(first, id);
    EXPECT_EQ(found.role(), role) << id;
    EXPECT_EQ(found.value(), value) << id;
    EXPECT_EQ(found.value_kind(), kind) << id;
  }
  EXPECT_TRUE(node(first, "bench-stop").disabled());
  // A preview names the output it draws, and a view the document it shows.
  EXPECT_EQ(node(first, "bench-preview").role(), pb::UI_ROLE_PREVIEW);
  EXPECT_EQ(node(first, "bench-preview").mirrors(), 7U);
  // The box has no id, so it is found by the document it carries, among the window's direct
  // children.
  const auto shown = std::ranges::find_if(first.windows(0).children(), [](const pb::UiNode& n) {
    return n.has_document();
  });
  ASSERT_NE(shown, first.windows(0).children().end());
  EXPECT_EQ(shown->document().song(), 42U);
  EXPECT_TRUE(anyLabelled(shown->children(), "Amazing grace"));
  EXPECT_EQ(node(first, "bench-go").label(), "Go");
  // A name that is not kebab-case is no identifier; the text is still there, by its words.
  EXPECT_TRUE(anyLabelled(first.windows(0).children(), "Heard"));
  EXPECT_THROW(node(first, "Not_Kebab"), std::runtime_error);
  // The search box's clear button is chrome.
  EXPECT_FALSE(anyLabelled(first.windows(0).children(), "Clear"));
  // Rows scrolled out of the box are offscreen; the first ones are not.
  EXPECT_FALSE(node(first, "bench-row-0").offscreen());
  EXPECT_TRUE(node(first, "bench-row-39").offscreen());
  // Frames are measured from the window's top left.
  const auto frame = node(first, "bench-go").frame();
  const auto expected = ui.rect("bench-go");
  EXPECT_EQ(QRect(int(frame.x()), int(frame.y()), int(frame.width()), int(frame.height())), expected);

  const auto go = node(first, "bench-go").token();
  ASSERT_TRUE(walker.current(go));
  const auto second = tree();
  // Numbers go on from tree to tree and do not start again at 1. Row 39 is the last control in the
  // column, so the second tree's window has to come after it; an old token thus cannot happen to
  // name a new element.
  EXPECT_GT(second.windows(0).token(), node(first, "bench-row-39").token());
  EXPECT_FALSE(walker.current(go));
  EXPECT_TRUE(walker.current(node(second, "bench-go").token()));
}

TEST_F(Bench, ASurfaceQueryTakesOnlyTheWindowOfThatSurface) {
  pb::UiTreeQuery query;
  query.set_windows(pb::UI_WINDOWS_SURFACE);
  query.set_surface("editor");
  EXPECT_EQ(walker.snapshot(query).windows_size(), 0);
  query.set_surface("unknown");
  EXPECT_EQ(walker.snapshot(query).windows_size(), 1);
  // The surface is taken from the window's object name at each snapshot, so the same walker finds
  // the window once it has been named.
  window->setObjectName("editor");
  query.set_surface("editor");
  EXPECT_EQ(walker.snapshot(query).windows_size(), 1);
}

TEST_F(Bench, ActsReachTheModelsAsTheOperatorsHandWould) {
  const UiActor actor(walker);
  auto now = tree();
  pb::UiAction press;
  press.mutable_press();
  // There is no settling before the count is read: the press has reached the model by the time
  // act() returns.
  EXPECT_EQ(refused(actor.act(act(node(now, "bench-go"), press))), "");
  EXPECT_EQ(presses, 1);

  // Capitals are accepted: "ON" sets the switch just as "on" does.
  EXPECT_EQ(refused(actor.act(act(node(now, "bench-loop"), setTo("ON")))), "");
  ui.settle();
  EXPECT_TRUE(loops());
  // Already on: nothing is pressed.
  EXPECT_EQ(refused(actor.act(act(node(tree(), "bench-loop"), setTo("on")))), "");
  // A press would have turned the loop off again, so a value that is still true shows that setting
  // is not the same as toggling.
  EXPECT_TRUE(loops());

  // Needed because the act above took a tree of its own, which put the tokens in now out of use.
  // Acting alone does not do that: the level, the name and the lines below share this one tree.
  now = tree();
  EXPECT_EQ(refused(actor.act(act(node(now, "bench-level"), setTo("0.25")))), "");
  EXPECT_DOUBLE_EQ(level(), 0.25);

  pb::UiAction typing;
  typing.mutable_type()->set_text("Beth");
  typing.mutable_type()->set_submit(true);
  EXPECT_EQ(refused(actor.act(act(node(now, "bench-name"), typing))), "");
  EXPECT_EQ(name(), "Beth");
  EXPECT_EQ(submitted, "Beth");

  // The row can only be stepped, so 4 is reached from the starting 2 by two steps up.
  EXPECT_EQ(refused(actor.act(act(node(now, "bench-lines"), setTo("4")))), "");
  ui.settle();
  EXPECT_EQ(lines(), 4);

  pb::UiAction choosing;
  // Written in lower case to show that the choice titled "Fast" is found all the same.
  choosing.mutable_select()->set_option("fast");
  EXPECT_EQ(refused(actor.act(act(node(tree(), "bench-speed"), choosing))), "");
  // The choice may run in a later turn of the event loop, so this waits for it.
  EXPECT_TRUE(ui.waitUntil([this] { return speed() == "Fast"; }));
}

TEST_F(Bench, ActsAreRefusedInTheAssistantsWords) {
  const UiActor actor(walker);
  auto now = tree();
  pb::UiAction press;
  press.mutable_press();

  struct Case {
    std::string id;
    pb::UiAction action;
    pb::UiFailureReason reason;
    std::string message;
  };
  // Left without an action on purpose: it stands for a kind of action the app does not know.
  pb::UiAction none;
  pb::UiAction choosing;
  choosing.mutable_select()->set_option("Medium");
  // Some of these are close to valid. "inf" can be read as a number but is not a finite one, and 7
  // lines is past the step's limit: from 2 the steps go to 3 and 4 and then no further, so the
  // message names 4 as the place it stopped.
  std::vector<Case> cases{
      {"bench-stop", press, pb::UI_FAILURE_REASON_DISABLED, "\"Stop\" is disabled."},
      {"bench-go", none, pb::UI_FAILURE_REASON_UNSUPPORTED, "The desktop app doesn't know that action."},
      {"bench-loop", setTo("maybe"), pb::UI_FAILURE_REASON_NOT_ACTIONABLE, "\"Loop\" is set to on or off, not \"maybe\"."},
      {"bench-level", setTo("inf"), pb::UI_FAILURE_REASON_NOT_ACTIONABLE, "\"Level\" is set to a number, not \"inf\"."},
      {"bench-lines", setTo("7"), pb::UI_FAILURE_REASON_NOT_ACTIONABLE, "\"Lines\" stopped at 4, not 7."},
      {"bench-go", setTo("1"), pb::UI_FAILURE_REASON_NOT_ACTIONABLE, "\"Go\" cannot be set."},
      {"bench-speed", choosing, pb::UI_FAILURE_REASON_NO_SUCH_OPTION, "\"Medium\" is not one of the choices in \"Speed\"."},
  };
  for (const auto& [id, action, reason, message] : cases) {
    // A fresh tree for each case, since a refused act can still have changed something: the lines
    // stay at 4 after the attempt at 7.
    now = tree();
    // The local name hides the helper refused() here, because the reason is wanted as well as the
    // words.
    const auto refused = actor.act(act(node(now, id), action));
    ASSERT_TRUE(refused) << id;
    EXPECT_EQ(refused->reason(), reason) << id;
    EXPECT_EQ(refused->message(), message) << id;
  }
  // A choice that was not found must not leave the menu open behind it.
  EXPECT_FALSE(isPopoverOpen());

  // A control whose label changed since the tree is gone, though it is still on screen.
  now = tree();
  // The button is the same widget, but its label is now "Go now" while the query still says "Go".
  // That difference has to be enough to refuse the act, and the count of presses stays 0.
  goLabel = "Go now";
  ui.settle();
  const auto refused = actor.act(act(node(now, "bench-go"), press));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->reason(), pb::UI_FAILURE_REASON_ELEMENT_GONE);
  EXPECT_EQ(refused->message(), "That element is no longer on screen. Take a new snapshot.");
  EXPECT_EQ(presses, 0);
}

TEST_F(Bench, AHighlightFollowsItsElementAndGoesWhenDismissed) {
  UiHighlighter highlighter(walker);
  // Lets the walker ask, at each snapshot, which window the highlight is on; highlight_showing
  // depends on it.
  walker.highlightedWindow = [&] { return highlighter.window(); };
  auto now = tree();
  EXPECT_FALSE(now.windows(0).highlight_showing());
  pb::UiHighlightQuery query;
  query.set_token(node(now, "bench-go").token());
  query.set_caption("Press this to start");
  query.set_seconds(3);
  // The test passes its own times to show() and check(), so the three seconds are tested without
  // waiting for them.
  const auto start = UiHighlighter::Clock::now();
  // What show() returns is a refusal, so an empty result means the highlight is up.
  ASSERT_FALSE(highlighter.show(query, start));
  now = tree();
  EXPECT_TRUE(now.windows(0).highlight_showing());
  // The overlay is no element of the window.
  EXPECT_FALSE(anyLabelled(now.windows(0).children(), "Press this to start"));
  // The tree taken just above put the token the highlight was asked with out of use, yet the
  // highlight stands: it holds on to its element and not to the token.
  EXPECT_EQ(highlighter.placement()->outline, ui.rect("bench-go"));
  EXPECT_TRUE(highlighter.placement()->below);

  // A second highlight replaces the first.
  query.set_token(node(now, "bench-lines").token());
  // Zero does not mean gone at once: this highlight is still up when checked a second later.
  query.set_seconds(0);
  ASSERT_FALSE(highlighter.show(query, start));
  // Being replaced does not count as a dismissal, so there is still none to report.
  EXPECT_EQ(highlighter.lastDismissal(), std::nullopt);
  EXPECT_EQ(highlighter.placement()->outline, ui.rect("bench-lines"));

  // It follows the element.
  ui.widget("bench-lines")->move(ui.widget("bench-lines")->pos() + QPoint(30, 0));
  // Moving the widget is not enough for this test: check() is called so that the outline is placed
  // again from where the element is now.
  highlighter.check(start + std::chrono::seconds(1));
  EXPECT_EQ(highlighter.placement()->outline, ui.rect("bench-lines"));

  // Escape dismisses it, and still reaches the window.
  ui.press(Qt::Key_Escape);
  EXPECT_EQ(highlighter.lastDismissal(), UiHighlighter::Dismissal::escape);
  EXPECT_FALSE(tree().windows(0).highlight_showing());

  query.set_token(node(tree(), "bench-go").token());
  query.set_seconds(3);
  ASSERT_FALSE(highlighter.show(query, start));
  // Three seconds from start: at 2900 ms it is still up, and at exactly 3000 ms it has expired, so
  // the limit itself counts as over.
  highlighter.check(start + std::chrono::milliseconds(2900));
  EXPECT_TRUE(highlighter.window());
  highlighter.check(start + std::chrono::seconds(3));
  EXPECT_EQ(highlighter.lastDismissal(), UiHighlighter::Dismissal::expired);

  // One whose element goes is dismissed as gone.
  query.set_token(node(tree(), "bench-stop").token());
  query.set_seconds(0);
  ASSERT_FALSE(highlighter.show(query, start));
  // The highlight has no time limit and the clock has not moved from start, so the missing widget
  // is the one cause left for its dismissal.
  delete ui.widget("bench-stop");
  highlighter.check(start);
  EXPECT_EQ(highlighter.lastDismissal(), UiHighlighter::Dismissal::gone);
}

TEST(RoleTable, SaysWhatQtCannotAndLeavesChromeOut) {
  using enum QAccessible::Role;
  using Kind = ui::AssistiveKind;
  struct Case {
    UiAxFacts facts;
    pb::UiRole role;
  };
  // The first rows carry two facts at once and show which one wins: being a preview beats being a
  // panel's root, and being a panel's root beats being a list's child. After that the parent
  // decides, so the same Row is a tree item, a table row or nothing in particular.
  for (const auto& [facts, role] : std::vector<Case>{
           {{.role = Button, .kind = Kind::preview, .isPanelRoot = true}, pb::UI_ROLE_PREVIEW},
           {{.role = Grouping, .parentRole = List, .isPanelRoot = true}, pb::UI_ROLE_PANEL},
           {{.role = Window, .parentRole = Window}, pb::UI_ROLE_PANEL},
           {{.role = Window}, pb::UI_ROLE_WINDOW},
           {{.role = Grouping, .parentRole = List}, pb::UI_ROLE_LISTITEM},
           {{.role = Row, .parentRole = Tree}, pb::UI_ROLE_TREEITEM},
           {{.role = Row, .parentRole = Table}, pb::UI_ROLE_ROW},
           {{.role = Row, .parentRole = Grouping}, pb::UI_ROLE_OTHER},
           {{.role = CheckBox, .kind = Kind::switchControl}, pb::UI_ROLE_SWITCH},
           {{.role = EditableText, .kind = Kind::searchBox}, pb::UI_ROLE_SEARCHBOX},
           {{.role = EditableText}, pb::UI_ROLE_TEXTBOX},
           {{.role = SpinBox}, pb::UI_ROLE_STEPPER},
           {{.role = ButtonMenu}, pb::UI_ROLE_POPUP},
           {{.role = Client, .scrolls = true}, pb::UI_ROLE_SCROLLAREA},
           {{.role = Client}, pb::UI_ROLE_OTHER},
       }) {
    EXPECT_EQ(roleFor(facts), role) << int(facts.role);
  }
  EXPECT_TRUE(isChrome({.role = ScrollBar}));
  EXPECT_TRUE(isChrome({.role = Grip}));
  // The same role is chrome or not by its parent: an item in the menu bar is left out, one in an
  // open menu is kept.
  EXPECT_TRUE(isChrome({.role = MenuItem, .parentRole = MenuBar}));
  EXPECT_FALSE(isChrome({.role = MenuItem, .parentRole = PopupMenu}));
  EXPECT_TRUE(isChrome({.role = Button, .kind = Kind::searchClear}));
  // The highlight's own bubble is known by its identifier, which keeps its caption from being
  // reported as part of the window it lies over.
  EXPECT_TRUE(isChrome({.role = StaticText, .identifier = "ui-highlight-overlay"}));
  EXPECT_FALSE(isChrome({.role = Client, .scrolls = true}));
}

TEST(HighlightPlacement, TheCaptionGoesUnderTheElementUnlessThereIsNoRoom) {
  const QSize caption(120, 30);
  const auto under = UiHighlightPlacement::place({10, 10, 50, 20}, caption, {400, 300});
  EXPECT_TRUE(under.below);
  // The element ends at 10 + 20 = 30 and the caption starts 11 below that, at 41, with the
  // element's left edge.
  EXPECT_EQ(under.caption.topLeft(), QPoint(10, 41));
  // Below, the caption would end at 250 + 20 + 11 + 30 = 311, past the window's 300, so it goes
  // above.
  const auto over = UiHighlightPlacement::place({10, 250, 50, 20}, caption, {400, 300});
  EXPECT_FALSE(over.below);
  // QRect's bottom() is the last row inside, one less than top plus height, hence the + 1. The
  // rest is the same gap of 11.
  EXPECT_EQ(over.caption.bottom() + 1 + 11, 250);
  // Near both edges it stays under, inside the window; near the right edge it moves left.
  const auto tight = UiHighlightPlacement::place({350, 5, 40, 20}, caption, {400, 40});
  // The window is only 40 high. Under the element the caption would end at 5 + 20 + 11 + 30 = 66,
  // and above it would start at 5 - 11 - 30 = -36. Neither fits, so under is kept.
  EXPECT_TRUE(tight.below);
  // Pushed back inside on both sides: 400 - 120 = 280 from the left, 40 - 30 = 10 from the top.
  EXPECT_EQ(tight.caption, QRect(280, 10, 120, 30));
  // A long caption wraps and the bubble grows in height.
  const auto longer = UiHighlightPlacement::captionSize(QString("word ").repeated(40));
  // The two bounds put the width between 238 and 298: the words fill most of a line before they
  // wrap, and the rest of the text goes into height.
  EXPECT_LE(longer.width(), 260 + 38);
  EXPECT_GT(longer.width(), 200 + 38);
  EXPECT_GT(longer.height(), UiHighlightPlacement::captionSize("word").height());
}

TEST_F(Bench, APictureIsOfTheWindowWithItsHighlightAndWithinTheLimits) {
  UiHighlighter highlighter(walker);
  const UiScreenshotter screenshotter(walker);
  const auto now = tree();
  pb::UiImageQuery query;
  query.set_window(now.windows(0).token());
  query.set_scale(2);
  query.set_with_tree(true);
  auto drawn = screenshotter.draw(query);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->image.size(), QSize(840, 1040));
  EXPECT_EQ(drawn->scale, 2U);
  ASSERT_TRUE(drawn->tree);
  EXPECT_EQ(drawn->tree->windows_size(), 1);
  const auto png = UiScreenshotter::encode(drawn->image);
  // Measures the encoded bytes themselves, so the check does not lean on the image they were made
  // from.
  EXPECT_EQ(qlm_base::codecs::measure_png({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()}).width, 840U);

  // The highlight is in the picture.
  const auto go = node(drawn->tree.value(), "bench-go");
  pb::UiHighlightQuery pointing;
  // The picture came with a tree of its own, which put the tokens in now out of use, so the
  // button's token is taken from that newer tree.
  pointing.set_token(go.token());
  pointing.set_caption("Here");
  ASSERT_FALSE(highlighter.show(pointing, UiHighlighter::Clock::now()));
  // The window's earlier token went out of use in the same way; 0 asks for no particular one and
  // gets the only window there is.
  query.set_window(0);
  // At scale 1 a pixel of the picture is a unit of the window, so the caption's rectangle can be
  // used below to look up a colour.
  query.set_scale(1);
  query.set_with_tree(false);
  const auto bubble = highlighter.placement()->caption;
  drawn = screenshotter.draw(query);
  ASSERT_TRUE(drawn);
  // Three pixels in from the bubble's left edge and halfway down, where its fill shows.
  EXPECT_EQ(drawn->image.pixelColor(bubble.left() + 3, bubble.center().y()).rgb(), ui::tokens::accentBlue.rgb());

  struct Case {
    std::optional<QRectF> crop;
    std::uint32_t scale;
    std::string message;
  };
  // Wide enough that scale 2 is over the limit (2 × 1400 = 2800, more than 2560) while scale 1 is
  // within it, so each case below is refused for its own reason.
  window->resize(1400, 520);
  ui.settle();
  // A crop starting at 2000 lies wholly beyond the width of 1400. A width of 1e300 fits in no
  // integer, so it has to be turned down before it is converted, and its message gives no size in
  // pixels.
  for (const auto& [crop, scale, message] : std::vector<Case>{
           {std::nullopt, 2, "That picture would be 2800x1040 pixels, and a screenshot is at most 2560 on its longest "
                             "side. Take it at scale 1, or of one element."},
           {std::nullopt, 3, "A picture's scale is 1 or 2, not 3."},
           {QRectF(2000, 10, 50, 50), 1, "That part of the window is outside it."},
           {QRectF(0, 0, 1e300, 10), 1, "That picture would be too large: a screenshot is at most 2560 pixels on its "
                                         "longest side. Take it at scale 1, or of one element."},
       }) {
    query.set_scale(scale);
    // Without this, a case that has no crop would keep the one set by the case before.
    query.clear_crop();
    if (crop) {
      query.mutable_crop()->set_x(crop->x());
      query.mutable_crop()->set_y(crop->y());
      query.mutable_crop()->set_width(crop->width());
      query.mutable_crop()->set_height(crop->height());
    }
    const auto refused = screenshotter.draw(query);
    ASSERT_FALSE(refused) << message;
    EXPECT_EQ(refused.error().reason(), pb::UI_FAILURE_REASON_UNSUPPORTED);
    EXPECT_EQ(refused.error().message(), message);
  }
  // A crop partly outside gives the part inside.
  query.set_scale(1);
  // From 1350 to 1450 in a window 1400 wide: 50 pixels are inside, and the height of 40 is kept
  // whole.
  query.mutable_crop()->set_x(1350);
  query.mutable_crop()->set_y(0);
  query.mutable_crop()->set_width(100);
  query.mutable_crop()->set_height(40);
  drawn = screenshotter.draw(query);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->image.size(), QSize(50, 40));
}

// A window on screen is pictured as it shows, taken from what it has painted: the same pixels as
// painting it afresh, with a change made in the same turn already in them.
TEST_F(Bench, APictureOfAWindowOnScreenIsItsPaintingWithTheChangesOfThisTurn) {
  const UiScreenshotter screenshotter(walker);
  // Paints the window afresh as the picture to compare with. The format matters, as QImage counts
  // images of different formats as unequal, and the fill is needed because a new QImage starts
  // with undefined pixels.
  const auto painted = [&](const QRect& area) {
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    window->render(&painter, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
  };
  pb::UiImageQuery query;
  query.set_scale(1);
  auto drawn = screenshotter.draw(query);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->image, painted(window->rect()));

  QWidget* named = ui.widget("bench-name");
  // The id may sit on the line edit itself or on a widget around it; both are handled.
  auto* field = qobject_cast<QLineEdit*>(named) ? qobject_cast<QLineEdit*>(named) : named->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  // Nothing settles between this and the picture, so the new text has to be drawn without a turn
  // of the event loop.
  field->setText("Bartholomew of the long name");
  query.mutable_crop()->set_x(0);
  query.mutable_crop()->set_y(0);
  query.mutable_crop()->set_width(window->width());
  query.mutable_crop()->set_height(window->height() / 2);
  drawn = screenshotter.draw(query);
  ASSERT_TRUE(drawn);
  // Painted after the picture was taken, so that this painting cannot be what brought the change
  // up to date.
  const QImage changed = painted({0, 0, window->width(), window->height() / 2});
  EXPECT_EQ(drawn->image, changed);
}

// The buttons painted in a list's rows are learnt by running the rows' paint function; a tree
// reads each row's once, and the next tree reads them again.
TEST(PaintedRows, EachTreeReadsTheRowsButtonsAsTheyAreThen) {
  UiDriver ui;
  Published<std::vector<int>> rows{{1, 2, 3}};
  Published<QString> verb{"Add"};
  const auto describe = [](int row) { return ItemInfo{.id = QString("row-%1").arg(row), .label = QString::number(row)}; };
  // The verb is held by reference and read each time a row is painted. The button takes the
  // right-hand 80 pixels of the row: the left edge moves in by the width less 80.
  const auto paint = [&verb](ItemPainter& item, int row) {
    item.button(item.rect.adjusted(item.rect.width() - 80, 0, 0, 0),
                {.id = QString("row-%1-act").arg(row), .label = QString("%1 %2").arg(verb()).arg(row), .title = verb()});
  };
  auto* window = ui.show(rowList<int>({.rowHeight = 30}, rows, describe, paint).id("rows"), {300, 200});
  ui.settle();
  UiTreeWalker walker{[window] { return std::vector<QWidget*>{window}; }};
  pb::UiTreeQuery all;
  all.set_windows(pb::UI_WINDOWS_ALL);

  auto tree = walker.snapshot(all);
  for (const int row : {1, 2, 3})
    EXPECT_EQ(node(tree, "row-" + std::to_string(row) + "-act").label(), "Add " + std::to_string(row));
  // Uses find() because node() would throw, and here absence is the expected result.
  EXPECT_FALSE(find(tree.windows(0).children(), "row-4-act"));

  // Read again at once, before the list has repainted.
  verb = "Remove";
  tree = walker.snapshot(all);
  for (const int row : {1, 2, 3})
    EXPECT_EQ(node(tree, "row-" + std::to_string(row) + "-act").label(), "Remove " + std::to_string(row));
  rows = {1, 2, 3, 4};
  // Unlike the verb, which the paint function reads for itself, a new row has to reach the list
  // first, so this time the test settles before it takes a tree.
  ui.settle();
  tree = walker.snapshot(all);
  EXPECT_EQ(node(tree, "row-4-act").label(), "Remove 4");
  ASSERT_TRUE(walker.current(node(tree, "row-4-act").token()));
  EXPECT_EQ(walker.current(node(tree, "row-4-act").token())->label, "Remove 4");
  verb = "Keep";
  // No new tree is taken here: current() describes the element as it is now. The token still leads
  // to the same button, whose label has gone from "Remove 4" to "Keep 4".
  EXPECT_EQ(walker.current(node(tree, "row-4-act").token())->label, "Keep 4");
}

TEST(Walker, KnowsAKebabCaseIdentifier) {
  // Groups of lower-case ASCII letters and digits joined by single hyphens; one character is
  // enough, and a digit may come first.
  for (const char* kebab : {"go", "bench-go", "a1-b2-c3", "x", "9"}) EXPECT_TRUE(UiTreeWalker::isKebab(kebab)) << kebab;
  // "go\n" is here because a pattern ending in $ can also match before a final newline, and "gö"
  // because a lower-case letter outside ASCII does not count.
  for (const char* other : {"", "-", "-go", "go-", "go--on", "Go", "go_on", "go on", "go\n", "gö"})
    EXPECT_FALSE(UiTreeWalker::isKebab(QString::fromUtf8(other))) << other;
}

TEST(Responder, AnswersEveryQuestionOnceUnderItsIdAndNumbersItsAnswers) {
  RecordingCore core;
  UiDriver ui;
  auto* window = ui.show(button("Go").id("alone-go"), {200, 100});
  // Declared after the core and the driver, so it is destroyed before both of them.
  UiQueryResponder responder(core, [window] { return std::vector<QWidget*>{window}; });
  responder.start();

  // Builds the event from protobuf text and hands it over directly. "query: 7" sets an id and no
  // kind, which makes it a question the app does not know.
  const auto ask = [&](const std::string& text) {
    pb::Event event;
    auto& question = *event.mutable_ui_query_requested();
    google::protobuf::TextFormat::ParseFromString(text, &question);
    responder.handle(event);
  };
  ask("query: 7");
  ask("query: 8 tree { windows: UI_WINDOWS_KEY }");
  ask("query: 9 clear_highlight {}");
  // The next answer sent will throw. The recording core keeps it before throwing, so it still
  // counts, and the question after it has to be answered all the same.
  core.throwsNext = true;
  ask("query: 10 act { token: 99 action { press {} } }");
  ask("query: 11 image { window: 0 scale: 1 }");
  pb::Event other;
  // An event that is not a question must get no answer, so the total stays at five, for questions
  // 7 to 11.
  other.mutable_live_state_changed();
  responder.handle(other);
  // Waits because an answer may be sent from another thread after handle() has returned.
  ASSERT_TRUE(ui.waitUntil([&] { return core.sent().size() == 5; }));
  const auto sent = core.sent();
  for (std::size_t index = 0; index < sent.size(); ++index) {
    // The answers are numbered 901 to 905 without a gap, even across the one whose sending threw,
    // and come in the order of the questions.
    EXPECT_EQ(sent[index].seq(), 901 + index);
    EXPECT_EQ(sent[index].answer_ui_query().query(), 7 + index);
  }
  const auto& unknown = sent[0].answer_ui_query();
  EXPECT_EQ(unknown.failed().reason(), pb::UI_FAILURE_REASON_UNSUPPORTED);
  EXPECT_EQ(unknown.failed().message(), "The desktop app doesn't know that kind of question.");
  EXPECT_EQ(sent[1].answer_ui_query().tree().windows_size(), 1);
  EXPECT_TRUE(sent[2].answer_ui_query().has_done());
  // Token 99 leads to no element of this one-button window, so the act is answered as gone.
  EXPECT_EQ(sent[3].answer_ui_query().failed().reason(), pb::UI_FAILURE_REASON_ELEMENT_GONE);
  EXPECT_FALSE(sent[4].answer_ui_query().image().png().empty());
}

}  // namespace
}  // namespace qlm::assistant
