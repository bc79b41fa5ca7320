// Rendered slide previews, kept as PNG files in a folder for each document. The files are the only
// state, so deleting any of them just causes a miss. A file's modification time is its last use,
// and the least recently used go when the budget is passed. Any thread; nothing here throws, and
// a file that is not an entry is never counted or deleted.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/log.h"
#include "core/qlm-store/open/document_key.h"

namespace qlm_ffi {

struct EntryName {
  std::uint32_t slide = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  qlm_base::Digest key{};

  // "3_640x360_<64 hex digits>.png"
  [[nodiscard]] std::string file_name() const;
  [[nodiscard]] static std::optional<EntryName> parse(std::string_view file_name);

  auto operator<=>(const EntryName&) const = default;
};

class PreviewCache {
 public:
  static constexpr std::uint64_t default_budget = std::uint64_t{128} << 20;

  PreviewCache(std::filesystem::path root, qlm_base::LogSink log, std::uint64_t budget = default_budget)
      : root_(std::move(root)), log_(std::move(log)), budget_(budget) {}

  [[nodiscard]] std::optional<std::string> lookup(qlm_store::DocumentKey document,
                                                  const EntryName& entry) const;
  // A picture larger than the whole budget is not kept. A failure is logged.
  void store(qlm_store::DocumentKey document, const EntryName& entry, std::string_view png);

  // Ascending.
  [[nodiscard]] std::vector<EntryName> entries(qlm_store::DocumentKey document) const;

  // Deletes the document's entries that are not to be kept, and its folder once that is empty.
  void prune(qlm_store::DocumentKey document, const std::function<bool(const EntryName&)>& keep);
  void clear();

 private:
  [[nodiscard]] std::filesystem::path document_dir(qlm_store::DocumentKey document) const;
  void prune_folder(const std::filesystem::path& folder, const std::function<bool(const EntryName&)>& keep);
  // Counts the cache afresh and trims it if it is over its budget. Answers the bytes that remain.
  [[nodiscard]] std::uint64_t evict(const std::filesystem::path& keep) const;

  const std::filesystem::path root_;
  const qlm_base::LogSink log_;
  const std::uint64_t budget_;
  // Absent until the disk has been counted. Held through an eviction.
  qlm_base::Guarded<std::optional<std::uint64_t>> total_;
};

}  // namespace qlm_ffi
