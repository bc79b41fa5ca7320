#include "core/qlm-store/collection/format.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstring>

#include "core/qlm-base/format.h"
#include "core/qlm-base/threads/channel.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_store::collection {
namespace {

using qlm_base::ErrorKind;

constexpr std::string_view MARKER{"QLMCOLL\0", 8};
constexpr std::size_t READ_BUFFER = 8 * 1024;
// What the tar reader asks of the file at a time: large, since media entries run to gigabytes.
constexpr std::size_t ARCHIVE_BLOCK = 1024 * 1024;
constexpr std::size_t HASH_CHUNK = 64 * 1024;
// A media file is copied a mebibyte at a time, with three such chunks in flight between the reading
// and writing of the copy and the hashing beside it.
constexpr std::size_t COPY_CHUNK = 1024 * 1024;
constexpr std::size_t COPY_CHUNKS = 3;

// From this size on, a media file is hashed on a thread of its own while it is copied; a smaller one
// is hashed between its reads and writes, which costs less than starting and waking a thread.
constexpr std::uint64_t HASH_BESIDE_FROM = 16ULL << 20;

// No larger than the file, so that a small one costs little.
std::size_t chunk_for(std::uint64_t file_size) {
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(file_size, 1, COPY_CHUNK));
}

std::string utf8_lossy(std::string_view bytes) {
  // Invalid sequences become U+FFFD, so that a hostile name can still be quoted in a sentence.
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    bool valid = length != 0 && i + length <= bytes.size();
    for (std::size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(bytes[i + k]) >> 6) == 0x2;
    if (valid && length > 1) {
      // Overlong forms and surrogates are not UTF-8 either.
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      if ((length == 2 && byte < 0xC2) || (length == 3 && byte == 0xE0 && second < 0xA0) ||
          (length == 3 && byte == 0xED && second >= 0xA0) || (length == 4 && byte == 0xF0 && second < 0x90) ||
          (length == 4 && (byte > 0xF4 || (byte == 0xF4 && second >= 0x90))))
        valid = false;
    }
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

bool is_a_place(std::string_view path) {
  if (!path.starts_with("documents/") && !path.starts_with("media/")) return false;
  if (path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

void write_octal(char* field, std::size_t width, std::uint64_t value) {
  // width - 1 digits and a NUL.
  const std::string digits = fmt::format("{:0{}o}", value, width - 1);
  std::memcpy(field, digits.data(), width - 1);
  field[width - 1] = '\0';
}

void set_checksum(std::array<char, BLOCK>& block) {
  std::memset(block.data() + 148, ' ', 8);
  unsigned sum = 0;
  for (const char c : block) sum += static_cast<unsigned char>(c);
  const std::string digits = fmt::format("{:06o}", sum);
  std::memcpy(block.data() + 148, digits.data(), 6);
  block[154] = '\0';
  block[155] = ' ';
}

// The archive reader over one file: tar only, no filter, so nothing is ever expanded.
class TarReader {
 public:
  explicit TarReader(const std::filesystem::path& path) : archive_(archive_read_new()) {
    if (archive_ == nullptr) throw CollectionError::io("the archive reader could not be made");
    archive_read_support_format_tar(archive_);
    archive_read_support_format_gnutar(archive_);
    if (archive_read_open_filename(archive_, path.c_str(), ARCHIVE_BLOCK) != ARCHIVE_OK) {
      // No destructor runs for a constructor that throws. A file that cannot be opened at all is a
      // fault of the disk or its rights, not of the collection.
      const int code = archive_errno(archive_);
      const CollectionError refusal =
          is_system_fault(code)
              ? CollectionError::io(fmt::format("open {}: {}", qlm_base::display(path), qlm_base::os_error_text(code)))
              : not_a_tar();
      archive_read_free(archive_);
      throw refusal;
    }
  }
  ~TarReader() { archive_read_free(archive_); }
  TarReader(const TarReader&) = delete;
  TarReader& operator=(const TarReader&) = delete;

  // False at the end of the archive.
  bool next() {
    const int status = archive_read_next_header(archive_, &entry_);
    if (status == ARCHIVE_EOF) return false;
    if (status != ARCHIVE_OK) throw not_a_tar();
    return true;
  }

  [[nodiscard]] std::string path() const {
    const char* name = archive_entry_pathname(entry_);
    return utf8_lossy(name == nullptr ? "" : name);
  }

  [[nodiscard]] std::uint64_t size() const {
    if (!archive_entry_size_is_set(entry_) || archive_entry_size(entry_) < 0) throw not_a_tar();
    return static_cast<std::uint64_t>(archive_entry_size(entry_));
  }

  std::size_t read(std::span<char> buffer) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
      const la_ssize_t got = archive_read_data(archive_, buffer.data() + filled, buffer.size() - filled);
      if (got < 0) throw CollectionError::io(error_text());
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    return filled;
  }

  [[nodiscard]] CollectionError not_a_tar() const {
    return CollectionError::not_a_collection(fmt::format("it will not read as an archive: {}", error_text()));
  }

 private:
  [[nodiscard]] std::string error_text() const {
    const char* text = archive_error_string(archive_);
    return utf8_lossy(text == nullptr ? "an unknown fault" : text);
  }

  // The reader passes on the system's error number for a fault of the disk or the file system. What
  // it finds wrong in the archive itself it reports as an illegal sequence, a bad argument or -1.
  static bool is_system_fault(int code) { return code > 0 && code != EILSEQ && code != EINVAL; }

  archive* archive_;
  archive_entry* entry_ = nullptr;
};

// The digest of what a copy moves, in chunks read into the hashing's own buffers. For a large file
// it is worked out on a thread of its own while the copy writes the chunk out and reads the next:
// hashing is the larger part of copying from the page cache, so side by side the copy takes little
// more than the hashing alone. Chunks are handed over by their index and handed back once hashed;
// the copy leaves a buffer alone in between.
class HashedAside {
 public:
  explicit HashedAside(std::uint64_t file_size)
      : buffers_(COPY_CHUNKS, std::string(chunk_for(file_size), '\0')), free_(COPY_CHUNKS) {
    for (std::size_t index = 0; index < COPY_CHUNKS; ++index) (void)free_.try_send(std::size_t{index});
    if (file_size >= HASH_BESIDE_FROM)
      thread_ = qlm_base::start_thread("mg-coll-hash", [this] { hash_until_closed(); });
  }
  ~HashedAside() { stop(); }
  HashedAside(const HashedAside&) = delete;
  HashedAside& operator=(const HashedAside&) = delete;

  // A buffer no longer being hashed, waiting for one if need be.
  [[nodiscard]] std::size_t free_buffer() { return *free_.receive(); }
  [[nodiscard]] std::span<char> buffer(std::size_t index) { return buffers_[index]; }
  void hash(std::size_t index, std::size_t size) {
    if (!thread_.joinable()) {
      state_.update(std::string_view(buffers_[index]).substr(0, size));
      (void)free_.try_send(std::size_t{index});
      return;
    }
    (void)chunks_.send({index, size});
  }
  // Waits for the chunks handed over so far.
  [[nodiscard]] std::string finish() {
    stop();
    return std::string(qlm_base::as_bytes(state_.finish()));
  }

 private:
  struct Chunk {
    std::size_t index;
    std::size_t size;
  };

  void hash_until_closed() {
    while (const auto chunk = chunks_.receive()) {
      state_.update(std::string_view(buffers_[chunk->index]).substr(0, chunk->size));
      (void)free_.send(chunk->index);
    }
  }

  void stop() {
    chunks_.close();
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::string> buffers_;
  qlm_base::Sha256 state_;
  qlm_base::Channel<Chunk> chunks_{COPY_CHUNKS};
  qlm_base::Channel<std::size_t> free_;
  std::jthread thread_;
};

std::string read_whole(Hashing& entry, std::uint64_t size) {
  std::string bytes(size, '\0');
  const std::size_t got = entry.read(bytes);
  bytes.resize(got);
  return bytes;
}

// Refuses a path with nothing at it, or nothing in it, before the archive reader sees it.
void check_openable(const std::filesystem::path& path) {
  const auto info = qlm_base::file_info(path);
  if (!info) {
    throw CollectionError::io(fmt::format("open {}: {}", qlm_base::display(path), qlm_base::os_error_text(ENOENT)));
  }
  if (info->is_directory()) {
    throw CollectionError::io(fmt::format("open {}: {}", qlm_base::display(path), qlm_base::os_error_text(EISDIR)));
  }
  if (info->size == 0) throw CollectionError::not_a_collection("it is empty");
}

pb::CollectionManifest first_entry(TarReader& tar) {
  if (!tar.next()) throw CollectionError::not_a_collection("it is empty");
  if (const std::string name = tar.path(); name != MANIFEST_ENTRY) {
    throw CollectionError::not_a_collection(
        fmt::format("its first entry is {}, not {}", qlm_base::quote(name), MANIFEST_ENTRY));
  }
  const std::uint64_t size = tar.size();
  if (size > MAX_MANIFEST_BYTES) throw CollectionError::corrupt("its list is too large");
  Hashing entry([&](std::span<char> buffer) { return tar.read(buffer); });
  return decode_manifest(read_whole(entry, size));
}

std::string listed_kind_folder(std::uint32_t kind) {
  const auto known = doc_kind_from_u32(kind);
  if (!known) return "unknown";
  return std::string(info_of(*known).folder);
}

std::string listed_kind_extension(std::uint32_t kind) {
  const auto known = doc_kind_from_u32(kind);
  if (!known) return "bin";
  return std::string(info_of(*known).extension);
}

}  // namespace

CollectionError::CollectionError(Variant variant, ErrorKind kind, const std::string& text)
    : Error(kind, text), variant_(variant) {}

CollectionError CollectionError::io(const std::string& text) { return {Variant::Io, ErrorKind::io, text}; }
CollectionError CollectionError::not_a_collection(std::string_view reason) {
  return {Variant::NotACollection, ErrorKind::invalid_argument,
          fmt::format("this is not a Quillmere collection: {}", reason)};
}
CollectionError CollectionError::newer_format(std::uint32_t found) {
  return {Variant::NewerFormat, ErrorKind::invalid_argument,
          fmt::format("this collection was made by a newer version of Quillmere (format {}); update Quillmere to "
                      "open it",
                      found)};
}
CollectionError CollectionError::corrupt(std::string_view reason) {
  return {Variant::Corrupt, ErrorKind::invalid_argument, fmt::format("this collection is damaged: {}", reason)};
}
CollectionError CollectionError::mismatch(std::string_view entry) {
  return {Variant::Mismatch, ErrorKind::invalid_argument,
          fmt::format("this collection is damaged: {} is not what its list says it is", entry)};
}
CollectionError CollectionError::missing(std::string_view entry) {
  return {Variant::Missing, ErrorKind::invalid_argument,
          fmt::format("this collection is incomplete: {} is missing", entry)};
}
CollectionError CollectionError::unexpected(std::string_view entry) {
  return {Variant::Unexpected, ErrorKind::invalid_argument,
          fmt::format("this collection is damaged: it holds {}, which its list does not name once", entry)};
}

std::string encode_manifest(const pb::CollectionManifest& manifest) {
  std::string blob(MARKER);
  const std::uint32_t format = FORMAT;
  blob.append(reinterpret_cast<const char*>(&format), sizeof format);
  manifest.AppendToString(&blob);
  return blob;
}

pb::CollectionManifest decode_manifest(std::string_view blob) {
  if (blob.size() <= 11 || !blob.starts_with(MARKER))
    throw CollectionError::not_a_collection("its first entry does not start with the collection marker");
  std::uint32_t format = 0;
  std::memcpy(&format, blob.data() + 8, sizeof format);
  if (format == 0) throw CollectionError::not_a_collection("its format number is 0");
  if (format > FORMAT) throw CollectionError::newer_format(format);
  pb::CollectionManifest manifest;
  if (!manifest.ParseFromArray(blob.data() + 12, static_cast<int>(blob.size() - 12))) {
    throw CollectionError::corrupt(
        "its list will not read: quillmere.document.CollectionManifest is not well-formed protobuf");
  }
  manifest.DiscardUnknownFields();
  return manifest;
}

pb::CollectionManifest read_manifest(const std::filesystem::path& path) {
  check_openable(path);
  TarReader tar(path);
  return first_entry(tar);
}

std::array<char, BLOCK> header(std::uint64_t size) {
  std::array<char, BLOCK> block{};
  write_octal(block.data() + 100, 8, 0644);
  if (size < (1ULL << 33)) {
    write_octal(block.data() + 124, 12, size);
  } else {
    // The base-256 form: a set high bit, then the number big-endian.
    block[124] = static_cast<char>(0x80);
    for (int i = 0; i < 8; ++i) block[124 + 11 - i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  }
  write_octal(block.data() + 136, 12, 0);
  block[156] = '0';
  std::memcpy(block.data() + 257, "ustar", 6);
  std::memcpy(block.data() + 263, "00", 2);
  return block;
}

ListedEntries listed(const pb::CollectionManifest& manifest) {
  ListedEntries entries;
  const auto add = [&](const std::string& path, Listed listing) {
    if (!is_a_place(path)) {
      throw CollectionError::corrupt(fmt::format("its list names an entry at {}, which is not a place an entry can be",
                                                 qlm_base::quote(path)));
    }
    if (!entries.emplace(path, std::move(listing)).second)
      throw CollectionError::corrupt(fmt::format("its list names {} twice", path));
  };
  for (std::size_t i = 0; i < static_cast<std::size_t>(manifest.documents_size()); ++i) {
    const auto& document = manifest.documents(static_cast<int>(i));
    add(document.path(), {.document_index = i, .size = document.size(), .sha256 = document.sha256()});
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(manifest.media_size()); ++i) {
    const auto& media = manifest.media(static_cast<int>(i));
    if (!media.included()) continue;
    add(media.path(), {.media_index = i, .size = media.size(), .sha256 = media.sha256()});
  }
  return entries;
}

std::string sha256(std::string_view bytes) { return std::string(qlm_base::as_bytes(qlm_base::sha256(bytes))); }

std::pair<std::uint64_t, std::string> sha256_file(const std::filesystem::path& path) {
  qlm_base::File file = qlm_base::File::open(path);
  qlm_base::Sha256 state;
  std::string chunk(HASH_CHUNK, '\0');
  std::uint64_t count = 0;
  while (true) {
    const std::size_t got = file.read(chunk);
    if (got == 0) break;
    state.update(std::string_view(chunk).substr(0, got));
    count += got;
    if (got < chunk.size()) break;
  }
  return {count, std::string(qlm_base::as_bytes(state.finish()))};
}

std::string document_entry(std::uint32_t kind, std::uint64_t id) {
  return fmt::format("documents/{}/{}.{}", listed_kind_folder(kind), qlm_base::to_hex16(id),
                     listed_kind_extension(kind));
}

std::string media_entry(std::uint64_t id, std::string_view extension) {
  if (extension.empty()) return fmt::format("media/{}", qlm_base::to_hex16(id));
  return fmt::format("media/{}.{}", qlm_base::to_hex16(id), extension);
}

std::size_t Hashing::read(std::span<char> buffer) {
  const std::size_t got = source_(buffer);
  state_.update(std::string_view(buffer.data(), got));
  bytes_read_ += got;
  return got;
}

std::string Hashing::finish() const { return std::string(qlm_base::as_bytes(state_.finish())); }

Writer::Writer(const std::filesystem::path& destination, const pb::CollectionManifest& manifest)
    : file_(qlm_base::File::create(destination, 0644)), listed_(listed(manifest)) {
  buffer_.reserve(READ_BUFFER);
  const std::string blob = encode_manifest(manifest);
  write_entry_header(MANIFEST_ENTRY, blob.size());
  put(blob);
  pad(blob.size());
}

Writer::~Writer() = default;

Listed Writer::take(std::string_view path) {
  const auto found = listed_.find(path);
  if (found == listed_.end()) throw CollectionError::unexpected(path);
  Listed listing = std::move(found->second);
  listed_.erase(found);
  return listing;
}

void Writer::add_document(std::string_view path, std::string_view bytes) {
  const Listed listing = take(path);
  if (!listing.document_index || listing.size != bytes.size() || listing.sha256 != sha256(bytes))
    throw CollectionError::mismatch(path);
  write_entry_header(path, bytes.size());
  put(bytes);
  pad(bytes.size());
}

void Writer::add_media(std::string_view path, const std::filesystem::path& source,
                       const std::function<void(std::uint64_t)>& progress) {
  const Listed listing = take(path);
  if (!listing.media_index) throw CollectionError::mismatch(path);
  qlm_base::File input = [&] {
    try {
      return qlm_base::File::open(source);
    } catch (const qlm_base::FileError& error) {
      throw CollectionError::io(error.what());
    }
  }();
  write_entry_header(path, listing.size);
  HashedAside hashing(listing.size);
  std::uint64_t copied = 0;
  while (copied < listing.size) {
    const std::size_t index = hashing.free_buffer();
    const std::span<char> chunk = hashing.buffer(index);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), listing.size - copied));
    const std::size_t got = input.read(chunk.first(want));
    if (got == 0) break;
    hashing.hash(index, got);
    put(std::string_view(chunk.data(), got));
    copied += got;
    if (progress) progress(got);
  }
  // A file that shrank is filled out so the archive stays whole; it is refused just below anyway.
  char extra = 0;
  const bool grew = input.read(std::span<char>(&extra, 1)) != 0;
  if (copied < listing.size) {
    put(std::string(static_cast<std::size_t>(listing.size - copied), '\0'));
  }
  pad(listing.size);
  if (grew || copied != listing.size || hashing.finish() != listing.sha256)
    throw CollectionError::mismatch(path);
}

