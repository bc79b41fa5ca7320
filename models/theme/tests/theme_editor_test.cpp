// The theme editor on a real engine: opening, the canvas gestures and their undo steps, naming and
// copying, and the pictures the engine draws.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <iostream>

#include "core/qlm-store/document/codec.h"
#include "models/outputs/preview_backend.h"
#include "models/theme/theme_editor_model.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/models/model_test.h"

namespace qlm_test {
namespace {

using namespace qlm;

// Gives each test an editor and one custom theme named Sunday, which is not opened yet. Refusals
// are collected, so a test can tell a refused call from one that simply had nothing to do.
class ThemeEditorTest : public ModelTest {
 protected:
  ThemeEditorTest() {
    PreviewBackend::registerWith(core);
    editor.onRefusal = recordRefusals();
    custom = add_theme(engine, "Sunday");
  }

  void TearDown() override {
    for (const auto& refusal : refusals) std::cerr << "refused: " << refusal.message.toStdString() << "\n";
  }

  // Needs an open theme in which the lyrics role has a frame, its own or the built-in theme's,
  // since the optional is read directly.
  [[nodiscard]] FrameRect lyrics() const { return *editor.frame(pb::TEXT_ROLE_LYRICS); }
  // Gives the first built-in theme of the kind in the editor's own list, or 0, which stands for no
  // theme.
  [[nodiscard]] std::uint64_t builtIn(pb::ThemeKind kind) const {
    for (const auto& summary : editor.list.themes())
      if (summary.built_in() && summary.kind() == kind) return summary.theme();
    return 0;
  }

  // Without a work queue the editor draws within the call that needs a picture, so tests on it can
  // compare previews straight away.
  ThemeEditorModel editor{core, nullptr};
  std::uint64_t custom = 0;
};

TEST_F(ThemeEditorTest, OpensThemesAndRemembersTheLast) {
  // Opening 0 succeeds and leaves nothing open, unlike the unknown id below, which is refused and
  // leaves the theme that was open.
  EXPECT_TRUE(editor.open(0));
  EXPECT_FALSE(editor.isOpen());
  EXPECT_FALSE(editor.lastThemeToOpen());

  ASSERT_TRUE(editor.open(custom));
  EXPECT_EQ(editor.name(), "Sunday");
  EXPECT_EQ(editor.kindText(), "Presentation");
  EXPECT_FALSE(editor.isReadOnly());
  EXPECT_EQ(editor.list.selectedID(), custom);
  EXPECT_EQ(editor.lastThemeToOpen(), custom);
  // The theme states no roles of its own, so its frames are the built-in theme's.
  EXPECT_TRUE(editor.floor().has_value());
  EXPECT_TRUE(editor.frame(pb::TEXT_ROLE_LYRICS));

  EXPECT_FALSE(editor.open(987654));
  EXPECT_FALSE(refusals.empty());
  EXPECT_EQ(editor.openID(), custom);
}

TEST_F(ThemeEditorTest, BuiltInsAreReadOnlyAndDuplicateIntoAnEditableCopy) {
  ASSERT_TRUE(editor.open(0));
  const std::uint64_t stock = builtIn(pb::THEME_KIND_PRESENTATION);
  ASSERT_TRUE(editor.open(stock));
  EXPECT_TRUE(editor.isReadOnly());
  EXPECT_FALSE(editor.nextTake());
  ASSERT_TRUE(editor.selectRole(pb::TEXT_ROLE_LYRICS));
  // On a built-in theme the role can still be selected, but dragging, nudging and undoing give
  // false.
  EXPECT_FALSE(editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::move));
  EXPECT_FALSE(editor.nudge(1, 0, false));
  EXPECT_FALSE(editor.undo());
  EXPECT_EQ(ThemeEditorModel::builtInBanner(editor.name()).lead, editor.name() + " is built in.");

