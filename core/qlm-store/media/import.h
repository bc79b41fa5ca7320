// Brings an operator's file into the library, in steps, so that the long ones need no connection:
// read, plan (index), stage, finish (index). One import belongs to one thread. Failures throw StoreError.
#pragma once

#include <filesystem>
#include <optional>

#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

struct ImportSource {
  std::filesystem::path path;
  MediaRef ref;

  // Nothing when the file is not a picture, a video or a sound.
  [[nodiscard]] static std::optional<ImportSource> read(const std::filesystem::path& path);
};

struct ImportPlan {
  ImportSource source;
  // The row that has this content and its file. Then there is nothing to stage.
  std::optional<MediaId> present;
  // A row has this content but lost its file, and this one may take its place.
  bool may_heal = false;
};

[[nodiscard]] ImportPlan plan_import(const Library& library, Db& db, ImportSource source);

// A copy in the media folder under a hidden name, deleted again unless it becomes a row's file.
// A source that already lies under the root is not copied, and is never moved or deleted.
class StagedImport {
 public:
  StagedImport(const Library& library, ImportPlan plan);

  // Names the copy and catalogues it. Nothing when it turns out not to be media.
  std::optional<Catalogued> finish(Db& db) &&;

 private:
  struct Copy {
    Copy() = default;
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    ~Copy();

    // Empty when there is nothing to delete.
    std::filesystem::path path;
  };

  void stage();
  void give_final_name();
  [[nodiscard]] const std::filesystem::path& file() const {
    return copy_.path.empty() ? source_.path : copy_.path;
  }
  [[nodiscard]] std::string context() const;

  const Library& library_;
  ImportSource source_;
  Copy copy_;
};

// Removes the copies that imports which never finished (their process was killed while it copied)
// left staged in the media folder. For a library that nothing else has open, before any import.
void sweep_unfinished_imports(const Library& library);

}  // namespace qlm_store::media
