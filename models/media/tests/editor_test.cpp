/*
 * Drives the media editor, its preview player and the quiet player with a playback that merely
 * records what it is told. Settings go to the engine as commands, so the tests read them back from
 * the stored item or wait until the playlist shows them. Other tests check pure functions: which
 * settings outlive a change of file, and how sizes, times and ticks are rounded. The tests call
 * notePlayhead and noteEnded themselves in place of a real player.
 */
#include "models/media/editor/media_file_texts.h"
#include "models/media/editor/media_preview.h"
#include "models/media/quiet_player_model.h"
#include "tests/support/models/media_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::message;
using testing::ElementsAre;

// A player that stands still, so that a test decides what it reports and when.
struct StillPlayer final : MediaEditorPlayback {
  void play() override { isPlaying = true; }
  void pause() override { isPlaying = false; }
  void seek(std::uint64_t ns) override { timeNs = ns; }
  void setMuted(bool muted) override { isMuted = muted; }
  [[nodiscard]] std::optional<std::uint64_t> currentTimeNs() const override { return timeNs; }
  void setOutBoundary(std::uint64_t ns) override { boundaryNs = ns; }

  bool isPlaying = false;
  // Starts out muted, so that an unmuting by the model can be seen.
  bool isMuted = true;
  std::uint64_t timeNs = 0;
  std::uint64_t boundaryNs = 0;
};

class MediaEditor : public MediaTest {
 protected:
  // The body runs after the members are set up, so the player exists and the clip is imported by
  // the time of attaching.
  MediaEditor() { editor.player.playbackAttached(player); }

  StillPlayer player;
  const std::uint64_t clip = video("stream.mp4");
};

TEST_F(MediaEditor, EachSettingIsOneNamedUndoStep) {
  edit({clip});
  EXPECT_FALSE(editor.setFit(MediaFit::fit)) << "no change";
  EXPECT_TRUE(editor.setFit(MediaFit::fill));
  EXPECT_TRUE(editor.setSound(false));
  // A volume below the range is stored as 0, which the stored item shows further down.
  EXPECT_TRUE(editor.setVolume(-3));
  EXPECT_TRUE(editor.trim.setIn(500_ms));
  EXPECT_TRUE(editor.trim.setOut(2000_ms));
  EXPECT_TRUE(editor.setEnd(MediaEnd::next));
  // Moving to the background also turns the end from next into loop. Both changes belong to one
  // undo step, as the labels below show.
  EXPECT_TRUE(editor.setPlaysAs(MediaPlaysAs::behindTheWords));
  EXPECT_EQ(editor.end(), MediaEnd::loop);
  EXPECT_FALSE(editor.setEnd(MediaEnd::next)) << "a background has no next item";
  EXPECT_EQ(
      storedItem().DebugString(),
      message<MediaItemRef>("media: {} layer: LAYER_KIND_BACKGROUND fit: FIT_COVER muted: true volume: 0 "
                            "in_point_ns: 500000000 out_point_ns: 2000000000 end: END_ACTION_LOOP",
                            clip)
          .DebugString());

  // Newest first: seven accepted changes give seven labels, and the refused calls have left no
  // step behind.
  for (const char* label : {"Change Plays as", "Change When it ends", "Trim end", "Trim start",
                            "Change Volume", "Change Sound", "Change Fit"}) {
    EXPECT_EQ(undo(), label);
  }
  ASSERT_TRUE(eventually([&] { return editor.fit() == MediaFit::fit && editor.soundOn(); }));
  EXPECT_EQ(editor.trim.summary(), "0:00.0 → 0:03.0 · plays 0:03.0");
  EXPECT_EQ(editor.volume(), 1);
}

TEST_F(MediaEditor, TheTrimKeepsASecondSnapsAndNudges) {
  using enum MediaTrimHandle;
  edit({clip});
  // The clip lasts 3 s and plays to its end, so an in point of 9 s is held at 2 s to leave one
  // second. In the same way an out point of 0 is raised to 1.5 s when the in point is 0.5 s.
  editor.trim.setIn(9000_ms);
  EXPECT_EQ(editor.inPointNs(), 2000_ms);
  editor.trim.setIn(500_ms);
  editor.trim.setOut(0);
  EXPECT_EQ(editor.outPointNs(), 1500_ms);
  editor.trim.setOut(9000_ms);
  // An out point beyond the file is stored as 0, so the end isn't tied to a fixed time.
  EXPECT_EQ(storedItem().out_point_ns(), 0U) << "the end of the file";

  editor.player.seekPreview(1000_ms);
  // The playhead at 1000 ms catches a drag to 1060 ms but not one to 1080 ms. The end handle
  // ignores it, because the smallest stretch after the in point of 500 ms already holds it at 1500
  // ms.
  EXPECT_EQ(editor.trim.dragTarget(start, 1060_ms, 300), (MediaTrim::DragTarget{1000_ms, true}));
  EXPECT_EQ(editor.trim.dragTarget(start, 1080_ms, 300), (MediaTrim::DragTarget{1080_ms}));
  EXPECT_EQ(editor.trim.dragTarget(end, 1060_ms, 300), (MediaTrim::DragTarget{1500_ms}));

  // The key sets the in point to the playhead at 1000 ms. One frame at 25 a second is 40 ms, so
  // the arrow then moves it to 1040 ms.
  EXPECT_TRUE(editor.handle({QlmKey::keyI}, false));
  EXPECT_FALSE(editor.handle({QlmKey::arrowRight}, false)) << "no handle has the focus";
  editor.trim.focusedHandle = start;
  editor.player.noteFrameRate(25);
  EXPECT_TRUE(editor.handle({QlmKey::arrowRight}, false));
  EXPECT_EQ(editor.inPointNs(), 1040_ms);
  EXPECT_FALSE(editor.handle({QlmKey::arrowLeft, QlmKeyModifiers::meta}, false));
  // Two shifted presses are enough to reach the start, where the unsigned in point stops at 0 and
  // doesn't wrap.
  for (int press = 0; press < 2; ++press) editor.handle({QlmKey::arrowLeft, QlmKeyModifiers::shift}, true);
  EXPECT_EQ(editor.inPointNs(), 0U);
}

