// An opened library. Its root holds what belongs to the operator and travels with the folder; its
// per-install directory, named by the library's id, holds this computer's index, lock and cache.
// A cheap value that holds no lock and no connection: copy it to any thread. Failures throw StoreError.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/qlm-store/index/db.h"
#include "core/qlm-store/library/marker.h"

namespace qlm_store {

class ClipFrames;

// "Quillmere/libraries" under $XDG_DATA_HOME, which defaults to "~/.local/share". Creates nothing.
[[nodiscard]] std::filesystem::path install_base();

class Library {
 public:
  // Creates whatever is missing of the root's folders, its marker and the per-install directory.
  [[nodiscard]] static Library open(const std::filesystem::path& root,
                                    const std::filesystem::path& install_base);

  // As the caller gave it.
  [[nodiscard]] const std::filesystem::path& root() const { return root_; }
  [[nodiscard]] const std::filesystem::path& install_dir() const { return install_dir_; }
  [[nodiscard]] LibraryId id() const { return id_; }
  [[nodiscard]] std::filesystem::path subdirectory(std::string_view name) const { return root_ / name; }
  [[nodiscard]] std::filesystem::path cache_dir() const { return install_dir_ / "cache"; }

  // The source of video stills for thumbnails; null until one is given.
  [[nodiscard]] const std::shared_ptr<ClipFrames>& clip_frames() const { return clip_frames_; }
  [[nodiscard]] Library with_clip_frames(std::shared_ptr<ClipFrames> provider) const;

  // A new connection, after bringing the hot folders and any unread columns up to date. The first
  // connection to a library is made this way.
  [[nodiscard]] Db open_index() const;
  // A further connection, for background work.
  [[nodiscard]] Db connect() const;

  // Makes a copied root a library of its own, with a new id and an empty per-install directory.
  [[nodiscard]] Library mint_new_identity() const;

 private:
  Library(std::filesystem::path root, std::filesystem::path install_dir, LibraryId id);

  std::filesystem::path root_;
  std::filesystem::path install_dir_;
  LibraryId id_;
  std::shared_ptr<ClipFrames> clip_frames_;
};

}  // namespace qlm_store