  const auto copy = editor.duplicate();
  ASSERT_TRUE(copy);
  // The copy is selected, and opened, by the reload that first lists it.
  ASSERT_TRUE(eventually([&] { return editor.openID() == copy; }));
  EXPECT_FALSE(editor.isReadOnly());
}

TEST_F(ThemeEditorTest, EachGestureIsOneUndoStep) {
  ASSERT_TRUE(editor.open(custom));
  const FrameRect start = lyrics();

  ASSERT_TRUE(editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::move));
  // Both offsets are under the drag threshold, so nothing moves yet.
  EXPECT_FALSE(editor.dragBy(0.003F, -0.0039F));
  EXPECT_TRUE(editor.dragBy(0.02F, 0));
  // Offsets are totals from where the drag began: the frame ends 0.05 from its start, not 0.07,
  // and snaps to steps of 1/200.
  EXPECT_TRUE(editor.dragBy(0.05F, 0.01F));
  editor.endDrag();
  EXPECT_FLOAT_EQ(lyrics().x, std::round((start.x + 0.05F) * 200) / 200);
  EXPECT_FLOAT_EQ(lyrics().w, start.w);

  const FrameRect dragged = lyrics();
  EXPECT_TRUE(editor.nudge(-1, 0, true));
  // The two nudges share one run until endNudgeRun, so the first undo takes both back and the
  // second takes back the whole drag.
  EXPECT_TRUE(editor.nudge(0, 1, false));
  editor.endNudgeRun();
  EXPECT_NEAR(lyrics().x, dragged.x - 10 * ThemeEditorModel::nudgeStep, 1e-6);
  EXPECT_NEAR(lyrics().y, dragged.y + ThemeEditorModel::nudgeStep, 1e-6);

  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(lyrics(), dragged);
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(lyrics(), start);
  ASSERT_TRUE(editor.redo());
  EXPECT_EQ(lyrics(), dragged);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, ResizesFromEitherCornerWithinTheCanvas) {
  ASSERT_TRUE(editor.open(custom));
  ASSERT_TRUE(editor.setFrame(pb::TEXT_ROLE_LYRICS, {0.1F, 0.1F, 0.06F, 0.2F}, {}));

  ASSERT_TRUE(editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::topLeft));
  // The width would come to 0.04 and is held at the minimum, while the left edge still goes from
  // 0.1 to 0.12.
  EXPECT_TRUE(editor.dragBy(0.02F, 0));
  editor.endDrag();
  EXPECT_NEAR(lyrics().x, 0.12, 1e-6);
  EXPECT_NEAR(lyrics().w, ThemeEditorModel::minWidth, 1e-6);

  ASSERT_TRUE(editor.beginDrag(pb::TEXT_ROLE_LYRICS, ThemeFrameHandle::bottomRight));
  // The width is cut to the whole canvas, 1, which leaves no room beside it, so x is pulled back
  // from 0.12 to 0.
  EXPECT_TRUE(editor.dragBy(2, 0));
  editor.endDrag();
  EXPECT_NEAR(lyrics().w, 1, 1e-6);
  EXPECT_NEAR(lyrics().x, 0, 1e-6);
}

TEST(ThemeFrameClamp, KeepsEveryComponentInsideTheCanvas) {
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    FrameRect given, expected;
  };
  // The size is limited first and the position then fits what is left: a frame at 0.9 with width
  // 0.5 moves to 0.5. An infinite width becomes the minimum, not 1.
  for (const auto& [given, expected] : std::vector<Case>{
           {{-0.2F, 0.5F, 0.5F, 0.2F}, {0, 0.5F, 0.5F, 0.2F}},
           {{0.9F, 0.9F, 0.5F, 0.5F}, {0.5F, 0.5F, 0.5F, 0.5F}},
           {{0.2F, 0.2F, 0.01F, 0.001F}, {0.2F, 0.2F, ThemeEditorModel::minWidth, ThemeEditorModel::minHeight}},
           {{nan, nan, nan, nan}, {0, 0, ThemeEditorModel::minWidth, ThemeEditorModel::minHeight}},
           {{0.1F, 0.1F, inf, -inf}, {0.1F, 0.1F, ThemeEditorModel::minWidth, ThemeEditorModel::minHeight}},
       }) {
    EXPECT_EQ(ThemeEditorModel::clamp(given), expected);
  }
}