TEST_F(MediaEditor, ThePreviewObeysTheTrimAndSurvivesEditsButNotAnotherSubject) {
  edit({clip, sound("bell.wav")});
  editor.trim.setIn(500_ms);
  editor.trim.setOut(2000_ms);
  editor.handle({QlmKey::space}, false);
  // The second press comes with the flag set and must not toggle playback off again.
  editor.handle({QlmKey::space}, true);
  EXPECT_TRUE(player.isPlaying && player.isMuted);
  // Playback begins at the in point and the player is told the out point as its boundary.
  EXPECT_EQ(std::pair(player.timeNs, player.boundaryNs), std::pair(500_ms, 2000_ms));

  // Reaching the out point stops the player, since the item isn't set to loop yet.
  editor.player.notePlayhead(2000_ms);
  EXPECT_FALSE(player.isPlaying);
  EXPECT_EQ(MediaPreview::cover(editor, pb::PREVIEW_ROLE_STAGE).left, "0:00");

  editor.player.togglePlay();
  editor.setEnd(MediaEnd::loop);
  // The preview must know of the loop before the end is reported, and the change first has to come
  // back through the playlist.
  ASSERT_TRUE(eventually([&] { return live.playlist.item(0)->mediaRef->end() == toWire(MediaEnd::loop); }));
  player.pause();  // As a player does at the end of its file.
  editor.player.noteEnded();
  EXPECT_TRUE(player.isPlaying);
  EXPECT_EQ(player.timeNs, 500_ms);

  showRow(1);
  EXPECT_FALSE(player.isPlaying);
  // The second row is a sound, which has neither a fit nor a trim; the key for the in point is
  // refused as well.
  EXPECT_FALSE(editor.setFit(MediaFit::fill) || editor.trim.setIn(500_ms) ||
               editor.handle({QlmKey::keyI}, false));
  editor.player.togglePlay();
  EXPECT_FALSE(player.isMuted) << "a sound unmutes itself";
  editor.player.playbackDetached(player);
  EXPECT_FALSE(editor.player.isPlaying());
}

TEST_F(MediaEditor, ALibraryFileIsRetitledAndAddedOnce) {
  EXPECT_FALSE(editor.showLibrary(999));
  ASSERT_TRUE(editor.showLibrary(clip));
  EXPECT_EQ(editor.titleFieldText(), "stream");
  EXPECT_EQ(editor.fileChips->mid(0, 2), QStringList({"stream.mp4", "90p"}));
  // Trimmed, this is the present title, so there is nothing to commit.
  EXPECT_FALSE(editor.commitTitle(" stream ", clip));
  // The id says which file the text was typed for. If the editor shows another file, the title
  // must not land on it.
  EXPECT_FALSE(editor.commitTitle("Late", clip + 1));
  EXPECT_TRUE(editor.commitTitle(" Living water\n", clip));
  EXPECT_EQ(engine.call<pb::GetMediaRequest>("media: {}", clip).media().title(), "Living water");
  // Fit and replacement belong to a playlist item, and a library file has none.
  EXPECT_FALSE(editor.setFit(MediaFit::fill) || editor.replaceFile(picture("sunrise.png")));

  // No playlist is open yet, so there is a reason for refusing and adding fails.
  EXPECT_TRUE(editor.addToPlaylistRefusal());
  EXPECT_FALSE(editor.addToPlaylist());
  open("Sunday", {});
  EXPECT_EQ(editor.addToPlaylistTitle(), "Add to Sunday");
  EXPECT_TRUE(editor.addToPlaylist());
  ASSERT_TRUE(shows("Living water"));
  EXPECT_FALSE(editor.addToPlaylist());
}

