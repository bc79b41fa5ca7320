/*
 * Drives the media editor's page and the quiet preview player, and samples colours on the screen
 * to see what is shown. The usual test video is red, green and blue for a second each, so a colour
 * tells where the playhead is. A test picks its files with `edit` or `showLibrary`, then `show`
 * builds the page over the same editor model, and results are read from the widgets, the model,
 * the stored item or the sound in the room. Pictures, sound and checks arrive from other threads,
 * so tests wait for them.
 */
#include "app/kit/kit.h"
#include "app/media/editor/media_editor_view.h"
#include "app/media/editor/media_preview_pane.h"
#include "app/media/player/quiet_player.h"
#include "app/media/tests/media_view_test.h"
#include "platform/strings.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/room_recorder.h"
#include "tests/support/threads.h"

namespace qlm {
namespace {

using qlm_test::labelled;
using qlm_test::Target;

const Target pictureCorner = Target("media-editor-picture").at(0.2, 0.2);

// Lays out title, file chips, editor and preview pane over one editor model, so an edit in one
// part has to show in the others. The driver is declared last and so is destroyed before the state
// that the page refers to.
class MediaPage : public MediaTest {
 protected:
  // The page beside the canvas, as the console has them.
  void show() {
    // Given to both the chips and the editor, so the count covers either way of asking for a
    // replacement.
    const auto replace = [this] { ++replaceCount; };
    window = ui.show(ui::row({.align = ui::Align::fill},
                             ui::column({.spacing = 8, .padding = 20, .align = ui::Align::fill},
                                        mediaTitleField(editor, [] {}).font(22, ui::Weight::bold),
                                        mediaFileChips(editor, thumbnails, replace),
                                        mediaEditorView(editor, thumbnails, replace, [] {}))
                                 .fill(ui::tokens::surfacePaneEditor),
                             mediaPreviewPane(editor, thumbnails, role, "Audience").store(pane).width(440)),
                     {1140, 620});
  }

  Published<pb::PreviewRole> role{pb::PREVIEW_ROLE_AUDIENCE};
  int replaceCount = 0;
  QWidget* window = nullptr;
  ui::Element* pane = nullptr;
  qlm_test::UiDriver ui;
};

TEST_F(MediaPage, AVideoScrubsAndPlaysToItsTrimEndWithSoundOnlyWhenAsked) {
  const qlm_test::RoomRecorder room;
  edit({video("stream.mp4", {.sound = qlm_test::steady_tone})});
  show();
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::red));
  // 0.85 of three seconds is 2.55 s: blue, and shown as 0:02 because the readout drops the
  // fraction.
  ui.click(Target("media-editor-scrub").at(0.85, 0.5));
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::blue));
  EXPECT_EQ(ui.text("media-editor-time"), "0:02 / 0:03");
  EXPECT_EQ(editor.player.frameRate(), 30);

  editor.trim.setOut(1500_ms);
  // Without this wait the silence checked further down could mean just that the recorder had not
  // started.
  ASSERT_TRUE(ui.waitUntil([&] { return room.isListening(); }));
  ui.hover(pictureCorner).click("media-editor-big-play");
  ASSERT_TRUE(ui.waitUntil([&] { return !editor.player.isPlaying(); }));
  // The playhead stood at 2.55 s, beyond the new end, yet the run ends at exactly 1.5 s, half-way
  // through green. The player reports the boundary itself, not the tick that passed it.
  EXPECT_EQ(editor.player.playheadNs(), 1500_ms);
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::green));
  EXPECT_THAT(room.onsetsNs(), testing::IsEmpty());
  ui.screenshot("media-video");

  // The loop keeps the short stretch playing for as long as it takes the recorder to hear it.
  ui.click(labelled("↻ Loop")).click("media-editor-preview-sound").click("media-editor-play");
  EXPECT_TRUE(ui.waitUntil([&] { return room.isLoud(); }));
  ui.click("media-editor-play");
  EXPECT_TRUE(ui.waitUntil([&] { return !room.isLoud(); }));
  ui.click("media-editor-play");
  EXPECT_TRUE(ui.waitUntil([&] { return room.isLoud(); }));
  // Hiding the pane drops its player, so the model knows at once, while the sound needs a moment
  // to fade from the recording.
  pane->setShown(false);
  EXPECT_FALSE(editor.player.isPlaying());
  EXPECT_TRUE(ui.waitUntil([&] { return !room.isLoud(); }));
}

