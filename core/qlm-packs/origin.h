// Where a translation on the shelf came from: with the application, from the translation list, or
// from the operator. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_packs::origin {

// In listing order.
enum class Origin : std::uint8_t { Bundled, Added, Placed };

// One translation file the application ships: its hash now, and those of its earlier editions.
struct Shipped {
  std::string current;
  std::vector<std::string> superseded;
};

struct Provenance {
  std::map<std::string, Shipped> files;
};

// The manifest built into the engine, as text.
[[nodiscard]] std::string_view built_in_manifest();
// Nothing when the text is no manifest.
[[nodiscard]] std::optional<Provenance> read_provenance(std::string_view text);

// Whether a file of this name and content came with the application, by the built-in manifest or
// the one given.
[[nodiscard]] bool is_bundled(const std::filesystem::path& path, std::string_view sha256);
[[nodiscard]] bool is_bundled(std::string_view manifest, const std::filesystem::path& path, std::string_view sha256);

// The SHA-256 of files by path, taken again only when a file's size or modification time changes.
// One lock: hashing of different files by concurrent callers runs one at a time.
class HashCache {
 public:
  // Nothing when the file's metadata or content cannot be read.
  [[nodiscard]] std::optional<std::string> hash_of(const std::filesystem::path& path);
  // How many files have been read whole since the cache was made.
  [[nodiscard]] std::uint64_t files_hashed() const;

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ns;
    std::string sha256;
  };
  mutable std::mutex mutex_;
  std::map<std::filesystem::path, Entry> entries_;
  std::uint64_t hashed_ = 0;
};

}  // namespace qlm_packs::origin
