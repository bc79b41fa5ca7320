/*
 * Cuts a stream of samples into segments of recognised text with start and end times. Samples are
 * buffered and judged one detector window at a time; speech opens a segment, and enough silence
 * closes it. A short utterance is recognised whole, while a long one is recognised in overlapping
 * windows, each cut at a pause between words. All positions count samples from the start of the
 * stream: `base_` is the oldest sample kept, `head_` its index in the buffer, and `fed_` the end
 * of what the detector has judged.
 */
#include "core/qlm-listen/transcribe/segmenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/qlm-base/saturating.h"
#include "core/qlm-listen/listener/contracts.h"

namespace qlm_listen::transcribe {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// The range is half-open, so a word starting exactly at a cut goes to the later segment and is not
// repeated.
std::string joined(const std::vector<Word>& words, std::uint64_t from, std::uint64_t to) {
  std::string text;
  for (const auto& word : words) {
    if (word.start < from || word.start >= to) continue;
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return text;
}

// The larger of two times, a NaN among them ignored.
float later(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

}  // namespace

std::uint64_t position_of(float seconds) {
  const double samples = static_cast<double>(seconds) * static_cast<double>(sample_rate);
  // Written as a negation so that NaN, like zero and negative times, gives 0. The next test keeps
  // the cast in range. At 16 kHz, 0.5 s gives 8000.
  if (!(samples > 0.0)) return 0;
  if (samples >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(samples);
}

// Keeps references to both models, so they must outlive the segmenter.
Segmenter::Segmenter(SpeechDetector& detector, Recognizer& recognizer, SegmenterSizes sizes)
    : detector_(detector), recognizer_(recognizer), sizes_(sizes) {}

void Segmenter::push(std::span<const float> samples, std::vector<Segment>& out) {
  buffer_.insert(buffer_.end(), samples.begin(), samples.end());
  // Samples short of a full window stay buffered until a later push completes it.
  while (fed_ + detector_window <= buffered_end()) {
    const auto offset = head_ + static_cast<std::size_t>(fed_ - base_);
    const bool speech = detector_.is_speech(std::span(buffer_).subspan(offset, detector_window));
    fed_ += detector_window;
    const std::uint64_t window_start = fed_ - detector_window;
    const std::uint64_t lead_start = qlm_base::saturating_sub(window_start, sizes_.lead_in);

    bool ended = false;
    if (speech) {
      silence_ = 0;
      if (state_ == State::idle) {
        state_ = State::voiced;
        // Reaches back by the lead-in so the onset of the first word is not clipped, but not past
        // audio already dropped.
        start_ = std::max(base_, lead_start);
        continue;
      }
    } else {
      silence_ += detector_window;
      if (state_ == State::idle) {
        // While idle, only the lead-in before this window is kept, which bounds the buffer during
        // long silence.
        drop_before(lead_start);
        continue;
      }
      ended = silence_ >= sizes_.hangover;
    }

    if (state_ == State::voiced) {
      if (ended) {
        finish(out);
      } else if (fed_ - start_ >= sizes_.longest_whole) {
        state_ = State::windowed;
        // Nothing has been emitted yet, so the first window's text begins at the segment's own
        // start.
        emitted_ = start_;
        window(out);
      }
    } else if (ended) {
      finish(out);
    } else {
      window(out);
    }
  }
}

void Segmenter::window(std::vector<Segment>& out) {
  if (fed_ - start_ < sizes_.window_span) return;
  const std::vector<Word> words = recognize(start_, start_ + sizes_.window_span);
  const std::uint64_t next = start_ + sizes_.hop;
  const std::uint64_t overlap = sizes_.window_span - sizes_.hop;
  // With the default sizes and a start of 0, `next` is 64000 and the overlap 64000. The cut may
  // then fall between 70400 and 108800, and is 96000 if no gap between words lies there.
  const std::uint64_t low = next + overlap / 10;
  const std::uint64_t high = next + 7 * overlap / 10;

  std::uint64_t cut = next + overlap / 2;
  std::optional<std::uint64_t> widest;
  for (std::size_t k = 1; k < words.size(); ++k) {
    const std::uint64_t before = words[k - 1].end;
    const std::uint64_t after = words[k].start;
    const std::uint64_t middle = (before + after) / 2;
    if (middle < low || middle > high) continue;
    const std::uint64_t width = qlm_base::saturating_sub(after, before);
    // The widest gap wins, and the later one on a tie. Words that touch or overlap have width 0
    // but still count, so the cut prefers a word boundary to the fixed midpoint.
    if (!widest || width >= *widest) {
      widest = width;
      cut = middle;
    }
  }
  emit(words, emitted_, cut, out);
  // The next window starts before the cut, so words near it are heard again with more context;
  // `emitted_` keeps those already sent from being repeated.
  start_ = next;
  emitted_ = cut;
  drop_before(next);
}

void Segmenter::finish(std::vector<Segment>& out) {
  // The end includes the silence that closed the segment.
  const std::uint64_t end = fed_;
  if (state_ == State::voiced) {
    const std::vector<Word> words = recognize(start_, end);
    std::string text = joined(words, 0, std::numeric_limits<std::uint64_t>::max());
    if (!text.empty()) {
      out.push_back({std::move(text), qlm_base::saturating_mul(start_, ns_per_sample),
                     qlm_base::saturating_mul(end, ns_per_sample)});
    }
  } else if (state_ == State::windowed) {
    emit(recognize(start_, end), emitted_, end, out);
  }
  state_ = State::idle;
  // Keeps a lead-in of audio so that speech starting right after this segment can still reach
  // back.
  drop_before(qlm_base::saturating_sub(end, sizes_.lead_in));
}

void Segmenter::skip(std::uint64_t dropped) {
  // Counts the lost samples as passed, so later times stay true to the stream. A partial window
  // left before the gap is discarded with the buffer.
  base_ = buffered_end() + dropped;
  fed_ = base_;
  buffer_.clear();
  head_ = 0;
  silence_ = 0;
}

std::vector<Word> Segmenter::recognize(std::uint64_t from, std::uint64_t to) {
  const std::uint64_t first = std::max(from, base_);
  const std::uint64_t last = std::min(to, buffered_end());
  std::vector<Word> words;
  // With nothing buffered in the range the recogniser is not called.
  if (first >= last) return words;
  const auto tokens = recognizer_.recognize(
      std::span(buffer_).subspan(head_ + static_cast<std::size_t>(first - base_), static_cast<std::size_t>(last - first)));

  // Set by a token of white space only, so that the next token starts a new word even without a
  // leading space: " a", " ", "b" gives two words, while " he", "ard" gives one.
  bool boundary = false;
  for (const auto& token : tokens) {
    const std::string_view text = trimmed(token.text);
    if (text.empty()) {
      if (!token.text.empty()) boundary = true;
      continue;
    }
    const std::uint64_t start = qlm_base::saturating_add(from, position_of(later(token.start, 0.0F)));
    // An end before its start is raised to the start, and NaN or negative times fall back to the
    // range's beginning.
    const std::uint64_t end =
        qlm_base::saturating_add(from, position_of(later(later(token.end, token.start), 0.0F)));
    if (token.text.front() == ' ') {
      // A new word; the boundary mark stays as it was.
      words.push_back({std::string(text), start, end});
      continue;
    }
    if (!words.empty() && !boundary) {
      words.back().text += text;
      words.back().end = end;
      continue;
    }
    boundary = false;
    words.push_back({std::string(text), start, end});
  }
  return words;
}

void Segmenter::emit(const std::vector<Word>& words, std::uint64_t from, std::uint64_t to, std::vector<Segment>& out) {
  std::string text = joined(words, from, to);
  if (text.empty()) return;
  // The times are the range's bounds, not those of the words, so successive windows of one
  // utterance meet without a gap.
  out.push_back({std::move(text), qlm_base::saturating_mul(from, ns_per_sample),
                 qlm_base::saturating_mul(to, ns_per_sample)});
}

void Segmenter::drop_before(std::uint64_t position) {
  if (position <= base_) return;
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(position - base_, buffered()));
  // Both move together, so a stream position still maps to the right buffer index.
  head_ += count;
  base_ += count;
  // Erasing waits until the dropped part is at least as long as the kept part, so the cost of
  // moving samples stays in proportion to the audio passed through.
  if (head_ >= buffered()) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

}  // namespace qlm_listen::transcribe
