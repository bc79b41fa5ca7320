// Cuts a continuous 16 kHz stream into stretches of speech with a voice-activity detector, has a
// recogniser turn each into words, and hands out finished transcript segments with their times.
// Short stretches (up to 8 s) are recognised whole; longer speech in overlapping windows, each cut
// at the widest pause in its middle, so text keeps coming while someone talks on.
//
// Owned and fed by one thread, which lends it the two models for its life.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-listen/transcribe/models.h"

namespace qlm_listen::transcribe {

struct Word {
  std::string text;
  // Absolute sample positions.
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

struct Segment {
  std::string text;
  std::uint64_t start_ns = 0;
  std::uint64_t end_ns = 0;
};

struct SegmenterSizes {
  std::size_t lead_in = 10400;
  std::size_t hangover = 4800;
  std::size_t longest_whole = 128000;
  std::size_t window_span = 128000;
  std::size_t hop = 64000;
};

class Segmenter {
 public:
  Segmenter(SpeechDetector& detector, Recognizer& recognizer, SegmenterSizes sizes);

  // Feeds samples; appends every segment finished on the way.
  void push(std::span<const float> samples, std::vector<Segment>& out);
  // Ends the open segment, if any, where the detector stands.
  void finish(std::vector<Segment>& out);
  // After `finish`: moves past `dropped` samples the owner could not keep.
  void skip(std::uint64_t dropped);

  // The words of the buffered samples in [from, to).
  [[nodiscard]] std::vector<Word> recognize(std::uint64_t from, std::uint64_t to);

  [[nodiscard]] std::uint64_t fed() const { return fed_; }
  [[nodiscard]] std::size_t buffered() const { return buffer_.size() - head_; }

 private:
  enum class State : std::uint8_t { idle, voiced, windowed };

  void window(std::vector<Segment>& out);
  static void emit(const std::vector<Word>& words, std::uint64_t from, std::uint64_t to, std::vector<Segment>& out);
  // Drops the buffered samples before `position`.
  void drop_before(std::uint64_t position);
  // The position just past the last buffered sample.
  [[nodiscard]] std::uint64_t buffered_end() const { return base_ + buffered(); }

  SpeechDetector& detector_;
  Recognizer& recognizer_;
  SegmenterSizes sizes_;
  State state_ = State::idle;
  std::uint64_t start_ = 0;
  std::uint64_t emitted_ = 0;
  // The buffered samples are those from `head_` on, the first of them at position `base_`. Dropped
  // samples stay in front until they outnumber the buffered ones, so that a quiet room, which drops
  // a window for each window it judges, does not move the whole lead-in every time.
  std::vector<float> buffer_;
  std::size_t head_ = 0;
  std::uint64_t base_ = 0;
  std::uint64_t fed_ = 0;
  std::size_t silence_ = 0;
};

// Token times in seconds to a sample position, saturating: negative or NaN gives 0.
[[nodiscard]] std::uint64_t position_of(float seconds);

}  // namespace qlm_listen::transcribe
