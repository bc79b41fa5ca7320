// The verses of a few neighbouring chapters as one run of rows. Part of ScriptureDeckModel, which alone
// changes it; main thread only.
#pragma once

#include <deque>
#include <optional>

#include "models/scripture/scripture_values.h"
#include "platform/published.h"

namespace qlm {

enum class TapeEnd : std::uint8_t { front, back };

class VerseTape {
 public:
  // The most chapters that it holds.
  static constexpr std::size_t chapterWindow = 3;

  [[nodiscard]] const VerseRows& verses() const { return verses_(); }
  [[nodiscard]] int size() const { return static_cast<int>(verses().size()); }
  [[nodiscard]] bool isEmpty() const { return verses().empty(); }
  [[nodiscard]] bool isFull() const { return segments_.size() >= chapterWindow; }
  // Null for a position outside the tape.
  [[nodiscard]] const ScriptureVerseRow* at(int index) const;
  // The whole chapter that would come next at this end; none where the translation ends.
  [[nodiscard]] std::optional<pb::ScriptureRef> chapterBeyond(TapeEnd end) const;

  // Starts again from one chapter, marking the verses of the reading that was opened.
  void reset(const pb::GetPassageResponse& chapter, const pb::ScriptureRef& opened);
  void clear();
  // Adds a chapter, dropping the one at the other end from a full tape. Answers how far the rows
  // that were there have moved.
  int splice(TapeEnd end, const pb::GetPassageResponse& chapter, std::uint32_t book);

 private:
  struct Segment {
    Segment(const pb::GetPassageResponse& chapter, std::uint32_t book);

    VerseRows rows;
    std::optional<pb::ScriptureRef> previous;
    std::optional<pb::ScriptureRef> next;
  };

  void publish();

  std::deque<Segment> segments_;
  Published<VerseRows> verses_;
};

}  // namespace qlm
