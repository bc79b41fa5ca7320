// The writing side of the spelling lexicon: every word of the songs' text, with the number of songs
// that hold it and the keys by which a misspelling finds it. Used on the connection's thread.
// Failures throw StoreError.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/qlm-domain/id.h"
#include "core/qlm-store/index/columns.h"
#include "core/qlm-store/index/db.h"

namespace qlm_store::lexicon {

// Gathers how the words' song counts move, so that a word shared by many songs is written once.
class Changes {
 public:
  // Counts off the words of the song's stored text, if it has any.
  void forget_stored(Db& db, qlm_domain::SongId song);
  void learn(const SongText& text);
  // Joins the caller's transaction.
  void apply(Db& db);

 private:
  std::unordered_map<std::string, std::int64_t> by_word_;
};

// Makes the lexicon agree with the songs' text, in one transaction.
void rebuild(Db& db);

}  // namespace qlm_store::lexicon