TEST_F(ThemeEditorTest, RenamesRightAfterAnEditAsOneUndoableStep) {
  ASSERT_TRUE(editor.open(custom));
  // A nudge of nothing succeeds only with a role selected, so either side of the "or" leaves one
  // selected for the nudge below.
  ASSERT_TRUE(editor.nudge(0, 0, false) || editor.selectRole(pb::TEXT_ROLE_LYRICS));
  ASSERT_TRUE(editor.nudge(1, 0, false));
  editor.endNudgeRun();

  // Once trimmed this is the present name, so there is nothing to write. The next call fails
  // because its id is not the open theme's.
  EXPECT_FALSE(editor.commitName("  Sunday ", custom));
  EXPECT_FALSE(editor.commitName("Evening", custom + 1000));
  ASSERT_TRUE(editor.commitName("  Evening  ", custom));
  EXPECT_EQ(editor.name(), "Evening");
  ASSERT_TRUE(eventually([&] { return editor.list.name(custom) == "Evening"; }));
  // The nudge run was ended before the rename, so the rename is a step of its own and one undo
  // brings the old name back.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.name(), "Sunday");
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, DrawsTheCanvasAndStripAtTheWidthAsked) {
  {
    ThemeEditorModel direct(core, nullptr);
    ASSERT_TRUE(direct.open(custom));
    direct.setPreviewWidth(800);
    EXPECT_FALSE(direct.preview().isNull());
    EXPECT_FALSE(direct.stripSlides().empty());
  }
  // Declared before the model that uses it, so that it is destroyed after it.
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel drawn(core, &queue);
  ASSERT_TRUE(drawn.open(custom));
  EXPECT_TRUE(drawn.preview().isNull());

  drawn.setPreviewWidth(800);
  ASSERT_TRUE(eventually([&] { return !drawn.preview().isNull() && !drawn.stripSlides().empty(); }));
  // The theme states no canvas shape and so is 16:9: a width of 800 gives 450, and the strip's 300
  // gives 168.75, rounded to 169.
  EXPECT_EQ(drawn.preview().size(), QSize(800, 450));
  EXPECT_GT(drawn.slideCount(), 0);
  EXPECT_EQ(int(drawn.stripSlides().size()), drawn.slideCount());
  EXPECT_EQ(drawn.stripSlides().front().picture.size(), QSize(300, 169));
  EXPECT_EQ(drawn.songSlideCount(), drawn.slideCount());
  EXPECT_TRUE(drawn.stripTitle().startsWith("Amazing Grace · "));

  // A changed theme is drawn again; only the newest picture lands.
  const QImage before = drawn.preview();
  ASSERT_TRUE(drawn.setFrame(pb::TEXT_ROLE_LYRICS, {0.0F, 0.0F, 0.3F, 0.3F}, {}));
  // Waits for a different picture as well as for the drawing to end, since the old picture may
  // still be in place.
  ASSERT_TRUE(eventually([&] { return !drawn.isRendering() && drawn.preview() != before; }));
  drawn.close();
  EXPECT_TRUE(drawn.stripSlides().empty());
  queue.waitUntilIdle();
}

// Passes every call to the real engine and counts the canvas pictures asked for.
class CountingCore final : public CoreClient {
 public:
  explicit CountingCore(CoreClient& core) : core_(core) {}
  pb::Response call(const pb::Request& request) override {
    // The canvas picture is told from the strip's by its width, so a test that counts pictures
    // must call setPreviewWidth(800).
    if (request.has_render_preview() && request.render_preview().width() == 800) ++canvases;
    if (request.has_get_theme()) ++reads;
    return core_.call(request);
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return core_.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return core_.rawHandle(); }

  // Atomic because the queue's thread can make calls while the test's thread reads and resets the
  // counts.
  std::atomic<int> canvases = 0;
  std::atomic<int> reads = 0;

 private:
  // Not owned: the wrapped core must outlive this object.
  CoreClient& core_;
};

