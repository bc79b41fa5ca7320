/*
 * Builds rows from engine messages written as text and checks the status word, whether the row can
 * play, and its name and detail. No engine runs here, because a row is made from its message
 * alone.
 */
#include "models/media/media_row.h"

#include <gtest/gtest.h>

#include "tests/support/engine/message_text.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

// The rest is pasted in as further fields, so a case spells out just what it needs.
MediaRow rowOf(std::string_view kind, std::string_view status, std::string_view rest) {
  return MediaRow(
      qlm_test::message<pb::MediaItem>("kind: MEDIA_KIND_{} status: MEDIA_STATUS_{} {}", kind, status, rest));
}

TEST(MediaRow, ShowsTheOneWordThatMattersMost) {
  constexpr auto cantPlay = "playability { state: STATE_CANT_PLAY }";
  constexpr auto converting = "optimize { state: STATE_OPTIMIZING purpose: PURPOSE_CONVERT progress: 0.426 }";
  // A missing file outranks a conversion under way, and that outranks the playability. Progress is
  // cut and not rounded, so 0.426 reads 42%. A verdict that can't apply to a picture, or that was
  // cleared, shows no word.
  const std::tuple<MediaRow, const char*, bool> cases[] = {
      {rowOf("VIDEO", "MISSING", converting), "Missing", false},
      {rowOf("VIDEO", "OK", converting), "Converting 42%", true},
      {rowOf("VIDEO", "OK", cantPlay), "Can't play", false},
      {rowOf("IMAGE", "OK", cantPlay), "", true},
      {rowOf("VIDEO", "OK", "playability { state: STATE_CANT_PLAY cant_play_cleared: true }"), "", true},
      {rowOf("VIDEO", "OK", "playability { state: STATE_MAY_STUTTER }"), "May stutter", true},
      {rowOf("VIDEO", "OK", "playability { state: STATE_CHECKING }"), "Checking", false}};
  for (const auto& [row, word, isPlayable] : cases) {
    EXPECT_EQ(row.statusText, word);
    EXPECT_EQ(row.isPlayable(), isPlayable) << word;
  }
}

TEST(MediaRow, NamesTheFileAndGivesItsSizeAndLength) {
  const MediaRow row = rowOf("VIDEO", "OK",
                             "ref { path_hint: 'media/clip.mov' } dimensions { width: 1920 height: 1080 } "
                             "duration_ns: 3725000000000");
  EXPECT_EQ(row.name, "clip.mov");
  // 3725 s are one hour, two minutes and five seconds.
  EXPECT_EQ(row.detail, "1920×1080 · 1:02:05");
}

}  // namespace
}  // namespace qlm
