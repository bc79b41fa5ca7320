/*
 * Checks how media reaches a slide through the stage: as the block behind it, as its sound, as a
 * picture or video box, and from a picker that outlives its editor. The tests start from the base
 * fixture's open show with the first slide current, edit through the stage, and read the result
 * back from the panel, the selection, the slide or the undo label. Where a test ends with
 * `refusals` empty, no edit was reported as refused, even if a call answered false on the way.
 */
#include <gmock/gmock.h>

#include "models/show/stage/tests/show_stage_fixture.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using namespace qlm_test;

// The base class is built first, so the show is already open and its stage on the first slide when
// these three files are made and added to the engine.
class StageMediaTest : public ShowStageTest {
 protected:
  const std::uint64_t picture = add_media(engine, make_picture(engine.folder() / "red.png", "red"));
  const std::uint64_t other = add_media(engine, make_picture(engine.folder() / "blue.png", "blue"));
  const std::uint64_t sound = add_media(engine, make_sound(engine.folder() / "bell.wav", 1));
};

TEST_F(StageMediaTest, TheSlideBarPutsMediaBehindTheSlideAndTakesItAway) {
  EXPECT_FALSE(stage.slideHasMedia());
  ASSERT_TRUE(stage.pickMedia({picture, pb::MediaItem::MEDIA_KIND_IMAGE}));
  EXPECT_EQ(nextUndo(), "Add block");
  // Asserted rather than expected, since the next lines dereference the optional.
  ASSERT_TRUE(stage.panel().background);
  EXPECT_EQ(stage.panel().background->target.kind, pb::STAGE_ELEMENT_KIND_PICTURE);
  EXPECT_FALSE(stage.panel().background->offersUseAsBackground);
  // A second picture replaces the first in its place.
  ASSERT_TRUE(stage.pickMedia({other, pb::MediaItem::MEDIA_KIND_IMAGE}));
  EXPECT_EQ(nextUndo(), "Replace media");
  // The sound goes to the slide's audio cue and leaves the picture behind the slide, so both can
  // be removed separately below. Picking the same sound again changes nothing and answers false.
  ASSERT_TRUE(stage.pickMedia({sound, pb::MediaItem::MEDIA_KIND_AUDIO}));
  EXPECT_FALSE(stage.pickMedia({sound, pb::MediaItem::MEDIA_KIND_AUDIO}));
  EXPECT_EQ(slide().audio_cue(), sound);

  // The background block is selected as itself, not as a box, and Delete removes it.
  ASSERT_TRUE(stage.selectBackground());
  EXPECT_TRUE(stage.backgroundSelected());
  EXPECT_TRUE(stage.removeSelected());
  EXPECT_FALSE(stage.backgroundSelected());
  EXPECT_FALSE(stage.panel().background);
  EXPECT_EQ(nextUndo(), "Remove media");
  EXPECT_TRUE(stage.slideHasMedia());  // The sound is still there…
  EXPECT_TRUE(stage.removeMedia());
  // Zero in the cue means that the slide has no sound.
  EXPECT_EQ(slide().audio_cue(), 0U);
  EXPECT_FALSE(stage.removeMedia());  // …until the next call.
  EXPECT_TRUE(refusals.empty());
}

TEST_F(StageMediaTest, APictureBoxBecomesTheBackgroundAndComesBack) {
  ASSERT_TRUE(stage.insert(ShowStageInsertKind::media, MediaPick{picture, pb::MediaItem::MEDIA_KIND_IMAGE}));
  ASSERT_EQ(kindsSelected(), std::vector{pb::STAGE_ELEMENT_KIND_PICTURE});
  ASSERT_TRUE(stage.panel().selected);
  // A copy, because the edits below change the panel it is read from. It stays good through the
  // fit change and the replacement, as the box remains a picture at the same index.
  const ShowStageTarget target = stage.panel().selected->target;
  EXPECT_TRUE(stage.panel().selected->offersUseAsBackground);
  EXPECT_EQ(stage.panel().selected->fit, "cover");

  EXPECT_TRUE(stage.setValue(pb::ELEMENT_SETTING_FIT, "contain", target));
  EXPECT_EQ(stage.panel().selected->fit, "contain");
  EXPECT_TRUE(stage.replaceMedia(target, {other, pb::MediaItem::MEDIA_KIND_IMAGE}));
  EXPECT_EQ(kindsSelected(), std::vector{pb::STAGE_ELEMENT_KIND_PICTURE});

  EXPECT_TRUE(stage.useAsBackground(target));
  EXPECT_TRUE(stage.selection().empty());
  ASSERT_TRUE(stage.panel().background);
  // Takes no target: it acts on the slide's background, and the box it makes comes back selected.
  EXPECT_TRUE(stage.useAsElement());
  EXPECT_EQ(kindsSelected(), std::vector{pb::STAGE_ELEMENT_KIND_PICTURE});
  EXPECT_FALSE(stage.panel().background);
  EXPECT_FALSE(stage.backgroundSelected());
  // The selected box is a picture, so there is no video to play over the canvas.
  EXPECT_FALSE(stage.canvasVideo());
  EXPECT_TRUE(refusals.empty());
}

