/*
 * Tells by file name and hash whether a file came with the application, and remembers file hashes.
 * `is_bundled` parses the manifest anew on each call and expects the hash from its caller;
 * `HashCache` can supply it, reading a file through `install::file_digest` when it has no matching
 * entry. The cache's mutex guards both the entries and the count.
 */
#include "core/qlm-packs/origin.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/qlm-base/json/json.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-packs/install/shelf_files.h"
#include "embedded/provenance.h"

namespace qlm_packs::origin {
namespace {

namespace fs = std::filesystem;
using qlm_base::Json;

std::optional<std::string> text_of(const Json& json) {
  return json.is_string() ? std::optional(json.get<std::string>()) : std::nullopt;
}

}  // namespace

std::string_view built_in_manifest() { return qlm_embedded::provenance().find("provenance.json").value_or(""); }

std::optional<Provenance> read_provenance(std::string_view text) {
  const auto json = qlm_base::parse_json(text);
  if (!json || !json->is_object()) return std::nullopt;
  const Json& files = qlm_base::member(*json, "files");
  if (!files.is_object()) return std::nullopt;
  Provenance provenance;
  for (const auto& [name, entry] : files.items()) {
    auto current = text_of(qlm_base::member(entry, "current"));
    // One malformed entry refuses the whole manifest, and `is_bundled` then answers false for
    // every file.
    if (!current) return std::nullopt;
    Shipped shipped{.current = std::move(*current)};
    if (entry.contains("superseded")) {
      const Json& earlier = entry["superseded"];
      if (!earlier.is_array()) return std::nullopt;
      for (const Json& hash : earlier) {
        auto text = text_of(hash);
        if (!text) return std::nullopt;
        shipped.superseded.push_back(std::move(*text));
      }
    }
    provenance.files.emplace(name, std::move(shipped));
  }
  return provenance;
}

bool is_bundled(const fs::path& path, std::string_view sha256) { return is_bundled(built_in_manifest(), path, sha256); }

bool is_bundled(std::string_view manifest, const fs::path& path, std::string_view sha256) {
  // Only the last part of the path counts, whatever the folder. A path ending in a slash has no
  // file name and is never bundled.
  const std::string name = path.filename().native();
  if (name.empty() || name == "." || name == ".." || !qlm_base::is_valid_utf8(name)) return false;
  const auto provenance = read_provenance(manifest);
  if (!provenance) return false;
  const auto found = provenance->files.find(name);
  if (found == provenance->files.end()) return false;
  // The hashes are compared as text, so letter case matters. An earlier edition counts as bundled
  // too.
  return found->second.current == sha256 || std::ranges::find(found->second.superseded, sha256) != found->second.superseded.end();
}

std::optional<std::string> HashCache::hash_of(const fs::path& path) {
  struct stat status {};
  // The metadata is taken before the content is read: if the file changes in between, the entry
  // keeps the older stamp and the next call sees a difference and hashes again.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::optional<std::int64_t> modified =
      std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;

  const std::scoped_lock lock(mutex_);
  if (const auto cached = entries_.find(path);
      cached != entries_.end() && cached->second.size == size && cached->second.modified_ns == modified) {
    return cached->second.sha256;
  }
  auto digest = install::file_digest(path);
  // A failed read is neither counted nor stored, so the next call tries again.
  if (!digest) return std::nullopt;
  ++hashed_;
  entries_.insert_or_assign(path, Entry{size, modified, *digest});
  return std::move(*digest);
}

std::uint64_t HashCache::files_hashed() const {
  // Waits while another caller is hashing, since `hash_of` holds the lock throughout.
  const std::scoped_lock lock(mutex_);
  return hashed_;
}

}  // namespace qlm_packs::origin
