/*
 * Lets the shell add, list and remove the folders that the core watches for new media. Each
 * handler goes through watcher_of, which throws when the core has no watcher, so none of them
 * works on a missing one. The folders themselves are kept by the watcher, and this code holds no
 * state.
 */
#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;

// The service may hold no watcher. That is answered as an internal error, since nothing in the
// request could have caused it.
hot_folders::HotFolderWatcher& watcher_of(LiveDispatcher& core) {
  if (const auto& watcher = core.media().hot_folders) return *watcher;
  throw QlmError(ErrorKind::internal, "this core could not start an IO pool and watches no hot folders");
}

pb::AddHotFolderResponse add_hot_folder(LiveDispatcher& core, const pb::AddHotFolderRequest& request) {
  const std::string& hint = request.path_hint();
  // Checked before the watcher is asked for, so a bad hint is refused as such even in a core that
  // watches nothing.
  if (const auto refusal = refuse_hint(hint)) {
    throw CommandError::invalid_arg(fmt::format("{} cannot name a hot folder: {}", qlm_base::quote(hint), *refusal));
  }
  const HotFolderId id = watcher_of(core).add_folder(hint, /*recursive=*/true);
  auto answer = touching<pb::AddHotFolderResponse>(id);
  answer.set_hot_folder(id.value);
  return answer;
}

pb::ListHotFoldersResponse list_hot_folders(LiveDispatcher& core, const pb::ListHotFoldersRequest&) {
  pb::ListHotFoldersResponse answer;
  for (const auto& [folder, watched] : watcher_of(core).list_folders()) {
    auto& row = *answer.add_folders();
    row.set_hot_folder(folder.id.value);
    row.set_path_hint(folder.hint);
    row.set_recursive(folder.recursive);
    row.set_watched(watched);
  }
  return answer;
}

pb::RemoveHotFolderResponse remove_hot_folder(LiveDispatcher& core, const pb::RemoveHotFolderRequest& request) {
  const HotFolderId id{request.hot_folder()};
  // A null id is refused by itself, apart from the not-found answer for an id that the watcher
  // does not know.
  if (!id) throw null_id("hot folder");
  if (!watcher_of(core).remove_folder(id)) throw CommandError::not_found(fmt::format("hot folder {}", id));
  return touching<pb::RemoveHotFolderResponse>(id);
}

}  // namespace

void add_hot_folder_routes(Router& router) {
  router.add(add_hot_folder);
  router.add(list_hot_folders);
  router.add(remove_hot_folder);
}

}  // namespace qlm_ffi