TEST_F(MediaPage, AVideoLoopsAtTheEndOfItsFile) {
  edit({video("stream.mp4")});
  editor.setEnd(MediaEnd::loop);
  show();
  // Starts 0.2 s before the end of the file. From there the playhead only rises, so a value
  // between 0.2 s and 2.8 s can be reached only by going round.
  editor.player.seekPreview(2800_ms);
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::blue));
  ui.click("media-editor-play");
  EXPECT_TRUE(ui.waitUntil(
      [&] { return editor.player.playheadNs() > 200_ms && editor.player.playheadNs() < 2800_ms; }));
  EXPECT_TRUE(editor.player.isPlaying());
}

// Each trip is a player dropped and made again, as when the operator goes to another page.
TEST_F(MediaPage, APlayerOffTheScreenStopsAndOnItsReturnOpensTheFileAgainOnTheSameThreads) {
  const std::uint64_t clip = video("stream.mp4");
  edit({clip});
  show();
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::red));
  const std::set<int> threads = qlm_test::threads_named("qlm-preview-av");
  // Two empty sets would be equal as well, and the comparison at the end would prove nothing.
  ASSERT_THAT(threads, testing::Not(testing::IsEmpty()));
  ui.click("media-editor-play");
  ASSERT_TRUE(editor.player.isPlaying());

  // Hiding the window destroys the player, `whileAway` runs with none attached, and showing it
  // makes a new one that loads at the model's playhead.
  const auto trip = [&](const std::function<void()>& whileAway) {
    window->hide();
    EXPECT_FALSE(editor.player.isPlaying()) << "the model hears that its player went";
    whileAway();
    window->show();
  };
  // It comes back at the playhead, which may have moved meanwhile.
  trip([&] { editor.player.seekPreview(2500_ms); });
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::blue));
  trip([&] { editor.player.seekPreview(500_ms); });
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::red));
  // The same thread ids as at the start: the view kept its decoding queue through both trips.
  EXPECT_EQ(qlm_test::threads_named("qlm-preview-av"), threads);

  // A file written anew at the same place while it was away is read again.
  const auto played = toPath(thumbnails.url(rowOf(clip)));
  // The path stays the same, so the new stamp alone makes the reader open the file again. All
  // three seconds are white, so the place of the playhead does not matter.
  trip([&] { qlm_test::make_video(played, {.colours = {"white", "white", "white"}}); });
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::white));
}

TEST_F(MediaPage, ADragIsOneEditAndAPressIsNone) {
  edit({video("stream.mp4")});
  show();
  // A press on the handle gives it the focus and nothing more; the undo labels further down would
  // reveal an edit.
  ui.click("media-editor-trim-out");
  EXPECT_EQ(editor.trim.focusedHandle(), MediaTrimHandle::end);
  const int third = ui.rect("media-editor-trim").width() / 3;
  ui.click(Target("media-editor-trim").at(1.0 / 3, 0.5));
  // The playhead is at one third, 1.0 s. The handle is dropped five pixels beyond it and must snap
  // back to it exactly, which leaves 3.0 − 1.0 = 2.0 s to play.
  ui.dragBy("media-editor-trim-in", {third + 5, 0});
  EXPECT_EQ(storedItem().in_point_ns(), editor.player.playheadNs()) << "snapped";
  EXPECT_EQ(ui.text("media-editor-trim-summary"), "0:01.0 → 0:03.0 · plays 0:02.0");

  ui.drag(Target("media-editor-volume").at(0.95, 0.5), Target("media-editor-volume").at(0.5, 0.5));
  EXPECT_NEAR(storedItem().volume(), 0.5, 0.02);
  ui.click("media-editor-sound");
  EXPECT_FALSE(ui.isEnabled("media-editor-volume"));
  // Newest first. Each drag sent many moves but left one entry, and the press on the out handle
  // left none.
  for (const char* label : {"Change Sound", "Change Volume", "Trim start"}) EXPECT_EQ(undo(), label);
  EXPECT_TRUE(ui.waitForText("media-editor-trim-summary", "0:00.0 → 0:03.0 · plays 0:03.0"));

  // Side by side the two groups share a top edge; in the narrower window they are stacked and
  // share a left edge.
  EXPECT_EQ(ui.rect("media-editor-plays-as").top(), ui.rect("media-editor-when-it-ends").top());
  window->resize(900, 620);
  EXPECT_TRUE(ui.waitUntil([&] {
    return ui.rect("media-editor-plays-as").left() == ui.rect("media-editor-when-it-ends").left();
  }));
  role = pb::PREVIEW_ROLE_STAGE;
  EXPECT_EQ(ui.text("media-preview-stage"), "VIDEO, stream, 0:02");
  ui.screenshot("media-video-narrow");
}