TEST_F(ThemeEditorTest, OpeningDrawsTheCanvasOnceForTheSampleItChooses) {
  CountingCore counting(core);
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel opened(counting, &queue);
  opened.setPreviewWidth(800);
  ASSERT_TRUE(opened.open(custom));
  // The library's news of the themes added comes first, so that only the opening draws below.
  const std::uint64_t other = add_theme(engine, "Evening");
  ASSERT_TRUE(eventually([&] { return opened.list.summary(other) != nullptr && !opened.isRendering(); }));
  // Leaves the sample on scripture, so that the next opening has to go back to the song. Drawing
  // before that switch would show as a second canvas picture.
  ASSERT_TRUE(opened.selectSample(ThemeSampleKind::scripture));
  ASSERT_TRUE(eventually([&] { return !opened.isRendering(); }));
  queue.waitUntilIdle();

  // The other theme's picture is of the sample an opening starts on, and is drawn once.
  counting.canvases = 0;
  ASSERT_TRUE(opened.open(other));
  EXPECT_EQ(opened.sampleKind(), ThemeSampleKind::song);
  ASSERT_TRUE(eventually([&] { return !opened.isRendering() && !opened.preview().isNull(); }));
  // A needless second picture could still be waiting in the queue, so the count is checked once
  // the queue is idle.
  queue.waitUntilIdle();
  EXPECT_EQ(counting.canvases, 1);
  EXPECT_FALSE(opened.stripSlides().empty());

  // An opening that fails leaves the open theme and draws nothing.
  EXPECT_FALSE(opened.open(987654321));
  EXPECT_EQ(opened.openID(), other);
  queue.waitUntilIdle();
  EXPECT_EQ(counting.canvases, 1);
}

TEST_F(ThemeEditorTest, AnEditIsDrawnOnceThoughTheLibraryTellsOfItAfterwards) {
  CountingCore counting(core);
  WorkQueue queue("qlm.theme-preview");
  ThemeEditorModel opened(counting, &queue);
  opened.setPreviewWidth(800);
  ASSERT_TRUE(opened.open(custom));
  ASSERT_TRUE(opened.selectTile(pb::TEXT_ROLE_LYRICS));
  ASSERT_TRUE(eventually([&] { return !opened.isRendering() && !opened.preview().isNull(); }));
  queue.waitUntilIdle();

  // The edit's own read draws it; the library's news of it, read after, finds nothing new.
  const auto drawn = [&](int reads) {
    // Polls until the expected number of theme reads has been made and no drawing is left, so that
    // a picture drawn needlessly after the last of those reads is in the count.
    return eventually([&] {
      queue.waitUntilIdle();
      return counting.reads >= reads && !opened.isRendering();
    });
  };
  counting.canvases = 0;
  counting.reads = 0;
  const QImage before = opened.preview();
  opened.rolePanel().size->type("48");
  opened.rolePanel().size->commitTyping();
  ASSERT_TRUE(drawn(2));
  EXPECT_EQ(counting.canvases, 1);
  EXPECT_NE(opened.preview(), before);

  // An edit made elsewhere is news, and is drawn.
  ThemeEditorModel elsewhere(core, nullptr);
  // This editor goes straight to the real core, so neither its reads nor its pictures are counted.
  ASSERT_TRUE(elsewhere.open(custom));
  ASSERT_TRUE(elsewhere.selectTile(pb::TEXT_ROLE_LYRICS));
  counting.canvases = 0;
  counting.reads = 0;
  const QImage edited = opened.preview();
  elsewhere.rolePanel().size->type("72");
  elsewhere.rolePanel().size->commitTyping();
  ASSERT_TRUE(drawn(1));
  EXPECT_EQ(counting.canvases, 1);
  EXPECT_NE(opened.preview(), edited);
  EXPECT_NEAR(opened.selectedRoleStyle()->style().size(), 72 / pointsPerSize, 1e-6);
}

TEST_F(ThemeEditorTest, StageThemesOfferOnlyTheStageSample) {
  const std::uint64_t stage = add_theme(engine, "Band", pb::THEME_KIND_STAGE);
  ASSERT_TRUE(editor.open(custom));
  // Opens a section that does not stay open on a stage theme; the editor falls back to the text
  // section.
  editor.toggleSection(ThemeSection::defaultFor);
  ASSERT_TRUE(editor.open(stage));
  EXPECT_EQ(editor.sampleKind(), ThemeSampleKind::stage);
  EXPECT_FALSE(editor.selectSample(ThemeSampleKind::song));
  EXPECT_EQ(editor.openSection(), ThemeSection::text);
  EXPECT_EQ(editor.sections().size(), 4U);
  EXPECT_EQ(editor.sectionSummary(ThemeSection::text), "6 roles");
  EXPECT_FALSE(editor.isTileRole(pb::TEXT_ROLE_CREDIT));
}

