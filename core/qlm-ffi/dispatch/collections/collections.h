// What the collection handlers share: the closure of documents and media that an export carries,
// and the plan that both the import preview and the import follow. Any thread, no lock held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/media.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_ffi {

class LiveDispatcher;
class Router;

namespace collections {

// A document's title as a list shows it, or the kind's word when it has none.
[[nodiscard]] std::string display_name(qlm_store::DocKind kind, const google::protobuf::Message& payload);

struct ClosureDocument {
  qlm_store::DocKind kind;
  std::uint64_t id = 0;
  std::string name;
  bool root = false;
  // The whole document file, as the editor shows it; empty when the closure was gathered without.
  std::string file;
};

struct ClosureMedia {
  qlm_domain::MediaItem item;
  std::filesystem::path file;
  bool included = false;
  std::string extension;
  std::uint64_t size = 0;
};

struct Closure {
  // Each after those it needs.
  std::vector<ClosureDocument> documents;
  std::vector<ClosureMedia> media;
  std::set<std::string> translations;
  std::uint32_t roots = 0;

  [[nodiscard]] std::uint32_t media_included() const;
  [[nodiscard]] std::uint64_t media_bytes() const;
};

// Whether the closure carries each document's file, which only the export writes.
enum class Files { read, left_out };

// Reads the roots and all they name, refusing what cannot be exported. `request` leads the
// sentences ("ExportDocument").
[[nodiscard]] Closure gather(LiveDispatcher& core, const std::vector<pb::DocumentRef>& roots, bool leave_out_media,
                             std::string_view request, Files files);

// Refuses with BUSY while the service runner holds a playlist.
void refuse_while_live(LiveDispatcher& core, std::string_view request);

struct PlannedDocument {
  pb::CollectionDocument listed;
  qlm_store::DocKind kind;
  // Its id here: the listed one, unless it arrives as a copy.
  std::uint64_t id = 0;
  pb::PreviewImportResponse::Outcome outcome = pb::PreviewImportResponse::OUTCOME_NEW;
};

struct PlannedMedia {
  pb::CollectionMedia listed;
  // The library's item with this content, if there is one.
  std::optional<qlm_domain::MediaId> present;
};

struct Plan {
  pb::CollectionManifest manifest;
  // SHA-256 of the manifest as listed, to tell that the file changed since.
  std::string manifest_digest;
  std::vector<PlannedDocument> documents;
  std::vector<PlannedMedia> media;
  std::vector<std::string> missing_translations;
  // From (kind, listed id) to the id here.
  std::map<std::pair<qlm_store::DocKind, std::uint64_t>, std::uint64_t> ids;
};

[[nodiscard]] std::string manifest_digest(const pb::CollectionManifest& manifest);
// Reads the library only. Throws CollectionError for a manifest that breaks the export's rules.
[[nodiscard]] Plan plan(LiveDispatcher& core, pb::CollectionManifest manifest);

// The digest of each file's last preview, so that an import can tell the file changed since.
struct Previewed {
  static constexpr std::size_t kept = 16;
  std::vector<std::pair<std::string, std::string>> digests;

  void remember(const std::string& path, const std::string& digest);
  [[nodiscard]] std::optional<std::string> of(const std::string& path) const;
};

// Removes the work folders that imports of an earlier run left in the media folder, as when the
// program was killed in the middle of one. Call it while the library opens, before any import runs.
void sweep_unfinished_imports(const std::filesystem::path& media_folder);

}  // namespace collections

void add_collection_routes(Router& router);

}  // namespace qlm_ffi
