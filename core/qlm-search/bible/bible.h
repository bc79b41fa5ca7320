// One open translation file, and the shelf of them. Every failure is a BibleError.
// Not thread-safe: the engine keeps its one BibleSet behind a lock and uses each Bible under it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/sqlite/connection.h"
#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-search/bible/bible_error.h"
#include "core/qlm-search/bible/translation.h"

namespace qlm_search {

inline constexpr std::string_view bible_extension = ".qlmbible";
// Version 1 has no search index and otherwise reads the same.
inline constexpr std::uint32_t bible_format_version = 2;

struct BookName {
  std::uint8_t book = 0;
  std::string name;
};

struct VerseHit {
  qlm_domain::VerseKey key;
  std::string book_name;
  std::string text;
};

// A copy of a translation's chapter table, which any thread may read.
struct VerseCounts {
  std::string translation;
  std::map<std::pair<std::uint8_t, std::uint16_t>, std::uint16_t> counts;

  [[nodiscard]] std::optional<std::uint16_t> verse_count(std::uint8_t book, std::uint16_t chapter) const;
};

// One row of the search index.
struct IndexedWord {
  std::int64_t verses = 0;
  std::string postings;
};

class Bible {
 public:
  [[nodiscard]] static Bible open(const std::filesystem::path& path);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] const Translation& translation() const { return translation_; }

  // A range that runs past the chapter's end is cut to it.
  [[nodiscard]] qlm_domain::Passage get_passage(const qlm_domain::ScriptureRef& reference) const;
  [[nodiscard]] std::uint16_t verse_count(std::uint8_t book, std::uint16_t chapter) const;
  [[nodiscard]] VerseCounts verse_counts() const;
  // The whole of the next or previous chapter that this file holds, in whichever book.
  [[nodiscard]] std::optional<qlm_domain::ScriptureRef> adjacent_chapter(std::uint8_t book,
                                                                         std::uint16_t chapter,
                                                                         bool forward) const;
  [[nodiscard]] std::vector<BookName> books() const;
  [[nodiscard]] std::string book_name(std::uint8_t book) const;
  // One hit for each key, in the keys' order.
  [[nodiscard]] std::vector<VerseHit> verses_at(std::span<const qlm_domain::VerseKey> keys) const;

  // What the word search reads. `visit_verses` skips a key without a verse and keeps no order.
  [[nodiscard]] bool has_index() const;
  [[nodiscard]] std::optional<IndexedWord> indexed_word(std::string_view word) const;
  void visit_verses(std::span<const qlm_domain::VerseKey> keys,
                    const std::function<void(std::uint32_t key, std::string_view text)>& visit) const;

 private:
  Bible(std::filesystem::path path, Translation translation, qlm_base::sqlite::Connection connection);

  std::filesystem::path path_;
  Translation translation_;
  // Read-only; mutable for its statement cache.
  mutable qlm_base::sqlite::Connection connection_;
};

class BibleSet {
 public:
  struct Failure {
    std::filesystem::path path;
    BibleError error;
  };

  // Opens every translation in the folder. A file that does not open is listed in failures().
  [[nodiscard]] static BibleSet load_dir(const std::filesystem::path& folder,
                                         std::function<std::string()> today = utc_today);

  // Null when there is no such translation; `require` throws instead.
  [[nodiscard]] const Bible* get(std::string_view code) const;
  [[nodiscard]] const Bible& require(std::string_view code) const;
  // In code order.
  [[nodiscard]] std::vector<const Translation*> list_translations() const;
  [[nodiscard]] const std::vector<Failure>& failures() const { return failures_; }
  bool close(std::string_view code);

  // Refuses a translation whose licence asked for a fresh copy before today.
  [[nodiscard]] qlm_domain::Passage get_passage(const qlm_domain::ScriptureRef& reference) const;
  [[nodiscard]] std::optional<qlm_domain::ScriptureRef> chapter_after(
      const qlm_domain::ScriptureRef& reference) const;
  [[nodiscard]] std::optional<qlm_domain::ScriptureRef> chapter_before(
      const qlm_domain::ScriptureRef& reference) const;

 private:
  std::map<std::string, Bible, std::less<>> by_code_;
  std::vector<Failure> failures_;
  std::function<std::string()> today_ = utc_today;
};

}  // namespace qlm_search