TEST_F(MediaPage, APictureShowsItsFitAndItsCover) {
  edit({picture("square.png", "blue", 200, 200)});
  show();
  // The picture is square and its frame wider, so a point near the side lies in the black bar
  // until Fill covers it.
  const Target edge = Target("media-preview-picture").at(0.1, 0.5);
  EXPECT_TRUE(showsColour(ui, "media-preview-picture", Qt::blue));
  EXPECT_TRUE(showsColour(ui, edge, Qt::black));
  ui.click(labelled("Fill"));
  EXPECT_TRUE(showsColour(ui, edge, Qt::blue));
  ui.click(labelled("Behind the words"));
  EXPECT_TRUE(ui.exists("media-preview-words"));
  EXPECT_EQ(ui.text("media-preview-caption"), "Picture · behind the words");

  ui.click("media-editor-file");
  ASSERT_TRUE(ui.waitFor("media-editor-details"));
  ui.screenshot("media-picture");
  ui.click("media-editor-replace-file");
  EXPECT_EQ(replaceCount, 1);
  // Asking for a replacement also closes the details it was asked from.
  EXPECT_TRUE(ui.waitForGone("media-editor-details"));
}

TEST_F(MediaPage, ASoundFromTheLibraryIsHeardAndItsTitleNeverLandsOnAnotherFile) {
  const qlm_test::RoomRecorder room;
  const auto bell = sound("bell.wav", 20);
  const auto other = picture("sunrise.png");
  editor.showLibrary(bell);
  // Asked before the page exists, so the request has to be kept until the title field is there to
  // take the keyboard.
  editor.requestTitleFocus();
  show();
  ASSERT_TRUE(ui.waitUntil([&] { return ui.hasKeyboard("media-editor-title"); }));
  ui.type("Call to worship").press(Qt::Key_Return);
  EXPECT_EQ(editor.title(), "Call to worship");
  ui.fill("media-editor-title", "Scrapped").press(Qt::Key_Escape);
  EXPECT_TRUE(ui.waitForText("media-editor-title", "Call to worship"));
  EXPECT_FALSE(ui.isEnabled("media-editor-library-add"));

  ui.click("media-editor-play");
  EXPECT_TRUE(ui.waitUntil([&] { return room.isLoud(); }));
  ui.screenshot("media-sound");
  // The title is left unfinished while another file takes its place. Return must then not store it
  // there, so the second file keeps its own name, and the sound of the first one stops.
  ui.fill("media-editor-title", "Half typed");
  editor.showLibrary(other);
  ui.press(Qt::Key_Return);
  EXPECT_TRUE(ui.waitForText("media-editor-title", "sunrise"));
  EXPECT_TRUE(ui.waitUntil([&] { return !room.isLoud(); }));
}

TEST_F(MediaPage, TheCalloutOffersWhatSuitsTheFile) {
  // One file that may stutter and one that cannot play: the first is offered an optimized copy,
  // the second a replacement.
  edit({video("sparse.mp4", sparseKeyframes), damagedVideo("broken.mkv")});
  show();
  checkVideos();
  EXPECT_TRUE(ui.waitForText("media-editor-play-chip", "May stutter"));
  ui.screenshot("media-may-stutter");
  ui.click("media-editor-callout-optimize");
  ASSERT_TRUE(ui.waitFor("media-editor-callout-use-original"));
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::red)) << "the copy plays";

  showRow(1);
  EXPECT_EQ(ui.text("media-preview-play-notice"), "Can't play on this computer");
  ui.click("media-editor-callout-replace");
  EXPECT_EQ(replaceCount, 1);
  ui.screenshot("media-cant-play");
}

