// Writing a song in the real program.
#include <gmock/gmock.h>

#include <csignal>

#include "tests/support/app/running_program.h"
#include "tests/support/engine/song_files.h"

namespace qlm_test {
namespace {

using namespace std::chrono_literals;

TEST(SongEditing, WordsOutliveAKillThreeSecondsAfterTheLastKey) {
  constexpr QPoint editorModeTab{153, 24}, consoleModeTab{72, 24};
  TestCore home{TestCore::Start::closed};
  {
    RunningProgram program(home);
    program.waitForWindow();
    ASSERT_TRUE(eventually([&] { return program.hasKeyboard(); }));
    program.click(editorModeTab);
    ASSERT_TRUE(eventually([&] {
      const QImage shot = program.screenshot();
      return qGray(shot.pixel(editorModeTab)) > qGray(shot.pixel(consoleModeTab));
    }));
    program.type("Doxology");
    program.press("Return");
    ASSERT_TRUE(eventually([&] { return is_song_on_disk(home, "Doxology"); }));
    program.type("Praise God from whom");
    EXPECT_TRUE(eventually([&] { return is_song_on_disk(home, "Praise God from whom"); }, 3s));
    program.signal(SIGKILL);
    EXPECT_FALSE(program.waitForExit());
  }

  home.open();
  const auto listed = home.call<pb::ListSongsRequest>();
  ASSERT_EQ(listed.songs_size(), 1);
  const auto song = home.call<pb::GetSongRequest>("song: {}", listed.songs(0).song()).song();
  ASSERT_EQ(song.sections_size(), 1);
  EXPECT_THAT(song.sections(0).lines(), testing::ElementsAre("Praise God from whom"));
}

}  // namespace
}  // namespace qlm_test
