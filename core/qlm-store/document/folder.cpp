/*
 * Lists a folder's names and keeps those with one kind's extension, without opening the files.
 * Filtering preserves the listing's order, and only a not-found error becomes an empty result.
 */
#include "core/qlm-store/document/folder.h"

#include "core/qlm-base/files.h"
#include "core/qlm-store/error.h"

namespace qlm_store {

std::vector<std::string> document_names_in(const std::filesystem::path& folder, DocKind kind) {
  try {
    std::vector<std::string> names = qlm_base::list_directory(folder);
    std::erase_if(names, [kind](const std::string& name) { return !has_extension_of(kind, name); });
    return names;
  } catch (const qlm_base::FileError& cause) {
    if (cause.is_not_found()) return {};
    throw StoreError::file(cause.context(), cause);
  }
}

}  // namespace qlm_store
