// The computer's paired phones on disk: "phones.json" in the phone store's folder, and the list in
// memory that mirrors it. Every change is written before memory changes, so no reader sees a list
// that is not on disk.
//
// Failures throw `StoreError`: input-output errors, or corrupt data for a key or file that cannot be
// read. A `RemoteStore` may be used from any thread; its list has one lock, held across each write.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"

namespace qlm_net::remote::store {

using Key = std::array<std::uint8_t, 32>;

class StoreError : public qlm_base::Error {
 public:
  using Error::Error;
};

// A key as unpadded base64url, 43 characters.
[[nodiscard]] std::string key_text(const Key& key);
// Only canonical text of exactly 32 bytes. Throws corrupt StoreError.
[[nodiscard]] Key decode_key(std::string_view text);
// The id of a key: the first 8 bytes of its SHA-256 digest as 16 lowercase hex digits.
[[nodiscard]] std::string fingerprint(const Key& key);

struct PairedPhone {
  std::string name;
  std::optional<std::string> person;
  // Carried through unchanged; nothing gives it a meaning.
  std::optional<std::string> scope;
  Key key{};
  std::uint64_t paired_unix_ms = 0;

  [[nodiscard]] std::string id() const { return fingerprint(key); }
  bool operator==(const PairedPhone&) const = default;
};

// The largest "phones.json" read; a bigger one is unreadable.
inline constexpr std::size_t max_phones_file_bytes = 4 << 20;

// Replaces `target` so that a crash leaves the old bytes or the new: a sibling named with ".tmp"
// is created afresh (never through a link) at mode 0600, written, flushed with its folder, then
// renamed over the target.
void write_atomically(const std::filesystem::path& target, std::string_view bytes);

// The phones of "phones.json" in `folder`, in pairing order; none when the file is absent. A file
// that cannot be read is moved aside as "phones.json.unreadable" and reads as none.
[[nodiscard]] std::vector<PairedPhone> read_phones(const std::filesystem::path& folder);
void write_phones(const std::filesystem::path& folder, const std::vector<PairedPhone>& phones);

class RemoteStore {
 public:
  RemoteStore(std::filesystem::path folder, std::vector<PairedPhone> phones)
      : folder_(std::move(folder)), phones_(std::move(phones)) {}

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

  [[nodiscard]] std::optional<PairedPhone> find(const Key& key) const;
  // Adds the phone, or replaces the one with its key in that one's place.
  void pair(const PairedPhone& phone);
  // False when no phone has that id; then nothing is written.
  bool forget(std::string_view id);
  [[nodiscard]] std::vector<PairedPhone> phones() const;

 private:
  std::filesystem::path folder_;
  mutable std::mutex mutex_;
  std::vector<PairedPhone> phones_;
};

}  // namespace qlm_net::remote::store