TEST_F(StageMediaTest, ASelectedVideoPlaysOverTheCanvasAndAReplacedClipIsSeen) {
  const std::uint64_t film =
      add_media(engine, make_video(engine.folder() / "film.mp4", {.colours = {"red"}}));
  const std::uint64_t second =
      add_media(engine, make_video(engine.folder() / "second.mp4", {.colours = {"blue"}}));
  // The check after the replacement tells the clips apart by media id, so it would prove nothing
  // if both files shared one.
  ASSERT_NE(film, second);
  ASSERT_TRUE(stage.insert(ShowStageInsertKind::media, MediaPick{film, pb::MediaItem::MEDIA_KIND_VIDEO}));
  ASSERT_TRUE(stage.panel().selected);
  const ShowStageElementPanel face = *stage.panel().selected;
  EXPECT_EQ(face.target.kind, pb::STAGE_ELEMENT_KIND_VIDEO);
  EXPECT_TRUE(face.plays.has_value() && face.volume.has_value() && face.loops.has_value());
  EXPECT_EQ(face.clipName, "film");

  // Kept by value, to be compared with what the stage answers once the clip has been replaced.
  auto video = stage.canvasVideo();
  ASSERT_TRUE(video);
  EXPECT_EQ(video->media, film);
  EXPECT_EQ(video->frame, stage.selection().front().bounds);
  EXPECT_TRUE(stage.setValue(pb::ELEMENT_SETTING_LOOPS, "on", face.target));
  // The loop setting takes "on" but not "yes", and a volume with a leading blank is turned down as
  // well. Neither reaches `refusals`.
  EXPECT_FALSE(stage.setValue(pb::ELEMENT_SETTING_LOOPS, "yes", face.target));
  EXPECT_FALSE(stage.setValue(pb::ELEMENT_SETTING_VOLUME, " 0.5", face.target));
  EXPECT_TRUE(stage.setValue(pb::ELEMENT_SETTING_VOLUME, "0.25", face.target));
  EXPECT_EQ(ShowStageModel::volumeText(stage.panel().selected->volume.value_or(0)), "25%");
  ASSERT_TRUE(stage.canvasVideo());
  EXPECT_TRUE(stage.canvasVideo()->loops);

  QStringList located;
  const QString root = qlm::fromPath(engine.root()) + "/";
  // The callback turns the clip's stored hint into a full path. Recording each hint shows that it
  // is asked exactly once, and that the clip's url is the path it returned.
  const auto clip = stage.canvasClip(face.target, [&](const QString& hint) {
    located << hint;
    return root + hint;
  });
  ASSERT_TRUE(clip);
  EXPECT_EQ(located.size(), 1);
  EXPECT_EQ(clip->url, root + located.value(0));
  EXPECT_TRUE(clip->lengthNs.has_value());
  // A file that has gone is no clip, so the stage offers no bar for it.
  EXPECT_FALSE(stage.canvasClip(face.target, [](const QString& hint) { return "/gone/" + hint; }));

  EXPECT_TRUE(stage.replaceMedia(face.target, {second, pb::MediaItem::MEDIA_KIND_VIDEO}));
  ASSERT_TRUE(stage.canvasVideo());
  EXPECT_EQ(stage.canvasVideo()->media, second);
  EXPECT_NE(*stage.canvasVideo(), *video);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(StageMediaTest, APickerOutlivingItsEditorChangesNothing) {
  // A second editor on the same show, which hides the fixture's `editor` in this test. Resetting
  // it destroys its own stage, while `stage` still belongs to the fixture's editor.
  auto editor = std::make_unique<ShowEditorModel>(core, showId);
  ASSERT_TRUE(editor->open());
  editor->currentSlide = 0;
  auto picker = editor->stage().insertMediaPicker();
  ASSERT_TRUE(picker);
  picker->reload();
  // The rows arrive some time after `reload`, so the test waits for them before it takes the
  // editor away.
  ASSERT_TRUE(eventually([&] { return !picker->rows().empty(); }));
  editor.reset();
  // Selecting still works without the editor, as it only touches the picker; using the choice
  // needs the stage that is gone, so it answers false.
  ASSERT_TRUE(picker->select(picture));
  EXPECT_FALSE(picker->use());
  stage.keep();
  EXPECT_EQ(stage.panel().rows.size(), 1U);  // The slide still has only its words.
}

}  // namespace
}  // namespace qlm
