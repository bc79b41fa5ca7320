/*
 * Keeps the list of paired phones in memory and in a JSON file, and provides the key encoding and
 * atomic file writing that the key file also uses. The store answers lookups from memory under its
 * mutex; a change is made on a copy, written to disk and only then taken into memory, so a failed
 * write leaves the list in memory as it was. Reading is strict: one malformed row rejects the
 * whole file, which is then set aside, and the list starts empty.
 */
#include "core/qlm-net/remote/store/store.h"

#include <fmt/format.h>

#include <algorithm>
#include <ranges>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"

namespace qlm_net::remote::store {
namespace fs = std::filesystem;
using qlm_base::ErrorKind;
using qlm_base::Json;

namespace {

constexpr std::string_view phones_name = "phones.json";
constexpr std::string_view unreadable_name = "phones.json.unreadable";

// Borrows the key's bytes without copying, so the view must not outlive the key.
std::string_view as_text(const Key& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

[[noreturn]] void corrupt(const std::string& sentence) { throw StoreError(ErrorKind::corrupt, sentence); }

std::optional<std::string> optional_text(const Json& row, std::string_view name) {
  const Json& value = qlm_base::member(row, name);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) corrupt(fmt::format("\"{}\" is not a text or null", name));
  return value.get<std::string>();
}

// The reference points into the parsed document and lasts only as long as `row` does.
const std::string& required_text(const Json& row, std::string_view name) {
  const Json& value = qlm_base::member(row, name);
  if (!value.is_string()) corrupt(fmt::format("\"{}\" is missing or not a text", name));
  return value.get_ref<const std::string&>();
}

// The phones that a file's text holds. Throws corrupt StoreError for anything else.
std::vector<PairedPhone> parse_phones(std::string_view text) {
  const auto parsed = qlm_base::parse_json(text);
  if (!parsed) corrupt(parsed.error());
  if (!parsed->is_object()) corrupt("the phone list is not an object");
  if (qlm_base::as_u64(qlm_base::member(*parsed, "v")) != 1) corrupt("the phone list is of an unknown version");
  const Json& rows = qlm_base::member(*parsed, "phones");
  if (!rows.is_array()) corrupt("the phone list has no \"phones\" array");
  std::vector<PairedPhone> phones;
  for (const Json& row : rows) {
    if (!row.is_object()) corrupt("a phone is not an object");
    PairedPhone phone;
    phone.key = decode_key(required_text(row, "key"));
    phone.name = required_text(row, "name");
    phone.person = optional_text(row, "person");
    const auto paired = qlm_base::as_u64(qlm_base::member(row, "paired_unix_ms"));
    if (!paired) corrupt("\"paired_unix_ms\" is missing or not a whole number");
    phone.paired_unix_ms = *paired;
    phone.scope = optional_text(row, "scope");
    phones.push_back(std::move(phone));
  }
  return phones;
}

// Writes an absent text as null, which `optional_text` reads back as absent.
Json optional_json(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

std::string key_text(const Key& key) { return qlm_base::base64url_encode(as_text(key)); }

Key decode_key(std::string_view text) {
  const auto bytes = qlm_base::base64url_decode(text);
  if (!bytes) corrupt("a key is not unpadded base64url");
  // The length must match before the copy below, which writes into a fixed array and has no bound
  // of its own.
  if (bytes->size() != Key{}.size()) corrupt("a key is not 32 bytes");
  Key key;
  std::ranges::copy(*bytes, key.begin());
  return key;
}

// The first 8 bytes of the key's SHA-256, so 16 hex digits: short enough for an id, and it doesn't
// show the key itself.
std::string fingerprint(const Key& key) {
  const qlm_base::Digest digest = qlm_base::sha256(as_text(key));
  return qlm_base::to_hex(std::span(digest).first(8));
}

// The bytes go to a sibling file first and reach the disk before it takes the target's name, so a
// crash leaves either the old content or the new one, not a half-written file. The sibling shares
// the folder because a rename is atomic only within one file system.
void write_atomically(const fs::path& target, std::string_view bytes) {
  const fs::path temporary = fs::path(target) += ".tmp";
  // A sibling left by a failed write goes first; unlinking a link removes the link, not its target.
  qlm_base::remove_file(temporary);
  {
    // Made readable and writable by the owner alone from the start; the rename keeps that mode.
    // The inner block closes the file before it is renamed.
    qlm_base::File file = qlm_base::File::create_new(temporary, 0600);
    file.write(bytes);
    file.sync();
  }
  qlm_base::rename_over(temporary, target);
  // The rename is an entry in the folder, so the folder is synced as well to make it last through
  // a power loss.
  qlm_base::sync_dir(target.parent_path());
}

std::vector<PairedPhone> read_phones(const fs::path& folder) {
  const fs::path path = folder / phones_name;
  const auto info = qlm_base::file_info(path);
  if (!info) return {};
  try {
    if (info->size > max_phones_file_bytes) corrupt("the phone list is too large");
    // The file can vanish between the size check and this read; that counts as no phones, like a
    // file that was absent at first.
    const auto text = qlm_base::read_file_if_present(path);
    if (!text) return {};
    return parse_phones(*text);
  } catch (const StoreError&) {
    // Moved aside because the next pairing writes a new list under the old name and would destroy
    // the unreadable one. An earlier file set aside is replaced.
    qlm_base::rename_over(path, folder / unreadable_name);
    return {};
  }
}

void write_phones(const fs::path& folder, const std::vector<PairedPhone>& phones) {
  Json rows = Json::array();
  for (const PairedPhone& phone : phones) {
    Json row = Json::object();
    row["key"] = key_text(phone.key);
    row["name"] = phone.name;
    row["person"] = optional_json(phone.person);
    row["paired_unix_ms"] = phone.paired_unix_ms;
    row["scope"] = optional_json(phone.scope);
    rows.push_back(std::move(row));
  }
  Json file = Json::object();
  file["v"] = 1;
  file["phones"] = std::move(rows);
  write_atomically(folder / phones_name, qlm_base::to_pretty_json_text(file));
}

// Returns a copy made under the lock, so the caller's phone stays valid when another thread pairs
// or forgets one.
std::optional<PairedPhone> RemoteStore::find(const Key& key) const {
  const std::scoped_lock lock(mutex_);
  const auto found = std::ranges::find(phones_, key, &PairedPhone::key);
  if (found == phones_.end()) return std::nullopt;
  return *found;
}

// A key already in the list has its entry replaced in place, so pairing a phone again updates its
// name and other fields without adding a second row.
void RemoteStore::pair(const PairedPhone& phone) {
  const std::scoped_lock lock(mutex_);
  std::vector<PairedPhone> changed = phones_;
  const auto found = std::ranges::find(changed, phone.key, &PairedPhone::key);
  if (found != changed.end()) {
    *found = phone;
  } else {
    changed.push_back(phone);
  }
  write_phones(folder_, changed);
  phones_ = std::move(changed);
}

bool RemoteStore::forget(std::string_view id) {
  const std::scoped_lock lock(mutex_);
  std::vector<PairedPhone> kept;
  for (const PairedPhone& phone : phones_) {
    if (phone.id() != id) kept.push_back(phone);
  }
  // Equal sizes mean that no phone had this id, so the file isn't rewritten.
  if (kept.size() == phones_.size()) return false;
  write_phones(folder_, kept);
  phones_ = std::move(kept);
  return true;
}

// A snapshot: later changes to the store don't show in it.
std::vector<PairedPhone> RemoteStore::phones() const {
  const std::scoped_lock lock(mutex_);
  return phones_;
}

}  // namespace qlm_net::remote::store