void Writer::finish() {
  if (!listed_.empty()) throw CollectionError::missing(listed_.begin()->first);
  put(std::string(2 * BLOCK, '\0'));
  flush();
  file_.sync();
}

void Writer::write_entry_header(std::string_view path, std::uint64_t size) {
  std::array<char, BLOCK> block = header(size);
  if (path.size() <= 100) {
    std::memcpy(block.data(), path.data(), path.size());
  } else {
    // ustar splits at a slash: up to 155 bytes of prefix and 100 of name.
    std::optional<std::size_t> split;
    for (std::size_t at = path.find('/'); at != std::string_view::npos; at = path.find('/', at + 1)) {
      if (at <= 155 && path.size() - at - 1 <= 100 && path.size() - at - 1 > 0) {
        split = at;
        break;
      }
    }
    if (split) {
      std::memcpy(block.data() + 345, path.data(), *split);
      std::memcpy(block.data(), path.data() + *split + 1, path.size() - *split - 1);
    } else {
      // A GNU long-name entry carries the whole path; the header keeps a truncated one.
      const std::string data = std::string(path) + '\0';
      std::array<char, BLOCK> long_name = header(data.size());
      std::memcpy(long_name.data(), "././@LongLink", 13);
      long_name[156] = 'L';
      set_checksum(long_name);
      put(std::string_view(long_name.data(), BLOCK));
      put(data);
      pad(data.size());
      std::memcpy(block.data(), path.data(), 100);
    }
  }
  set_checksum(block);
  put(std::string_view(block.data(), BLOCK));
}

