// Turns transcript text into scripture suggestions: the scanner's references, each suggested at
// most once in 30 s; early ones from partial transcripts once the speaker has moved on; a book
// named at the end of one segment joined with the chapter words that open the next; follow-ups
// ("verse nineteen") read against the passage being heard; and a follow-up that narrows the
// chapter-only suggestion just before it.
//
// Not thread-safe: the owner keeps the one detector behind a mutex and holds it around every
// call. It keeps reference texts ("John 3") and never transcript text.
//
//   std::lock_guard lock(mutex);
//   for (const Detected& heard : detector.observe(segment_text, segment_start_ns)) publish(heard);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/qlm-listen/reference/scanner.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_listen::reference {

class ReferenceDetector {
 public:
  static constexpr std::uint64_t cool_down_ns = 30'000'000'000;
  static constexpr std::uint64_t follow_up_context_ns = 600'000'000'000;
  static constexpr std::uint64_t narrowing_window_ns = 15'000'000'000;
  static constexpr std::uint8_t follow_up_score = 80;

  // Over the verse counts of one installed translation; with none, nothing is ever detected.
  explicit ReferenceDetector(qlm_search::VerseCounts counts);

  void set_counts(qlm_search::VerseCounts counts);
  [[nodiscard]] const qlm_search::VerseCounts& counts() const { return counts_; }

  // One finished segment, `now` being its start in nanoseconds of the engine clock. Answers what
  // to suggest, in the order heard.
  [[nodiscard]] std::vector<Detected> observe(std::string_view text, std::uint64_t now);
  // The whole partial transcript so far.
  [[nodiscard]] std::vector<Detected> observe_partial(std::string_view text, std::uint64_t now);
  // A scripture passage went live; follow-ups read against it until a new reference is heard.
  void took_live(std::uint8_t book, std::uint16_t chapter);

 private:
  struct Spoken {
    std::uint64_t at = 0;
    std::uint16_t chapter = 0;
    std::uint8_t book = 0;
  };
  struct ChapterOnly {
    std::string text;
    std::uint64_t at = 0;
    std::uint16_t chapter = 0;
    std::uint8_t book = 0;
  };
  struct Passage {
    std::uint16_t chapter = 0;
    std::uint8_t book = 0;
  };
  struct PendingBook {
    bool uncued = false;
    std::uint8_t book = 0;
  };
  struct SeededHash {
    std::size_t seed = 0;
    std::size_t operator()(const std::string& text) const;
  };

  bool admit(const std::vector<RefCandidate>& candidates, std::uint64_t now);
  void purge(std::uint64_t now);
  std::optional<Detected> process(Detected detection, std::uint64_t now);
  [[nodiscard]] std::optional<Detected> joined(std::string_view text, const PendingBook& pending) const;
  [[nodiscard]] std::optional<PendingBook> pending_in(std::span<const Atom> atoms) const;
  std::vector<Detected> follow_ups(std::string_view text, std::span<const Atom> atoms, std::uint64_t now);

  qlm_search::VerseCounts counts_;
  std::optional<Spoken> last_spoken_;
  std::optional<ChapterOnly> chapter_only_;
  std::unordered_map<std::string, std::uint64_t, SeededHash> recent_;
  std::optional<Passage> taken_live_;
  std::optional<PendingBook> pending_book_;
};

}  // namespace qlm_listen::reference
