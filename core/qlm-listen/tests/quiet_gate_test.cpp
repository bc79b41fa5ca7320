#include "core/qlm-listen/speech/quiet_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qlm_listen::speech {
namespace {

using transcribe::detector_window;

std::vector<float> level(float value) { return std::vector<float>(detector_window, value); }

// A window of a sine at the given RMS in dBFS.
std::vector<float> tone(double dbfs) {
  std::vector<float> window(detector_window);
  const double peak = std::pow(10.0, dbfs / 20.0) * std::sqrt(2.0);
  for (std::size_t k = 0; k < window.size(); ++k)
    window[k] = static_cast<float>(peak * std::sin(0.3 * static_cast<double>(k)));
  return window;
}

// Hears speech in a window whose first sample is above 0.1, and stays in speech for `hangover`
// windows after it, as a real model does. Records what it was given.
struct ModelLog final : transcribe::SpeechDetector {
  explicit ModelLog(std::string& log) : log(log) {}
  bool is_speech(std::span<const float> window) override {
    const bool loud = window.front() > 0.1F;
    left = loud ? hangover : (left > 0 ? left - 1 : 0);
    log += loud ? 'S' : (std::isnan(window.front()) ? 'n' : 'q');
    return loud || left > 0;
  }
  void reset() override {
    left = 0;
    log += 'R';
  }
  std::string& log;
  int hangover = 3;
  int left = 0;
};

TEST(QuietGate, TheLevelOfAWindowThatHoldsNoSpeech) {
  const struct {
    std::vector<float> window;
    bool quiet;
  } cases[] = {
      {level(0.0F), true},
      {tone(-70), true},
      {tone(-66), true},
      {tone(-64), false},
      {tone(-45), false},
      // One click in digital silence is not quiet.
      {[] {
         auto window = level(0.0F);
         window[300] = 0.1F;
         return window;
       }(),
       false},
      {[] {
         auto window = level(0.0F);
         window[7] = std::numeric_limits<float>::quiet_NaN();
         return window;
       }(),
       false},
  };
  for (const auto& entry : cases) EXPECT_EQ(too_quiet_for_speech(entry.window), entry.quiet);
}

TEST(QuietGate, TheModelSettlesOnQuietBeforeTheGateClosesAndHearsTheLastOfItWhenSpeechComes) {
  std::string log;
  QuietGate gate(std::make_unique<ModelLog>(log));
  for (int k = 0; k < 40; ++k) EXPECT_FALSE(gate.is_speech(level(0.0F)));
  EXPECT_EQ(log, std::string(quiet_windows_to_settle, 'q'));
  EXPECT_TRUE(gate.closed());

  // The first loud window: the last of the quiet it was spared, then the window itself.
  log.clear();
  for (std::size_t k = 0; k < quiet_windows_replayed + 1; ++k) EXPECT_FALSE(gate.is_speech(tone(-80)));
  EXPECT_EQ(log, "");
  EXPECT_TRUE(gate.is_speech(level(0.5F)));
  EXPECT_FALSE(gate.closed());
  EXPECT_EQ(log, std::string(quiet_windows_replayed, 'q') + "S");

  // The model's own end of speech is heard on quiet windows, which all reach it; then it settles
  // again before the gate closes.
  log.clear();
  std::string answers;
  for (int k = 0; k < 30; ++k) answers += gate.is_speech(level(0.0F)) ? 'S' : '-';
  EXPECT_EQ(answers, "SS" + std::string(28, '-'));
  EXPECT_EQ(log, std::string(2 + quiet_windows_to_settle, 'q'));
}

TEST(QuietGate, SoundAboveTheGateAndStrangeSamplesAlwaysReachTheModel) {
  std::string log;
  QuietGate gate(std::make_unique<ModelLog>(log));
  // A room at -50 dBFS is never spared.
  for (int k = 0; k < 40; ++k) EXPECT_FALSE(gate.is_speech(tone(-50)));
  EXPECT_EQ(log.size(), 40U);
  EXPECT_FALSE(gate.closed());

  // Four windows spared before the odd one.
  for (int k = 0; k < 20; ++k) static_cast<void>(gate.is_speech(level(0.0F)));
  ASSERT_TRUE(gate.closed());
  log.clear();
  auto odd = level(0.0F);
  odd[0] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(gate.is_speech(odd));
  EXPECT_EQ(log, std::string(4, 'q') + "n");
}

TEST(QuietGate, ResetOpensTheGateAndForgetsTheQuiet) {
  std::string log;
  QuietGate gate(std::make_unique<ModelLog>(log));
  for (int k = 0; k < 20; ++k) static_cast<void>(gate.is_speech(level(0.0F)));
  ASSERT_TRUE(gate.closed());
  log.clear();
  gate.reset();
  EXPECT_FALSE(gate.closed());
  // After a reset the model judges the quiet again, and a loud window finds nothing to prime with.
  EXPECT_TRUE(gate.is_speech(level(0.5F)));
  EXPECT_EQ(log, "RS");
}

}  // namespace
}  // namespace qlm_listen::speech
