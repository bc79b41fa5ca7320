/*
 * Reads, verifies and produces release manifests. On disk a manifest is an envelope of two
 * strings: readEnvelope loads it, readSignedManifest verifies the signature over the payload text,
 * and only then does recordOf parse that text into a Manifest. checkTree compares such a record
 * with what walk finds on disk, and whyNotGenuine chains the two. The maker's side runs the other
 * way: describeTree builds a record from the same walk and signedManifestText signs it.
 */
#include "platform/update/release_manifest.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm::update {
namespace {

namespace fs = std::filesystem;

// The payload is the record's JSON kept as a string, not a nested object, so the signature covers
// exact bytes and doesn't depend on how the outer JSON is spaced or ordered.
struct Envelope {
  std::string payload;
  std::string signature;
};

// Relative paths only, none climbing out and none empty.
bool isSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // "lib/../bin/x" is refused although it would stay inside: a second spelling of a file could not
  // be matched against walk's paths.
  for (const auto part : qlm_base::split(path, "/")) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

std::expected<std::string, std::string> hashFile(const fs::path& path) {
  // O_NOFOLLOW makes the open fail if the last part of the path is a link by now, so the hash
  // doesn't come from a link's target.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return std::unexpected(qlm_base::os_error_text(errno));
  const qlm_base::Descriptor owned(descriptor);
  qlm_base::Sha256 digest;
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(owned.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(qlm_base::os_error_text(errno));
    }
    if (got == 0) break;
    digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  return qlm_base::to_hex(digest.finish());
}

struct Found {
  enum class Kind { file, link, folder, other } kind;
  struct stat info{};
  std::string target;
};

// Every entry below the folder but the manifest, by relative path, links not followed.
std::expected<std::map<std::string, Found>, std::string> walk(const fs::path& folder) {
  std::map<std::string, Found> found;
  std::error_code error;
  // With no options set, the iterator reports a link to a folder as one entry and doesn't descend
  // into it, so such a link can't lead the walk elsewhere or into a loop.
  fs::recursive_directory_iterator entries(folder, fs::directory_options::none, error);
  if (error) return std::unexpected(error.message());
  for (auto it = entries; it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) return std::unexpected(error.message());
    const std::string relative = it->path().lexically_relative(folder).generic_string();
    // The manifest can't list itself, since its own hash would have to be part of it; without this
    // line checkTree would report it as unlisted.
    if (relative == manifestPath) continue;
    if (found.size() > maxManifestFiles) return std::unexpected("the folder holds too many files");
    Found entry{};
    if (::lstat(it->path().c_str(), &entry.info) != 0) return std::unexpected(qlm_base::os_error_text(errno));
    if (S_ISREG(entry.info.st_mode)) {
      entry.kind = Found::Kind::file;
    } else if (S_ISLNK(entry.info.st_mode)) {
      entry.kind = Found::Kind::link;
      entry.target = fs::read_symlink(it->path(), error).string();
      if (error) return std::unexpected(error.message());
    } else if (S_ISDIR(entry.info.st_mode)) {
      entry.kind = Found::Kind::folder;
    } else {
      entry.kind = Found::Kind::other;
    }
    // The map sorts by path, so describeTree lists a folder's entries in the same order whatever
    // order the disk returns them in.
    found.emplace(relative, std::move(entry));
  }
  return found;
}

}  // namespace
}  // namespace qlm::update

// The specialisations belong to qlm_base, so the namespace is closed around them, and each must
// stand before the first parse_json_as of its type below.
template <>
struct qlm_base::JsonRecord<qlm::update::Envelope> {
  static constexpr std::string_view name = "Envelope";
  static constexpr std::tuple fields{required("payload", &qlm::update::Envelope::payload),
                                     required("signature", &qlm::update::Envelope::signature)};
};
// Only path is required, because describeTree gives a link entry nothing but its path and target.
template <>
struct qlm_base::JsonRecord<qlm::update::ManifestEntry> {
  using E = qlm::update::ManifestEntry;
  static constexpr std::string_view name = "ManifestEntry";
  static constexpr std::tuple fields{required("path", &E::path), defaulted("mode", &E::mode),
                                     defaulted("size", &E::size), defaulted("sha256", &E::sha256),
                                     sparse("link", &E::link)};
};
template <>
struct qlm_base::JsonRecord<qlm::update::Manifest> {
  using M = qlm::update::Manifest;
  static constexpr std::string_view name = "Manifest";
  static constexpr std::tuple fields{required("id", &M::id), required("version", &M::version),
                                     required("files", &M::files)};
};

