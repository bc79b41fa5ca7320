/*
 * Plays real sound files through an AudioSink and checks what comes out. The fixture opens output
 * 0 and publishes cues over and over, as an output would, while a condition is polled. Two tests
 * listen to the room through a recorder, and the last one takes the sound server away and brings
 * it back. They run in real time, so each waits for a state rather than for a fixed delay.
 */
#include "render/audio/audio_sink.h"

#include <gmock/gmock.h>

#include <QProcessEnvironment>
#include <optional>

#include "core/qlm-base/scope_guard.h"
#include "render/tests/made_up_frames.h"
#include "render/video/playhead.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/room_recorder.h"
#include "tests/support/process/child_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

namespace qlm {
namespace {

using namespace qlm_test;
using qlm_base::now_ns;

// Every resource id leads to the same file, which a test has to write before it publishes a cue.
class Sound : public testing::Test {
 protected:
  Sound() { sink.outputOpened(0, levels); }

  // Publishes the cues as an output would, until the condition holds.
  template <class Condition>
  bool playUntil(const std::vector<QlmVideoCue>& cues, Condition condition) {
    return wait_for([&] {
      sink.publish(0, cues, true);
      return condition();
    });
  }

  // Without a voice this is a default report, so a condition can read it at any time.
  VoiceReport voice() const {
    const auto reports = sink.voiceReports();
    return reports.empty() ? VoiceReport() : reports.front();
  }

  const TempDir folder;
  const std::filesystem::path file = folder / "sound.mp4";
  const std::shared_ptr<AudioLevelMailbox> levels = std::make_shared<AudioLevelMailbox>();
  // Declared last and so destroyed first, because its callback reads `file` and the folder must
  // still be there.
  AudioSink sink{[this](std::uint64_t) { return file; }};
};

TEST_F(Sound, IsHeardOnTimeLapAfterLap) {
  // A tone from 0.5 to 0.7 s, in a loop of one second, gives one onset a lap, due at 500 ms.
  make_video(file, {.colours = {"red"}, .sound = "between(t,0.5,0.7)*0.5*sin(2*PI*1000*t)"});
  const RoomRecorder room;
  // The recorder has to be listening before the cue's clock starts, or the first onsets could be
  // missed.
  ASSERT_TRUE(wait_for([&] { return room.isListening(); }));
  QlmVideoCue cue = playingFrom(1, 0, now_ns());
  cue.looping = 1;
  cue.out_point_ns = 1000 * ms;
  ASSERT_TRUE(playUntil({cue}, [&] { return room.onsetsNs().size() >= 4; }));

  // The median, because a busy machine may hold up the recorder itself now and then.
  std::vector<std::int64_t> errorsMs;
  for (const std::uint64_t ns : room.onsetsNs()) {
    // Where the cue stood when the onset was heard, less the 500 ms where the tone begins, is the
    // error.
    errorsMs.push_back(std::abs(Playhead::signedDrift(Playhead::targetPosition(cue, ns), 500 * ms)) / ms);
  }
  std::ranges::sort(errorsMs);
  EXPECT_LE(errorsMs[errorsMs.size() / 2], 60) << testing::PrintToString(errorsMs);
  RecordProperty("errors_ms", testing::PrintToString(errorsMs));
  EXPECT_NE(sink.outputDeviceName(), std::nullopt);
}

TEST_F(Sound, FollowsPausesRatesAndClears) {
  make_sound(file, 60);
  const RoomRecorder room;
  const auto isLoud = [&] { return room.isLoud() && std::ranges::max(levels->latest()) > 128; };
  // The room, the voice's report and the meter all have to agree.
  const auto isQuiet = [&] {
    return !room.isLoud() && !voice().playing && std::ranges::max(levels->latest()) < 128;
  };
  QlmVideoCue slow = playingFrom(1, 0, now_ns());
  slow.rate = 0.5;

  // A pause, a rate of one half and an empty list of cues. Each round first gets loud again, so
  // the silence that follows is the work of its own cues.
  for (const std::vector<QlmVideoCue>& silencing : {std::vector{pausedAt(1, 0)}, {slow}, {}}) {
    ASSERT_TRUE(playUntil({playingFrom(1, 20'000 * ms, now_ns())}, isLoud));
    // The sound began where the cue stood, not at the start of the file.
    EXPECT_GE(voice().positionNs, 20'000 * ms);
    ASSERT_TRUE(playUntil(silencing, isQuiet));
  }
  EXPECT_THAT(sink.voiceReports(), testing::IsEmpty());
}

TEST_F(Sound, KeepsTimeWithoutASoundServerAndReturnsWithIt) {
  const std::string usual = std::getenv("PULSE_SERVER");
  const std::filesystem::path socket = folder / "pulse.socket";
  // Nothing listens on this socket yet, so the sink starts without a server.
  setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), 1);
  std::optional<qlm_test::ChildProgram> server;
  // Runs before `server` and the fixture are destroyed. The sink stops first, while its server and
  // the changed variable are still in place.
  const qlm_base::ScopeGuard restore([&] {
    sink.stop();
    setenv("PULSE_SERVER", usual.c_str(), 1);
    server.reset();
  });

  make_sound(file, 120);
  const QlmVideoCue cue = playingFrom(1, 0, now_ns());
  const auto playsOn = [&](bool hasDevice) {
    // The first wait is for the device to come or go. Only then is `fromNs` taken, so the 300 ms
    // of progress belong to the new state.
    return playUntil({cue}, [&] { return sink.outputDeviceName().has_value() == hasDevice; }) &&
           playUntil({cue}, [&, fromNs = now_ns() - cue.as_of_ns] {
             return voice().positionNs > fromNs + 300 * ms;
           });
  };
  ASSERT_TRUE(playsOn(false));
  // Off the session bus, where the desktop's own server holds the name.
  server.emplace("env",
                 QStringList{"DBUS_SESSION_BUS_ADDRESS=disabled:", "pulseaudio", "-n", "--daemonize=no",
                             "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                             "module-native-protocol-unix auth-anonymous=1 socket=" + QString(socket.c_str()),
                             "-L", "module-null-sink norewinds=1"},
                 QProcessEnvironment::systemEnvironment().toStringList());
  // The same sink finds the server by itself, with no restart.
  ASSERT_TRUE(playsOn(true));
  // After the server dies the position must still move on, without a device.
  server->kill();
  EXPECT_TRUE(playsOn(false));
}

}  // namespace
}  // namespace qlm