TEST_F(MediaEditor, AnotherFileKeepsOnlyTheSettingsThatSuitIt) {
  const auto trimmed =
      message<MediaItemRef>("in_point_ns: 4 out_point_ns: 8 muted: true end: END_ACTION_LOOP");
  // The item is trimmed from 4 to 8. A picture keeps none of its settings and holds. An unknown
  // length or one of 8 keeps all. A length of 7 drops the out point, which lies beyond it, and a
  // length of 4 drops the in point too, as nothing would be left to play.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"kind: MEDIA_KIND_IMAGE", "end: END_ACTION_HOLD"},
      {"kind: MEDIA_KIND_VIDEO", trimmed.DebugString()},
      {"kind: MEDIA_KIND_VIDEO duration_ns: 8", trimmed.DebugString()},
      {"kind: MEDIA_KIND_VIDEO duration_ns: 7", "in_point_ns: 4 muted: true end: END_ACTION_LOOP"},
      {"kind: MEDIA_KIND_VIDEO duration_ns: 4", "muted: true end: END_ACTION_LOOP"}};
  for (const auto& [file, kept] : cases) {
    EXPECT_EQ(replacing(trimmed, 7, message<pb::MediaItem>(file)).DebugString(),
              message<MediaItemRef>("media: 7 " + kept).DebugString());
  }

  edit({clip});
  ASSERT_TRUE(editor.replaceFile(picture("sunrise.png")));
  EXPECT_TRUE(eventually([&] { return editor.isPicture(); }));
  EXPECT_EQ(undo(), "Replace file");
}

TEST(MediaTexts, RoundAtTheirEdges) {
  // Units step by 1000. One decimal is shown below 10, so 9960 bytes round to 10 KB without one.
  // At 999'500 the rounded value would be 1000 KB, so the next unit takes over; TB is the last
  // unit and simply grows.
  for (const auto& [bytes, text] :
       std::vector<std::pair<std::uint64_t, QString>>{{0, "0 bytes"},
                                                      {1, "1 byte"},
                                                      {1000, "1 KB"},
                                                      {1500, "1.5 KB"},
                                                      {9960, "10 KB"},
                                                      {10'400, "10 KB"},
                                                      {999'499, "999 KB"},
                                                      {999'500, "1 MB"},
                                                      {2'000'000'000'000'000, "2000 TB"}}) {
    EXPECT_EQ(MediaFileTexts::fileSize(bytes), text);
  }
  EXPECT_EQ(MediaTrim::tenths(5050_ms), "0:05.1");
  // One nanosecond below the half still rounds down. At the half the time becomes a full hour, so
  // the hours must be decided after rounding.
  EXPECT_EQ(MediaTrim::tenths(3'599'950_ms - 1), "59:59.9");
  EXPECT_EQ(MediaTrim::tenths(3'599'950_ms), "1:00:00.0");
  EXPECT_THAT(MediaTrim::ticks(7000_ms), ElementsAre(0, 2000_ms, 4000_ms, 6000_ms, 7000_ms));
  // The regular tick at 6 s is left out because it would crowd the one at the end, which is kept.
  EXPECT_THAT(MediaTrim::ticks(6500_ms), ElementsAre(0, 2000_ms, 4000_ms, 6500_ms));
  EXPECT_THAT(MediaTrim::ticks(600'000_ms), ElementsAre(0, 300'000_ms, 600'000_ms));
}

TEST(QuietPlayerModelTest, PlaysItsStretchAndScrubsOnlyWhilePaused) {
  StillPlayer player;
  QuietPlayerModel model;
  model.playbackAttached(player);
  QuietVideo shown{.media = 1, .inPointNs = 10'000_ms, .lengthNs = 75'000_ms};
  EXPECT_TRUE(model.show(shown));
  // 0.7 of 75 s is 52.5 s, and the readout cuts that to 0:52.
  model.scrub(0.7);
  shown.badge = "1:15";
  EXPECT_FALSE(model.show(shown));
  EXPECT_EQ(model.readout(), "0:52 / 1:15");

  model.togglePlay();
  // Ignored during playback, so the player stays at 62.5 s.
  model.scrub(0);
  EXPECT_EQ(player.timeNs, 62'500_ms);
  // The stretch ends at 85 s, so this playhead is just short of it and doesn't stop the model; the
  // reported end does.
  model.notePlayhead(84'990_ms);
  model.noteEnded();
  EXPECT_FALSE(player.isPlaying);
  model.togglePlay();
  EXPECT_EQ(player.timeNs, 10'000_ms) << "a file that ends just short of its length starts again too";

  model.loops = true;
  // Exactly the end of the stretch: with loops set, the model goes back to the in point and plays
  // on, which makes the fraction 0.
  model.notePlayhead(85'000_ms);
  EXPECT_TRUE(model.isPlaying() && player.isPlaying);
  EXPECT_EQ(model.fraction(), 0);
  EXPECT_TRUE(model.show(std::nullopt));
  EXPECT_FALSE(player.isPlaying);
}

}  // namespace
}  // namespace qlm