void Writer::put(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > READ_BUFFER) {
    flush();
    if (bytes.size() >= READ_BUFFER) {
      file_.write(bytes);
      written_ += bytes.size();
      start_writeback();
      return;
    }
  }
  buffer_.append(bytes);
}

void Writer::pad(std::uint64_t size) {
  if (const std::uint64_t rest = size % BLOCK; rest != 0) put(std::string(BLOCK - rest, '\0'));
}

void Writer::flush() {
  if (buffer_.empty()) return;
  file_.write(buffer_);
  written_ += buffer_.size();
  buffer_.clear();
  start_writeback();
}

// The disk starts on what is written while the copy goes on, so that the flush in `finish` has little
// left to wait for. Only a hint: `finish` still flushes the whole file.
void Writer::start_writeback() {
  if (written_ < written_back_ + WRITEBACK_STEP) return;
  (void)::sync_file_range(file_.descriptor(), static_cast<off_t>(written_back_),
                          static_cast<off_t>(written_ - written_back_), SYNC_FILE_RANGE_WRITE);
  written_back_ = written_;
}

Contents read(const std::filesystem::path& path, const MediaHandler& on_media) {
  check_openable(path);
  TarReader tar(path);
  Contents contents{.manifest = first_entry(tar)};
  ListedEntries entries = listed(contents.manifest);

  std::uint64_t document_total = 0;
  for (const auto& document : contents.manifest.documents()) {
    document_total += std::min<std::uint64_t>(document.size(), MAX_DOCUMENT_BYTES + 1);
    if (document_total > MAX_DOCUMENTS_TOTAL_BYTES) throw CollectionError::corrupt("its documents are too large");
  }

  std::map<std::size_t, std::string> kept;
  std::string chunk(HASH_CHUNK, '\0');
  while (tar.next()) {
    const std::string name = tar.path();
    const auto found = entries.find(name);
    if (found == entries.end()) throw CollectionError::unexpected(name);
    const Listed listing = std::move(found->second);
    entries.erase(found);
    const std::uint64_t size = tar.size();
    if (size != listing.size) throw CollectionError::mismatch(name);

    Hashing entry([&](std::span<char> buffer) { return tar.read(buffer); });
    if (listing.document_index) {
      if (size > MAX_DOCUMENT_BYTES) throw CollectionError::mismatch(name);
      std::string bytes = read_whole(entry, size);
      if (entry.bytes_read() != size || entry.finish() != listing.sha256) throw CollectionError::mismatch(name);
      kept.emplace(*listing.document_index, std::move(bytes));
    } else {
      const auto& media = contents.manifest.media(static_cast<int>(*listing.media_index));
      if (on_media) {
        try {
          on_media(media, entry);
        } catch (const CollectionError&) {
          throw;
        } catch (const qlm_base::Error& error) {
          throw CollectionError::io(error.what());
        }
      }
      while (entry.read(chunk) != 0) {
      }
      if (entry.bytes_read() != size || entry.finish() != listing.sha256) throw CollectionError::mismatch(name);
    }
  }
  if (!entries.empty()) throw CollectionError::missing(entries.begin()->first);

  for (std::size_t i = 0; i < static_cast<std::size_t>(contents.manifest.documents_size()); ++i) {
    auto bytes = kept.extract(i);
    contents.documents.emplace_back(contents.manifest.documents(static_cast<int>(i)),
                                    bytes ? std::move(bytes.mapped()) : std::string());
  }
  return contents;
}

}  // namespace qlm_store::collection