TEST_F(ThemeEditorTest, AStageThemesMovedClockMovesOnItsPicture) {
  const std::uint64_t stage = add_theme(engine, "Band", pb::THEME_KIND_STAGE);
  ASSERT_TRUE(editor.open(stage));
  editor.setPreviewWidth(640);
  const QImage before = editor.preview();
  ASSERT_FALSE(before.isNull());
  ASSERT_TRUE(editor.beginDrag(pb::TEXT_ROLE_CLOCK, ThemeFrameHandle::move));
  ASSERT_TRUE(editor.dragBy(-0.5F, 0.5F));
  editor.endDrag();
  EXPECT_NE(editor.preview(), before);
  // The undo must bring back the same picture, as QImage compares the contents and not just the
  // size.
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.preview(), before);
}

TEST_F(ThemeEditorTest, RoleEditsWriteTheRolesOwnValues) {
  ASSERT_TRUE(editor.open(custom));
  ThemeRolePanel& panel = editor.rolePanel();
  ASSERT_TRUE(editor.selectTile(pb::TEXT_ROLE_LYRICS));
  EXPECT_EQ(editor.selectedRoleTitle(), "Lyrics");
  // The theme states nothing for this role yet; the first write below makes it the theme's own.
  EXPECT_FALSE(editor.selectedRoleIsSet());

  panel.size->type("60");
  panel.size->commitTyping();
  EXPECT_TRUE(editor.selectedRoleIsSet());
  // Sizes are typed in points and stored divided by pointsPerSize.
  EXPECT_NEAR(editor.selectedRoleStyle()->style().size(), 60 / pointsPerSize, 1e-6);
  EXPECT_EQ(editor.roleTile(pb::TEXT_ROLE_LYRICS).detail, "60 pt");

  // A setter given the value already in force has nothing to write and gives false.
  EXPECT_FALSE(editor.setRoleFont(editor.roleFont()));
  EXPECT_TRUE(editor.setRoleWeight(700));
  EXPECT_EQ(editor.roleWeightName(), "Bold");
  EXPECT_FALSE(editor.setRoleVAlign(editor.roleVAlign()));
  // Picks a value other than the present one, so that the setter has something to write whatever
  // the role started with. The fit below is chosen the same way.
  const auto valign = editor.roleVAlign() == pb::VALIGN_MIDDLE ? pb::VALIGN_BOTTOM : pb::VALIGN_MIDDLE;
  EXPECT_TRUE(editor.setRoleVAlign(valign));
  EXPECT_EQ(editor.roleVAlign(), valign);
  const auto fit = editor.roleFit() == ThemeRoleFit::grow ? ThemeRoleFit::fixed : ThemeRoleFit::grow;
  EXPECT_TRUE(editor.setRoleFit(fit));
  EXPECT_EQ(editor.roleFit(), fit);
  EXPECT_TRUE(panel.shadow->add());
  EXPECT_TRUE(editor.selectedRoleStyle()->style().effects().has_shadow());
  EXPECT_TRUE(panel.shadow->remove());
  EXPECT_FALSE(editor.selectedRoleStyle()->style().effects().has_shadow());
  EXPECT_TRUE(refusals.empty());

  EXPECT_TRUE(editor.resetRole());
  EXPECT_FALSE(editor.selectedRoleIsSet());
}

