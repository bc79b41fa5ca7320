// Small documents as the store keeps them, and a library in a temporary folder to keep them in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qlm-store/index/docs.h"
#include "core/qlm-store/library/library.h"
#include "tests/support/temp_dir.h"

namespace qlm_test {

struct TempLibrary {
  TempDir dir;
  qlm_store::Library library = qlm_store::Library::open(dir / "root", dir / "installs");
  std::filesystem::path root = library.root();
  qlm_store::Db db = library.open_index();

  template <typename Document>
  auto save(const qlm_store::Stored<Document>& stored) {
    return qlm_store::Docs<Document>::upsert(root, db, stored);
  }

  // Puts a document's file in place behind the index's back, as a sync tool would.
  template <typename Document>
  std::filesystem::path drop_in(const qlm_store::Stored<Document>& stored) const {
    const auto path = qlm_store::relative_path(qlm_store::DocTraits<Document>::kind, stored.payload().id());
    return dir.write(root / path, qlm_store::encode_document(stored));
  }
};

inline void add_verse(pb::Song& song, const std::vector<std::string>& lines) {
  pb::LyricSection& section = *song.add_sections();
  section.set_id(song.sections_size());
  section.mutable_label()->mutable_verse()->set_number(song.sections_size());
  section.mutable_lines()->Add(lines.begin(), lines.end());
}

inline qlm_store::Stored<pb::SongDocument> stored_song(std::uint64_t id, const std::string& title,
                                                       const std::vector<std::string>& lines = {"La la"}) {
  pb::Song song;
  song.set_id(id);
  song.set_title(title);
  add_verse(song, lines);
  return qlm_store::stamped<pb::SongDocument>(std::move(song));
}

}  // namespace qlm_test
