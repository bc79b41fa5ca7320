// Finds spoken scripture references in one stretch of transcript: a book name, said exactly,
// abbreviated, numbered, misheard or mangled, then the chapter and verse words after it.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-listen/reference/lexicon.h"
#include "core/qlm-listen/reference/locator.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_listen::reference {

// One reference heard.
struct Detected {
  // One, or two when a run of digits split two ways; never empty. Read the first.
  std::vector<RefCandidate> candidates;
  // The words that raised it, exactly as transcribed; empty when they could not be cut out.
  std::string heard;
  // The text of the chapter-only suggestion that this one narrows ("John 3").
  std::optional<std::string> narrows_text;
  bool low_confidence = false;
  // "verse nineteen" read against the passage already being heard.
  bool follow_up = false;

  bool operator==(const Detected&) const = default;
};

struct ScanResult {
  // With the atom index just past each.
  std::vector<std::pair<Detected, std::size_t>> detections;
  // Something book-like was heard, whether or not a reference followed it.
  bool book_named = false;
};

[[nodiscard]] ScanResult scan_to(std::string_view text, std::span<const Atom> atoms,
                                 const qlm_search::VerseCounts& counts);
struct Scan {
  std::vector<Detected> detections;
  bool book_named = false;
};
[[nodiscard]] Scan scan(std::string_view text, std::span<const Atom> atoms,
                        const qlm_search::VerseCounts& counts);
// Tokenizes, compiles and scans.
[[nodiscard]] std::vector<Detected> detect(std::string_view text, const qlm_search::VerseCounts& counts);

// "chapter", "turn to", "open to" or "book of" right before atom `at`.
[[nodiscard]] bool cue_before(std::span<const Atom> atoms, std::size_t at);

}  // namespace qlm_listen::reference
