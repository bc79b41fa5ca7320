// What a rescan found. Plain values; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace qlm_store {

// The root is the one that the index describes.
struct Adopted {
  bool operator==(const Adopted&) const = default;
};

// Two roots claim the library's id, and both exist.
struct Copied {
  std::filesystem::path recorded;
  std::filesystem::path presented;

  bool operator==(const Copied&) const = default;
};

using RootVerdict = std::variant<Adopted, Copied>;

struct Unreadable {
  std::string message;
};
struct Malformed {
  std::string message;
};
struct FromTheFuture {
  std::uint32_t found = 0;
  std::uint32_t max = 0;
};
struct NameIsNotAnId {};
struct IdMismatch {
  std::uint64_t named = 0;
  std::uint64_t payload = 0;
};
struct NotIndexable {
  std::string message;
};

using CorruptReason =
    std::variant<Unreadable, Malformed, FromTheFuture, NameIsNotAnId, IdMismatch, NotIndexable>;

// A file that could not be indexed. It is left as it is, and so is any row it has.
struct CorruptFile {
  std::filesystem::path path;
  CorruptReason reason;
};

struct RescanReport {
  std::vector<CorruptFile> corrupt;
  RootVerdict root;
  std::uint32_t added = 0;
  std::uint32_t updated = 0;
  std::uint32_t unchanged = 0;
  // Rows whose file is gone. They are only counted, not deleted, when the root is a copy.
  std::uint32_t removed = 0;
};

}  // namespace qlm_store
