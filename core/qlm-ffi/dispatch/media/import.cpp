// Both requests copy or hash while their caller waits, but never under the index lock.

#include "core/qlm-store/media/import.h"

#include <fmt/format.h>

#include <cerrno>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/media/relink.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using media::Catalogued;

// Nothing is returned for a file that is not media, and a file already in the library ends at the
// plan. The index lock is held once for the plan and once for the finish. Reading the source and
// building the StagedImport happen outside both holds.
std::optional<Catalogued> bring_in(LiveDispatcher& core, const std::filesystem::path& path) {
  auto source = media::ImportSource::read(path);
  if (!source) return std::nullopt;
  media::ImportPlan plan = media::plan_import(core.library(), *core.db(), std::move(*source));
  if (plan.present) return Catalogued{*plan.present, Catalogued::As::Present};
  media::StagedImport staged(core.library(), std::move(plan));
  return std::move(staged).finish(*core.db());
}

// A StoreError becomes a reason for this one path, so the other files of the request still get
// their turn. Other exceptions pass through and end the whole request.
std::expected<Catalogued, pb::RowFailure::Reason> import_file(LiveDispatcher& core,
                                                              const std::filesystem::path& path) {
  try {
    const auto outcome = bring_in(core, path);
    if (!outcome) return std::unexpected(pb::RowFailure::REASON_NOT_MEDIA);
    // A file that was already present changed nothing in the catalogue, so it is neither announced
    // nor hashed nor drawn again.
    if (outcome->as != Catalogued::As::Present) {
      media::announce(*core.store_events(), outcome->id);
      core.media().upkeep.hash_media(outcome->id);
      core.media().upkeep.thumbnail(outcome->id, Priority::High);
    }
    return *outcome;
  } catch (const StoreError& error) {
    // Only a reason is answered, because the error's text would say where the library lives.
    return std::unexpected(row_failure_reason(error));
  }
}

pb::ImportMediaResponse import_media(LiveDispatcher& core, const pb::ImportMediaRequest& request) {
  // All paths are checked before the first import. With the check inside the loop below, a
  // relative path in third place would fail the request after two files had already come in.
  for (const std::string& path : request.source_paths()) {
    if (path.starts_with('/')) continue;
    throw CommandError::invalid_arg(fmt::format(
        "`{}` is not an absolute path, and media is imported from one; nothing was imported", path));
  }
  pb::ImportMediaResponse answer;
  for (const std::string& path : request.source_paths()) {
    if (const auto outcome = import_file(core, path)) {
      auto& imported = *answer.add_imported();
      imported.set_source_path(path);
      imported.set_media(outcome->id.value);
      imported.set_already_present(outcome->as == Catalogued::As::Present);
    } else {
      auto& failure = *answer.add_failures();
      failure.set_path(path);
      failure.set_reason(outcome.error());
    }
  }
  return answer;
}

// A refused hint never reaches the disk, because it is judged before it is joined to the library's
// root.
std::filesystem::path file_named(const Library& library, const std::string& hint) {
  if (const auto refusal = refuse_hint(hint)) {
    throw CommandError::invalid_arg(
        fmt::format("{} cannot name a file here: {}", qlm_base::quote(hint), *refusal));
  }
  std::filesystem::path file = library.root() / hint;
  // This form of `exists` answers false on an error instead of throwing, so a file that cannot be
  // examined is also reported as not found.
  if (std::error_code unexaminable; !exists(file, unexaminable)) {
    throw CommandError::not_found(
        fmt::format("there is no file at {} in this library", qlm_base::quote(hint)));
  }
  return file;
}

pb::RelinkMediaResponse relink_media(LiveDispatcher& core, const pb::RelinkMediaRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const auto file = file_named(core.library(), request.new_path_hint());
  // The row is copied out under a short hold, so that the proof can read the file with the lock
  // free. The relink then takes the lock again to write.
  MediaItem row = media::get(*core.db(), id);
  const media::ProvenRelink proven = media::prove_relink(core.library(), std::move(row), file);
  const MediaStatus status = media::relink(*core.db(), proven);

  // Comes after the write, so whoever reacts to the event reads the new row.
  media::announce(*core.store_events(), id);
  if (status == MediaStatus::HashPending) {
    // Only its beginning was compared, so pictures drawn from the old file may not be of this one.
    core.previews().cache.clear();
    core.media().upkeep.hash_media(id);
  }
  // Sent for either status. It carries only the last part of the path: `clips/a.mp4` goes out as
  // `a.mp4`.
  core.live().engine.sender().send(qlm_live::command::SetMediaFile{id, {.name = file.filename()}});
  return touching<pb::RelinkMediaResponse>(id);
}

}  // namespace

void add_import_routes(Router& router) {
  router.add(import_media);
  router.add(relink_media);
}

}  // namespace qlm_ffi
