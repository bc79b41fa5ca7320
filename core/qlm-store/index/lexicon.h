// The writing side of the spelling lexicon: every word of the songs' text, with the number of songs
// that hold it and the keys by which a misspelling finds it. Used on the connection's thread.
// Failures throw StoreError.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/columns.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::lexicon {

// Gathers how the words' song counts move, so that a word shared by many songs is written once.
class Changes {
 public:
  Changes() = default;
  Changes(const Changes&) = delete;
  Changes& operator=(const Changes&) = delete;

  // Counts off the words of the song's stored text, if it has any.
  void forget_stored(Db& db, qlm_domain::SongId song);
  void learn(const SongText& text);
  // Joins the caller's transaction.
  void apply(Db& db);

 private:
  friend void rebuild(Db& db);

  struct Tally {
    std::int64_t songs = 0;
    // A text counts once, however often it repeats the word.
    std::size_t last_text = 0;
  };
  // Tokens are short, and a library's text holds about a million of them: FNV-1a costs a few
  // instructions a byte, where the standard hash costs several dozen a call.
  struct TokenHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view token) const noexcept {
      std::uint64_t hash = 14'695'981'039'346'656'037ULL;
      for (const char byte : token) hash = (hash ^ static_cast<unsigned char>(byte)) * 1'099'511'628'211ULL;
      return static_cast<std::size_t>(hash);
    }
  };

  void count(std::initializer_list<std::string_view> columns, std::int64_t step);
  void count_row(const Row& row, std::int64_t step);
  const std::vector<Tally*>& tallies_of(std::string_view token);

  std::map<std::string, Tally> by_word_;
  // A library repeats a few thousand tokens ("grace,") a million times, so each is read once.
  std::unordered_map<std::string, std::vector<Tally*>, TokenHash, std::equal_to<>> by_token_;
  std::size_t texts_ = 0;
};

// Makes the lexicon agree with the songs' text, in one transaction.
void rebuild(Db& db);

}  // namespace qlm_store::lexicon