TEST_F(ThemeEditorTest, ScreenValuesAndDefaults) {
  ASSERT_TRUE(editor.open(custom));
  pb::Rgba red;
  red.set_r(1);
  // Alpha starts at 0 in the message, so without this the red would be fully transparent.
  red.set_a(1);
  ASSERT_TRUE(editor.setBackgroundColour(red));
  EXPECT_EQ(editor.backgroundKind(), ThemeBackgroundKind::colour);
  ASSERT_TRUE(editor.setAspect(4, 3));
  EXPECT_DOUBLE_EQ(editor.aspectRatio(), 4.0 / 3.0);
  EXPECT_EQ(editor.sectionSummary(ThemeSection::background), "Colour · 4:3");
  ASSERT_TRUE(editor.setMaxLines(2));
  ASSERT_TRUE(editor.setVersesPerSlide(3));
  EXPECT_EQ(editor.sectionSummary(ThemeSection::slides), "2 lines · 3 verses");
  ASSERT_TRUE(editor.setVersesPerSlide(1));
  EXPECT_EQ(editor.sectionSummary(ThemeSection::slides), "2 lines · 1 verse");

  EXPECT_EQ(editor.sectionSummary(ThemeSection::defaultFor), "Nothing");
  ASSERT_TRUE(editor.setDefault(pb::ITEM_KIND_SONG, true));
  EXPECT_TRUE(editor.isDefault(pb::ITEM_KIND_SONG));
  EXPECT_FALSE(editor.setDefault(pb::ITEM_KIND_SONG, true));
  EXPECT_EQ(editor.sectionSummary(ThemeSection::defaultFor), "Songs");
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, APictureBackgroundIsTriedBeforeItIsUsed) {
  const std::uint64_t sky = add_media(engine, make_picture(engine.folder() / "sky.png", "blue"));
  ASSERT_TRUE(editor.open(custom));
  editor.setPreviewWidth(320);
  const QImage plain = editor.preview();
  // The trial already shows in the picture and in the summary, before setBackgroundMedia makes it
  // the theme's background.
  editor.previewBackground(sky);
  EXPECT_NE(editor.preview(), plain);
  EXPECT_EQ(editor.sectionSummary(ThemeSection::background), "Media · 16:9");
  ASSERT_TRUE(editor.setBackgroundMedia(sky));
  EXPECT_EQ(editor.backgroundKind(), ThemeBackgroundKind::media);
  EXPECT_EQ(editor.backgroundMediaName(), "sky.png");
  ASSERT_TRUE(editor.setBackgroundDim(0.3F));
  EXPECT_EQ(editor.sectionSummary(ThemeSection::background), "Media · 30% dim · 16:9");
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, OverrideRowsTellTheThemesOwnValuesAndResetThem) {
  ASSERT_TRUE(editor.open(custom));
  EXPECT_FALSE(editor.clearValue("canvas"));
  // The same object is given for this path at the next call, so the reference can be kept. It
  // follows whichever theme is open, as the read-only check at the end shows.
  OverrideViewModel& split = editor.override("slide_split");
  EXPECT_EQ(&editor.override("slide_split"), &split);
  EXPECT_EQ(split.source(), DesignValueSource::builtIn);
  EXPECT_EQ(editor.override("next_item_transition").source(), DesignValueSource::global);
  ASSERT_TRUE(editor.setMaxLines(2));
  EXPECT_EQ(split.source(), DesignValueSource::set);
  ASSERT_TRUE(split.reset());
  EXPECT_FALSE(editor.isSet("slide_split"));
  EXPECT_EQ(split.source(), DesignValueSource::builtIn);
  EXPECT_EQ(ThemeEditorModel::role("roles.lower_third_name"), pb::TEXT_ROLE_LOWER_THIRD_NAME);
  // A path names a role when it ends at the role itself; one that goes on into the role, or the
  // unspecified role, gives none.
  EXPECT_EQ(ThemeEditorModel::role("roles.lyrics.frame"), std::nullopt);
  EXPECT_EQ(ThemeEditorModel::role("roles.unspecified"), std::nullopt);

  ASSERT_TRUE(editor.open(1));
  EXPECT_TRUE(split.isReadOnly());
  EXPECT_FALSE(split.reset());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, ATransitionIsTheThemesOwnOnceChosen) {
  ASSERT_TRUE(editor.open(custom));
  EXPECT_FALSE(editor.transitionIsOwn(TransitionMoment::words));
  pb::Transition push;
  push.set_kind(pb::Transition::TRANSITION_KIND_PUSH);
  push.set_duration_ns(500'000'000);
  ASSERT_TRUE(editor.setTransition(TransitionMoment::words, push));
  EXPECT_TRUE(editor.transitionIsOwn(TransitionMoment::words));
  EXPECT_EQ(editor.override("transition").source(), DesignValueSource::set);
  // Choosing the same transition again adds no step, so the single undo below takes the theme's
  // own transition away.
  EXPECT_FALSE(editor.setTransition(TransitionMoment::words, push));
  EXPECT_TRUE(editor.sectionSummary(ThemeSection::transitions).startsWith("Push · "));
  ASSERT_TRUE(editor.undo());
  EXPECT_EQ(editor.override("transition").source(), DesignValueSource::global);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(ThemeEditorTest, ClosesWhenTheOpenThemeIsDeleted) {
  ASSERT_TRUE(editor.open(custom));
  editor.list.armDelete(custom);
  ASSERT_EQ(editor.list.deleteArmedID(), custom);
  ASSERT_TRUE(editor.list.confirmDelete());
  // The closing can come later than the call that confirms the deletion, so it is waited for.
  ASSERT_TRUE(eventually([&] { return !editor.isOpen(); }));
  EXPECT_TRUE(editor.stripSlides().empty());
  EXPECT_FALSE(editor.lastThemeToOpen());
}

TEST_F(ThemeEditorTest, TheListFollowsTheLibraryOffTheMainThread) {
  WorkQueue reads("qlm.themes-list");
  // The second argument leaves out the picture queue; the third takes the list's reads off the
  // test's thread, which is why the new theme is waited for.
  ThemeEditorModel following(core, nullptr, &reads);
  ASSERT_TRUE(following.open(custom));
  const auto listed = following.list.themes().size();
  const std::uint64_t added = add_theme(engine, "Evening");
  ASSERT_TRUE(eventually([&] { return following.list.summary(added) != nullptr; }));
  EXPECT_EQ(following.list.themes().size(), listed + 1);
  EXPECT_EQ(following.list.selectedID(), custom);
  reads.waitUntilIdle();
}

// Rows are built again when the list tells of a change, and a menu open on one goes with it.
TEST_F(ThemeEditorTest, AReadOfTheListThatFindsNothingNewTellsNoOne) {
  ASSERT_TRUE(editor.open(custom));
  QObject context;
  int told = 0;
  editor.list.themes.onChange(&context, [&told] { ++told; });
  ASSERT_TRUE(editor.list.reload());
  EXPECT_EQ(told, 0);
  const std::uint64_t added = add_theme(engine, "Evening");
  ASSERT_TRUE(editor.list.reload());
  // A lower bound, since the library's own news of the added theme may bring further reads.
  EXPECT_GE(told, 1);
  EXPECT_EQ(editor.list.name(added), QString("Evening"));
}

TEST_F(ThemeEditorTest, AFrameThatItsFileHoldsAsNotANumberIsPutRightByANudge) {
  // The file is written behind the engine's back, as an older build or a damaged disk might leave it.
  ASSERT_TRUE(editor.open(custom));
  ASSERT_TRUE(editor.setFrame(pb::TEXT_ROLE_LYRICS, {0.1F, 0.1F, 0.5F, 0.5F}, {}));
  pb::Theme damaged = *editor.theme();
  // Takes over the id of a theme the engine already keeps, so the damaged copy goes into the file
  // of that theme.
  damaged.set_id(add_theme(engine, "Damaged"));
  damaged.set_name("Damaged");
  (*damaged.mutable_roles())[std::uint32_t(pb::TEXT_ROLE_LYRICS)].mutable_frame()->set_w(std::nanf(""));
  const auto path = engine.root() / qlm_store::relative_path(qlm_store::DocKind::Theme, damaged.id());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the theme is opened.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << qlm_store::encode_document(qlm_store::stamped<pb::ThemeDocument>(damaged));

  ASSERT_TRUE(editor.open(damaged.id()));
  ASSERT_TRUE(std::isnan(lyrics().w));
  ASSERT_TRUE(editor.selectRole(pb::TEXT_ROLE_LYRICS));
  // The nudge passes the frame through clamp, which puts the NaN width at the minimum, while x
  // moves one step on from 0.1.
  ASSERT_TRUE(editor.nudge(1, 0, false));
  EXPECT_FLOAT_EQ(lyrics().w, ThemeEditorModel::minWidth);
  EXPECT_NEAR(lyrics().x, 0.1 + ThemeEditorModel::nudgeStep, 1e-6);
  EXPECT_TRUE(refusals.empty());
}

TEST(ThemeBanners, NameTheOutputsThatTakeTheThemeNext) {
  // The flag says whether changes are still waiting for a take. Names are joined with commas and a
  // final "and".
  EXPECT_EQ(ThemeEditorModel::nextTakeBanner({"Output 12", "Stage"}, false).lead, "Used on Output 12 and Stage");
  EXPECT_EQ(ThemeEditorModel::nextTakeBanner({"A", "B", "C"}, true).lead, "Changes waiting on A, B and C");
  EXPECT_EQ(ThemeEditorModel::nextTakeBanner({"A"}, true).rest, "They show on the next take.");
}

}  // namespace
}  // namespace qlm_test
