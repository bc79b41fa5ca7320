/*
 * Finds or creates a library's folders and opens connections to its index. The marker in the root
 * supplies the id, and the id names the per-install directory under the given base, so the marker
 * has to be settled before that directory can be located. Methods that change a library return
 * another value and leave the one they were called on as it was.
 */
#include "core/qlm-store/library/library.h"

#include <cstdlib>
#include <utility>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-store/hot_folders/reconcile.h"
#include "core/qlm-store/index/index_writer.h"

namespace qlm_store {
namespace {

namespace fs = std::filesystem;

constexpr mode_t shared_folder = 0777;
constexpr mode_t private_folder = 0700;

void create_dir(const fs::path& path, mode_t mode = shared_folder) {
  in_context("create " + qlm_base::display(path), [&] { qlm_base::make_directories(path, mode); });
}

fs::path path_in_environment(const char* variable) {
  const char* value = std::getenv(variable);
  // `getenv` gives null for an unset variable, from which a path cannot be built. The empty path
  // used instead is not absolute, so an unset XDG_DATA_HOME falls through to HOME.
  return value != nullptr ? value : "";
}

fs::path data_home() {
  // The desktop convention is to ignore a relative value.
  if (fs::path chosen = path_in_environment("XDG_DATA_HOME"); chosen.is_absolute()) return chosen;
  const fs::path home = path_in_environment("HOME");
  if (home.empty()) {
    throw StoreError::io("resolve the Quillmere data directory: HOME is not set in the environment", "HOME is not set");
  }
  return home / ".local" / "share";
}

}  // namespace

fs::path install_base() { return data_home() / "Quillmere" / "libraries"; }

Library::Library(fs::path root, fs::path install_dir, LibraryId id)
    : root_(std::move(root)), install_dir_(std::move(install_dir)), id_(id) {}

Library Library::open(const fs::path& root, const fs::path& install_base) {
  // The root comes first because the marker is written inside it.
  create_dir(root);
  for (const DocKind kind : all_doc_kinds) create_dir(root / info_of(kind).folder);
  for (const char* folder : {"media", "bibles", "trash"}) create_dir(root / folder);

  const LibraryId id = read_or_create_marker(marker_path(root));
  const Library library(root, install_base / id.to_string(), id);
  create_dir(library.install_dir(), private_folder);
  create_dir(library.cache_dir(), private_folder);
  return library;
}

Library Library::with_clip_frames(std::shared_ptr<ClipFrames> provider) const {
  Library library = *this;
  library.clip_frames_ = std::move(provider);
  return library;
}

Db Library::open_index() const {
  Db db = connect();
  reconcile_hot_folders(root_, db);
  ensure_default_hot_folder(root_, db);
  // These run on the connection just opened, after the hot folders have been reconciled.
  backfill_extras(db, root_, DocKind::Song, "key");
  backfill_extras(db, root_, DocKind::Show, "slide_count");
  return db;
}

Db Library::connect() const { return Db::open(install_dir_ / "library.sqlite"); }

Library Library::mint_new_identity() const {
  replace_marker(marker_path(root_), LibraryId{mint_nonzero("mint a new library id")});
  // The parent of the old per-install directory is the install base, so the new id gets a sibling
  // directory and the old one stays in place. The result comes from `open`, so it has no clip
  // frame provider even if this library had one.
  return open(root_, install_dir_.parent_path());
}

}  // namespace qlm_store
