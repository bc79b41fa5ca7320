/*
 * Tests the rules of sound with made-up cues and samples, so that no sound device is needed. They
 * cover which output's cue a medium follows, whether a voice plays, resyncs or pauses, how frames
 * map to media time, and how samples become the levels of the bars. Times are in nanoseconds, and
 * `ms` scales them.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "render/audio/audio_clock.h"
#include "render/audio/audio_gate.h"
#include "render/audio/audio_level_meter.h"
#include "render/tests/made_up_frames.h"

namespace qlm {
namespace {

using namespace qlm_test;

// One channel at 48,000 frames a second, starting at phase zero.
std::vector<float> sine(double hertz, float amplitude, int frames) {
  std::vector<float> samples(frames);
  for (int frame = 0; frame < frames; ++frame)
    samples[frame] = amplitude * std::sin(2 * std::numbers::pi * hertz * frame / 48'000);
  return samples;
}

// Slot 0 has its audio off, so it neither owns medium 7 nor makes it a duplicate. Medium 9 is in
// slots 2 and 1, both on, so slot 1 owns it and it counts as duplicated. Of the two cues for 7
// within slot 2 the later one holds, and 8 has no owner.
TEST(AudioGate, AMediumSoundsFromTheLowestSlotWithAudioOn) {
  const AudioGate::OutputAudio outputs[] = {{2, true, {pausedAt(7, 1), pausedAt(9, 2), pausedAt(7, 3)}},
                                            {1, true, {pausedAt(9, 4)}},
                                            {0, false, {pausedAt(7, 5), pausedAt(8, 6)}}};
  const auto owners = AudioGate::owners(outputs);
  const auto summary = [&](std::uint64_t id) {
    return std::tuple<int, int, bool>(owners.at(id).slot, owners.at(id).cue.target_position_ns,
                                      owners.at(id).isDuplicated);
  };
  EXPECT_EQ(owners.size(), 2U);
  EXPECT_EQ(summary(7), std::tuple(2, 3, false));
  EXPECT_EQ(summary(9), std::tuple(1, 4, true));
}

TEST(AudioGate, DecidesByRateVolumeAndDrift) {
  const auto decision = [](float rate, float volume, std::optional<std::uint64_t> heardNs) {
    QlmVideoCue cue = playingFrom(1, 20 * ms);
    cue.rate = rate;
    cue.volume = volume;
    cue.looping = 1;
    cue.out_point_ns = 10'000 * ms;
    return AudioGate::decide(cue, heardNs.transform([](std::uint64_t ns) {
             return AudioGate::Rendered{ns, 0};
           }))
        .text();
  };
  // Heard at 80 ms against a target of 20 ms is a drift of 60 ms, the most that plays on. One
  // nanosecond more resyncs, and a volume above 1 is cut to 1.
  EXPECT_EQ(decision(1, 0.8F, 80 * ms), "play(gain: 0.8)");
  EXPECT_EQ(decision(1, 1.5, 80 * ms + 1), "resync(gain: 1.0)");
  // A rate of 0 plays as 1 does and a NaN volume is silence. From 9990 ms to 20 ms is only 30 ms
  // across the seam of the loop.
  EXPECT_EQ(decision(0, NAN, 9990 * ms), "play(gain: 0.0)");
  EXPECT_EQ(decision(1, 1, std::nullopt), "resync(gain: 1.0)");
  // Other rates pause, even with no drift at all.
  EXPECT_EQ(decision(0.5, 1, 20 * ms), "pause");
  EXPECT_EQ(decision(NAN, 1, 20 * ms), "pause");
}

// An output aims its frames at the refresh they will reach, which may be some way ahead of the sound
// that is being heard.
TEST(AudioGate, MeetsACueThatTellsOfALaterMomentAtThatMoment) {
  const auto drift = [](const QlmVideoCue& cue, std::uint64_t ptsNs, std::uint64_t heardAtNs) {
    return AudioGate::driftNs(cue, {ptsNs, heardAtNs}) / static_cast<std::int64_t>(ms);
  };
  // The cue stands at 1000 ms at the moment 500 ms. At 450 it therefore stood at 950, so sound at
  // 900 is 50 behind; at 570 it stands at 1070, so 1090 is 20 ahead.
  QlmVideoCue cue = playingFrom(1, 1000 * ms, 500 * ms);
  EXPECT_EQ(drift(cue, 950 * ms, 450 * ms), 0);
  EXPECT_EQ(drift(cue, 900 * ms, 450 * ms), -50);
  EXPECT_EQ(drift(cue, 1090 * ms, 570 * ms), 20) << "after it";

  cue.target_position_ns = 20 * ms;
  cue.looping = 1;
  cue.out_point_ns = 2000 * ms;
  EXPECT_EQ(drift(cue, 1990 * ms, 470 * ms), 0) << "across the seam";
  // At 420 ms the cue stands 60 ms before the seam, at 1940 ms. Sound at 1900 is 40 behind, which
  // is near enough to play.
  EXPECT_EQ(AudioGate::decide(cue, AudioGate::Rendered{1900 * ms, 420 * ms}).kind,
            AudioGate::VoiceDecision::Kind::play);
}

TEST(AudioClock, MapsFramesToMediaTimeAcrossALoop) {
  AudioClock clock;
  EXPECT_EQ(clock.mediaPosition(0), std::nullopt);
  clock.scheduled(10'000 * ms, 0, 48'000);
  clock.scheduled(2000 * ms, 48'000, 48'000);
  // A frame before the first scheduled one gets the start of the first stretch.
  EXPECT_EQ(clock.mediaPosition(-100), 10'000 * ms);
  EXPECT_EQ(clock.mediaPosition(47'999), 10'999'979'166U);
  EXPECT_EQ(clock.mediaPosition(48'000), 2000 * ms);
  // The newest stretch survives the pruning: 96,000 frames past its start are two seconds past
  // 2000 ms.
  clock.prune(500'000);
  EXPECT_EQ(clock.mediaPosition(144'000), 4000 * ms);
}

TEST(AudioLevels, ASineLightsItsOwnBandAtItsOwnLevel) {
  // Bin 44, in band 24, whose tilt is 0.16 dB; a tenth of full scale is 20 dB down.
  const std::vector<float> tone = sine(44 * 48'000.0 / 2048, 0.1F, 3072);
  AudioLevelMeter meter(48'000);
  meter.append(std::span(tone).first(2047), 1, 0);
  // One frame short of the 2048 that an analysis takes.
  EXPECT_EQ(meter.levels(1024, 1), std::nullopt);
  meter.append(std::span(tone).subspan(2047), 1, 2047);

  const AudioLevels levels = meter.levels(1024, 1).value();
  // Levels spread 60 dB over 0 to 1, so a tone 20 dB down stands at about 0.669. A volume of 0.1
  // takes off another 20 dB, a third of the scale.
  EXPECT_NEAR(levels[24], (60 - 20 + 0.163) / 60, 0.001);
  EXPECT_EQ(levels[10], 0);
  EXPECT_NEAR(meter.levels(2048 + 2048, 0.1F).value()[24], levels[24] - 1.0 / 3, 0.001);
  EXPECT_EQ(meter.levels(2048 + 2049, 1), std::nullopt);
  meter.prune(2500);
  EXPECT_EQ(meter.levels(2047, 1), std::nullopt);
}

TEST(AudioLevels, RiseQuicklyFallSlowlyAndReachTheReaderWhole) {
  AudioLevelSmoother smoother;
  smoother.levels[1] = 1;
  smoother.levels[2] = 0.002F;
  // In 25 ms a rising level covers 1 - 1/e of its way, while a falling one keeps 0.931. What would
  // be left of 0.002 is cut to zero.
  smoother.step({1}, 0.025);
  EXPECT_NEAR(smoother.levels[0], 0.632, 0.001);
  EXPECT_NEAR(smoother.levels[1], 0.931, 0.001);
  EXPECT_EQ(smoother.levels[2], 0);

  AudioLevelMailbox mailbox;
  mailbox.write({1, 1, 1, 1});
  mailbox.write({0.5, 1.7F, -0.2F, NAN});
  // The second write replaces the first entirely. Half rounds up to 128, 1.7 is cut to 255, and
  // the negative level and the NaN become 0. Reading does not use the levels up.
  EXPECT_EQ(mailbox.latest(), (AudioLevelBytes{128, 255}));
  EXPECT_EQ(mailbox.latest(), (AudioLevelBytes{128, 255}));
}

}  // namespace
}  // namespace qlm