namespace qlm::update {

// Counts folder depth by text alone, without touching the disk. For lib/a/x.so the depth starts at
// 2: ../../bin/y goes 1, 0, 1, 2 and stays inside, while ../../../y reaches -1 and is refused.
// Testing at every ".." also refuses a target that leaves the folder and comes back by name.
bool linkStaysInside(std::string_view linkPath, std::string_view target) {
  if (target.empty() || target.front() == '/') return false;
  int depth = 0;
  const auto parts = qlm_base::split(linkPath, "/");
  depth = static_cast<int>(parts.size()) - 1;  // the folder the link lies in
  for (const auto part : qlm_base::split(target, "/")) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (--depth < 0) return false;
    } else {
      ++depth;
    }
  }
  return true;
}

bool isReleaseFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_regular_file(folder / manifestPath, error);
}

namespace {

std::expected<Envelope, std::string> readEnvelope(const fs::path& folder) {
  const fs::path file = folder / manifestPath;
  std::error_code error;
  const auto size = fs::file_size(file, error);
  if (error) return std::unexpected("the release has no manifest");
  if (size > maxManifestBytes) return std::unexpected("the release's manifest is too large");
  std::string text;
  {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::unexpected(qlm_base::os_error_text(errno));
    const qlm_base::Descriptor owned(descriptor);
    text.resize(size);
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop continues from done. A 0 before size
    // bytes means the file shrank; that fails here instead of parsing a text padded with zero
    // bytes.
    while (done < size) {
      const ssize_t got = ::read(owned.get(), text.data() + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::unexpected("the release's manifest could not be read");
      done += static_cast<std::size_t>(got);
    }
  }
  auto envelope = qlm_base::parse_json_as<Envelope>(text);
  if (!envelope) return std::unexpected("the release's manifest isn't readable: " + envelope.error());
  return std::move(*envelope);
}

std::expected<Manifest, std::string> recordOf(const Envelope& envelope) {
  auto manifest = qlm_base::parse_json_as<Manifest>(envelope.payload);
  if (!manifest) return std::unexpected("the release's manifest is wrong: " + manifest.error());
  if (manifest->files.size() > maxManifestFiles)
    return std::unexpected("the release's manifest lists too many files");
  return std::move(*manifest);
}

}  // namespace

std::expected<Manifest, std::string> readManifest(const fs::path& folder) {
  const auto envelope = readEnvelope(folder);
  if (!envelope) return std::unexpected(envelope.error());
  return recordOf(*envelope);
}

std::expected<Manifest, std::string> readSignedManifest(const fs::path& folder, std::string_view key) {
  const auto envelope = readEnvelope(folder);
  if (!envelope) return std::unexpected(envelope.error());
  const auto keyBytes = qlm_base::base64_decode(qlm_base::trim(key));
  const auto signature = qlm_base::base64_decode(qlm_base::trim(envelope->signature));
  qlm_base::Ed25519PublicKey publicKey{};
  qlm_base::Ed25519Signature signatureBytes{};
  // The length tests make the two memcpy calls below fit their arrays, and tell a damaged key in
  // this build from a release that isn't signed.
  if (!keyBytes || keyBytes->size() != publicKey.size())
    return std::unexpected("this build's update key is damaged");
  if (!signature || signature->size() != signatureBytes.size()) {
    return std::unexpected("the release's manifest isn't signed");
  }
  std::memcpy(publicKey.data(), keyBytes->data(), publicKey.size());
  std::memcpy(signatureBytes.data(), signature->data(), signatureBytes.size());
  // The raw payload is verified before recordOf parses it, so no field of a record that fails the
  // signature reaches the caller.
  if (!qlm_base::ed25519_verify_strict(publicKey, envelope->payload, signatureBytes)) {
    return std::unexpected("the release's manifest isn't signed by this build's key");
  }
  return recordOf(*envelope);
}

std::optional<std::string> checkTree(const fs::path& folder, const Manifest& manifest) {
  auto found = walk(folder);
  if (!found) return found.error();
  // Holds what is still to be found, pointing into manifest.files. Each match is crossed off, so a
  // file or link on disk without a match is unlisted, and whatever remains at the end is missing.
  std::map<std::string, const ManifestEntry*> listed;
  for (const ManifestEntry& entry : manifest.files) {
    if (!isSafePath(entry.path))
      return fmt::format("the manifest names an unsafe path \"{}\"", qlm_base::clean_utf8(entry.path));
    if (!listed.emplace(entry.path, &entry).second)
      return fmt::format("the manifest lists {} twice", entry.path);
  }
  for (const auto& [path, entry] : *found) {
    const std::string shown = qlm_base::clean_utf8(path);
    // describeTree writes no entries for folders, so they are passed over here. A folder lying
    // where a file is listed leaves that path in listed and is reported as missing.
    if (entry.kind == Found::Kind::folder) continue;
    const auto wanted = listed.find(path);
    if (wanted == listed.end()) return fmt::format("{} is not in the manifest", shown);
    const ManifestEntry& expected = *wanted->second;
    // Only the map's node goes; expected refers to the entry in manifest.files and stays valid.
    listed.erase(wanted);
    if (entry.kind == Found::Kind::link) {
      if (!expected.link || *expected.link != entry.target)
        return fmt::format("{} is not the link the manifest lists", shown);
      if (!linkStaysInside(path, entry.target)) return fmt::format("{} links outside the release", shown);
      continue;
    }
    if (entry.kind != Found::Kind::file || expected.link)
      return fmt::format("{} is not what the manifest lists", shown);
    // 07777 takes in the set-id and sticky bits, so 04755 on disk differs from a listed 0755.
    if ((entry.info.st_mode & 07777) != expected.mode) return fmt::format("{} has another mode", shown);
    // Mode and size are already known from lstat, so the costly hashing is left for files that
    // agree on both.
    if (static_cast<std::uint64_t>(entry.info.st_size) != expected.size)
      return fmt::format("{} has another size", shown);
    const auto digest = hashFile(folder / path);
    if (!digest) return fmt::format("{}: {}", shown, digest.error());
    if (*digest != expected.sha256) return fmt::format("{} has other content", shown);
  }
  if (!listed.empty()) return fmt::format("{} is missing", qlm_base::clean_utf8(listed.begin()->first));
  return std::nullopt;
}

std::optional<std::string> whyNotGenuine(const fs::path& folder, std::string_view key) {
  const auto manifest = readSignedManifest(folder, key);
  if (!manifest) return manifest.error();
  // Compares against the record just verified instead of reading the manifest again, which could
  // have changed in between.
  return checkTree(folder, *manifest);
}

Manifest describeTree(const fs::path& folder, std::string id, std::string version) {
  auto found = walk(folder);
  if (!found) throw std::runtime_error(found.error());
  Manifest manifest{.id = std::move(id), .version = std::move(version), .files = {}};
  for (const auto& [path, entry] : *found) {
    switch (entry.kind) {
      case Found::Kind::folder: break;
      case Found::Kind::link:
        // checkTree applies the same rule, so a release it would refuse for its links is stopped
        // before it is signed.
        if (!linkStaysInside(path, entry.target))
          throw std::runtime_error(path + " links outside the release");
        manifest.files.push_back({.path = path, .link = entry.target});
        break;
      case Found::Kind::file: {
        if ((entry.info.st_mode & 06000) != 0) throw std::runtime_error(path + " has a set-id bit");
        const auto digest = hashFile(folder / path);
        if (!digest) throw std::runtime_error(path + ": " + digest.error());
        manifest.files.push_back({.path = path,
                                  .mode = entry.info.st_mode & 07777,
                                  .size = static_cast<std::uint64_t>(entry.info.st_size),
                                  .sha256 = *digest});
        break;
      }
      case Found::Kind::other: throw std::runtime_error(path + " is neither a file, a folder nor a link");
    }
  }
  return manifest;
}

std::string signedManifestText(const Manifest& manifest, const qlm_base::Ed25519KeyPair& keys) {
  // Serialised once, so the bytes signed are the bytes stored. Parsing the envelope undoes the
  // string escaping, and the pretty printing below touches only the outer object.
  const std::string payload = qlm_base::to_json_text(qlm_base::write_json(manifest));
  const auto signature = qlm_base::ed25519_sign(keys, payload);
  qlm_base::Json envelope = qlm_base::Json::object();
  envelope["payload"] = payload;
  envelope["signature"] =
      qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), 64));
  return qlm_base::to_pretty_json_text(envelope) + "\n";
}

}  // namespace qlm::update
