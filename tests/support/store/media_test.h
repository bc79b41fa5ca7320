// What the media library's tests share: a real library, real files, and an ear for its events.
#pragma once

#include "core/qlm-base/guarded.h"
#include "core/qlm-store/media/import.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/upkeep.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/store/store_fixture.h"
#include "tests/support/wait_for.h"

namespace qlm_store::media {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using As = Catalogued::As;

// Keeps the path hints of relink requests and ignores every other event.
struct HeardMedia final : StoreEvents {
  void library_changed(LibraryKind, std::span<const std::uint64_t>) override {}
  void autosave_completed(DocKind, std::uint64_t) override {}
  void save_state_changed(DocKind, std::uint64_t, SaveState, std::string_view) override {}
  void rescanned(qlm_domain::JobId, const RescanReport&) override {}
  void media(const MediaEvent& event) override {
    if (const auto* needed = std::get_if<MediaRelinkNeeded>(&event))
      relinks.lock()->push_back(needed->path_hint);
  }

  // Guarded, so a test can read the list while another thread adds to it.
  qlm_base::Guarded<std::vector<std::string>> relinks;
};

class MediaTest : public StoreTest {
 protected:
  // A sound file as far as its first bytes go.
  fs::path sound(const fs::path& path, std::string_view content) const {
    // "ID3" is the mark an ID3v2 tag starts with; the content behind it makes one file differ from
    // another.
    return dir.write(path, "ID3" + std::string(content));
  }

  // Goes through planning and staging as a real import does. A file the plan finds already present
  // is answered with its existing id, and nothing is staged.
  Catalogued import(const fs::path& path) {
    ImportPlan plan = plan_import(library, db, ImportSource::read(path).value());
    if (plan.present) return {*plan.present, As::Present};
    return StagedImport(library, std::move(plan)).finish(db).value();
  }

  MediaId import_and_hash(const fs::path& path) {
    const MediaId id = import(path).id;
    upkeep.hash_media(id);
    // Hashing is left to the jobs, so the id is returned once they are idle.
    finish_jobs();
    return id;
  }

  // Removes the file and marks the row by hand, so no rescan is needed to reach this state.
  void lose(MediaId id) {
    fs::remove(path_of(library, get(db, id)));
    db.execute("UPDATE media SET status = 'missing' WHERE id = ?1", id);
  }

  // A failed ASSERT leaves only this function; the caller runs on, with the failure recorded.
  void finish_jobs() { ASSERT_TRUE(jobs.wait_until_idle(qlm_test::patience)); }
  std::vector<std::string> media_folder() const { return qlm_base::list_directory(root / "media"); }

  std::shared_ptr<HeardMedia> heard = std::make_shared<HeardMedia>();
  JobRunner jobs;
  // Declared last because it is built from the members above; it is also destroyed before them.
  Upkeep upkeep{library, jobs, heard};
};

}  // namespace qlm_store::media
