// The collection file: a ustar stream whose first entry is the manifest, then one entry for each
// document it lists and one for each media file it carries, then two zero blocks.
//
// Writing uses headers of our own; reading goes through libarchive's tar reader alone, with no
// decompression, so a compressed or zipped file is simply not a collection. Nothing is ever
// extracted by an entry's name. Every operation owns its files; any thread. Failures throw
// CollectionError, whose text is shown to the operator as it stands.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-proto/messages.h"

namespace qlm_store::collection {

inline constexpr std::string_view MANIFEST_ENTRY = "manifest.qlmmanifest";
inline constexpr std::string_view EXTENSION = "qlmcollection";
inline constexpr std::uint32_t FORMAT = 1;
inline constexpr std::size_t BLOCK = 512;
// The manifest is read whole, and so is every document.
inline constexpr std::uint64_t MAX_MANIFEST_BYTES = 64ULL << 20;
inline constexpr std::uint64_t MAX_DOCUMENT_BYTES = 256ULL << 20;
// All the documents of one file together, which `read` holds in memory at once.
inline constexpr std::uint64_t MAX_DOCUMENTS_TOTAL_BYTES = 512ULL << 20;

class CollectionError : public qlm_base::Error {
 public:
  enum class Variant { Io, NotACollection, NewerFormat, Corrupt, Mismatch, Missing, Unexpected };

  static CollectionError io(const std::string& text);
  static CollectionError not_a_collection(std::string_view reason);
  static CollectionError newer_format(std::uint32_t found);
  static CollectionError corrupt(std::string_view reason);
  static CollectionError mismatch(std::string_view entry);
  static CollectionError missing(std::string_view entry);
  static CollectionError unexpected(std::string_view entry);

  [[nodiscard]] Variant variant() const { return variant_; }

 private:
  CollectionError(Variant variant, qlm_base::ErrorKind kind, const std::string& text);

  Variant variant_;
};

// What the manifest says about one entry path.
struct Listed {
  std::optional<std::size_t> document_index;
  std::optional<std::size_t> media_index;
  std::uint64_t size = 0;
  std::string sha256;
};

using ListedEntries = std::map<std::string, Listed, std::less<>>;

struct Contents {
  pb::CollectionManifest manifest;
  // In the manifest's order.
  std::vector<std::pair<pb::CollectionDocument, std::string>> documents;
};

[[nodiscard]] std::string encode_manifest(const pb::CollectionManifest& manifest);
[[nodiscard]] pb::CollectionManifest decode_manifest(std::string_view blob);
[[nodiscard]] pb::CollectionManifest read_manifest(const std::filesystem::path& path);

// A fresh header with size, mode, type, time and magic set; the path and checksum are the writer's.
[[nodiscard]] std::array<char, BLOCK> header(std::uint64_t size);
[[nodiscard]] ListedEntries listed(const pb::CollectionManifest& manifest);

[[nodiscard]] std::string sha256(std::string_view bytes);
// The byte count and SHA-256 of a file, read in 64 KiB chunks. Throws qlm_base::FileError.
[[nodiscard]] std::pair<std::uint64_t, std::string> sha256_file(const std::filesystem::path& path);

// "documents/songs/00000000000004d2.qlmsong" and "media/00000000000004d2.png".
[[nodiscard]] std::string document_entry(std::uint32_t kind, std::uint64_t id);
[[nodiscard]] std::string media_entry(std::uint64_t id, std::string_view extension);

// One entry's bytes as they are read, counted and hashed on the way.
class Hashing {
 public:
  using Source = std::function<std::size_t(std::span<char>)>;

  explicit Hashing(Source source) : source_(std::move(source)) {}

  // Fewer than asked only at the end. A failure of the source passes through, nothing counted.
  std::size_t read(std::span<char> buffer);
  [[nodiscard]] std::uint64_t bytes_read() const { return bytes_read_; }
  [[nodiscard]] std::string finish() const;

 private:
  Source source_;
  qlm_base::Sha256 state_;
  std::uint64_t bytes_read_ = 0;
};

// Writes one collection into `destination`, checking each entry against the manifest. The caller
// writes to a temporary file and renames it into place after `finish`; on failure it deletes it.
class Writer {
 public:
  Writer(const std::filesystem::path& destination, const pb::CollectionManifest& manifest);
  ~Writer();

  void add_document(std::string_view path, std::string_view bytes);
  // Copies the file, hashing it on a thread of its own as it goes; `progress(bytes)` hears of each
  // chunk on the calling thread, and may throw to stop.
  void add_media(std::string_view path, const std::filesystem::path& source,
                 const std::function<void(std::uint64_t)>& progress = {});
  void finish();

 private:
  Listed take(std::string_view path);
  void write_entry_header(std::string_view path, std::uint64_t size);
  void put(std::string_view bytes);
  void pad(std::uint64_t size);
  void flush();
  void start_writeback();

  // How much is written between hints to the disk to start on it.
  static constexpr std::uint64_t WRITEBACK_STEP = 8ULL << 20;

  qlm_base::File file_;
  std::uint64_t written_ = 0;
  std::uint64_t written_back_ = 0;
  ListedEntries listed_;
  std::string buffer_;
};

// Called for each media entry, before its bytes are proved; `read` throws away nothing of what the
// handler keeps, so the caller discards it when `read` fails. A failure is passed on as Io.
using MediaHandler = std::function<void(const pb::CollectionMedia& media, Hashing& entry)>;

[[nodiscard]] Contents read(const std::filesystem::path& path, const MediaHandler& on_media);

}  // namespace qlm_store::collection