TEST_F(MediaPage, AnOptimiseShowsItsProgressAndIsCancelledAndAFilmThatCannotPlayIsConverted) {
  // An encoder that stops part-way until it is cancelled.
  MediaOptimizer stalling(core,
                          [](auto&&, auto&&, auto&&, const VideoOptimizer::Job& job, const auto& progress) {
                            // Reports 40% once and then holds, so the page can be checked at a
                            // known point. It returns only when the button on the page cancels the
                            // job.
                            progress(0.4);
                            while (!job.isCancelled()) std::this_thread::yield();
                            return VideoOptimizer::Outcome{VideoOptimizer::Outcome::Kind::cancelled};
                          });
  // The message about the stopped job goes to the toast that `toastText` reads.
  stalling.toast = &live.toast;
  editor.optimizer = &stalling;
  const auto film = video("film.mkv");
  edit({video("sparse.mp4", sparseKeyframes), film});
  show();
  checkVideos();
  ASSERT_TRUE(ui.waitForText("media-editor-play-chip", "May stutter"));
  ui.click("media-editor-callout-optimize");
  EXPECT_TRUE(ui.waitForText("media-editor-play-chip", "Optimizing 40%"));
  EXPECT_TRUE(ui.waitFor("media-editor-optimize-progress"));
  ui.screenshot("media-optimizing");
  ui.click("media-editor-callout-cancel");
  EXPECT_TRUE(ui.waitForText("media-editor-play-chip", "May stutter"));
  EXPECT_EQ(toastText(), "Stopped · original kept");

  // The real optimizer is put back, since the stalling one would never finish the conversion.
  editor.optimizer = &optimizer;
  // The refusal is reported to the engine by hand, so the offer to convert does not depend on what
  // this computer can decode.
  engine.call<pb::ReportPlayabilityRequest>("media: {} outcome: OUTCOME_REFUSED refusal: 'No decoder'", film);
  showRow(1);
  ASSERT_TRUE(ui.waitFor("media-editor-callout-convert"));
  ui.click("media-editor-callout-convert");
  EXPECT_TRUE(ui.waitForText("media-editor-callout-heading", "Converted"));
  EXPECT_TRUE(showsColour(ui, pictureCorner, Qt::red)) << "the converted copy plays";
}

// The player must outlive its views, so it is declared before the driver and destroyed after it.
class QuietPlayerView : public MediaTest {
 protected:
  QuietPlayer player;
  qlm_test::UiDriver ui;
};

TEST_F(QuietPlayerView, ScrubsUnderThePointerAndPlaysItsStretch) {
  const MediaRow clip = rowOf(video("stream.mp4"));
  ui.show(ui::column({.spacing = 6, .padding = 12, .align = ui::Align::fill}, player.overlay(),
                     player.controls()),
          {344, 230});
  EXPECT_FALSE(ui.exists("preview-quiet-controls"));
  // The stretch starts at 1 s and lasts 2 s, so it opens on green. Hovering at 0.8 adds 1.6 s and
  // lands on 2.6 s of the file, which is blue, while the readout counts from the start of the
  // stretch and says 0:01.
  player.show(QuietVideo{clip.media, thumbnails.url(clip), 1000_ms, 2000_ms, "0:02"});
  EXPECT_TRUE(showsColour(ui, "preview-quiet-video", Qt::green));
  ui.hover(Target("preview-quiet-video").at(0.8, 0.5));
  EXPECT_TRUE(showsColour(ui, "preview-quiet-video", Qt::blue));
  EXPECT_EQ(ui.text("preview-quiet-time"), "0:01 / 0:02");
  ui.screenshot("quiet-player");

  ui.click("preview-quiet-play");
  EXPECT_TRUE(ui.waitForText("preview-quiet-time", "0:02 / 0:02"));
  // At the end of its stretch the player stops and does not loop.
  EXPECT_FALSE(player.model.isPlaying());
  player.show(std::nullopt);
  EXPECT_FALSE(ui.exists("preview-quiet-video"));
}

}  // namespace
}  // namespace qlm
