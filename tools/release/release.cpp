// quillmere-release: makes a release of an installed tree for the update feed.
//
//   quillmere-release new-key KEYFILE
//       Writes a new signing key (the base64 of a 32-byte seed) and prints its public half, the
//       standard base64 that the build setting QLM_UPDATE_KEY takes.
//   quillmere-release make --key KEYFILE --tree INSTALLED --out FOLDER --url BASE [--version V] [--notes
//   TEXT]
//       Copies the tree to FOLDER/quillmere-V, signs its manifest into share/quillmere/release.json,
//       packs it as FOLDER/quillmere-V-linux-x86_64.tar.zst and writes the signed listing
//       FOLDER/latest.json naming BASE/ and that file. V is the build's own version unless given.
//
// The key file is the maker's secret: keep it out of the repository and off shared machines.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/clock.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/version.h"
#include "platform/update/release_manifest.h"

namespace {

namespace fs = std::filesystem;

std::string publicText(const qlm_base::Ed25519KeyPair& keys) {
  return qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(keys.public_key.data()), 32));
}

qlm_base::Ed25519KeyPair readKey(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // Trimmed because new-key ends the file with a newline.
  const auto seed = qlm_base::base64_decode(qlm_base::trim(text.str()));
  // An unopened file, bad base64 and a wrong length share one message. The length check must stay
  // ahead of the copy, which reads exactly 32 bytes.
  if (!in || !seed || seed->size() != 32) throw std::runtime_error(file.string() + " is not a key file");
  std::array<std::uint8_t, 32> bytes{};
  std::memcpy(bytes.data(), seed->data(), 32);
  return qlm_base::ed25519_key_pair_from_seed(bytes);
}

// "212.4 MB", as the sheet shows it.
std::string sizeWords(std::uint64_t bytes) {
  // Units are decimal: 212,400,000 bytes give "212.4 MB". Below a million the result is in whole
  // KB and at least 1, so 300 bytes give "1 KB".
  if (bytes >= 1'000'000) return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1e6);
  return fmt::format("{:.0f} KB", std::max(1.0, static_cast<double>(bytes) / 1e3));
}

// libarchive's warnings are below ARCHIVE_OK too, so they also stop the release. The message
// belongs to the writer, which must not be freed yet.
void check(int status, archive* writer) {
  if (status < ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer));
}

// A tar compressed with zstd, entries in path order under one top folder, owned by nobody.
void pack(const fs::path& folder, const fs::path& tarball) {
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_add_filter_zstd(writer);
  check(archive_write_open_filename(writer, tarball.c_str()), writer);
  // The map sorts by name, so the order does not depend on how the file system lists the folder. A
  // folder's name is a prefix of its contents' names and therefore comes before them.
  std::map<std::string, fs::path> entries;
  // The iterator below does not yield the folder itself.
  entries.emplace(folder.filename().string(), folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Names start at the release's own folder, as in "quillmere-V/bin/quillmere", whatever path
    // leads to FOLDER.
    entries.emplace((folder.filename() / entry.path().lexically_relative(folder)).generic_string(),
                    entry.path());
  }
  std::vector<char> buffer(1 << 16);
  for (const auto& [name, path] : entries) {
    struct stat info{};
    // lstat, not stat, so that a link is packed as a link and not as the file it points to.
    if (::lstat(path.c_str(), &info) != 0) throw std::runtime_error(path.string() + ": cannot be read");
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_mode(entry, info.st_mode);
    archive_entry_set_mtime(entry, info.st_mtime, 0);
    // The size goes into the header, so it has to be set before the header is written.
    if (S_ISREG(info.st_mode)) archive_entry_set_size(entry, info.st_size);
    if (S_ISLNK(info.st_mode)) archive_entry_set_symlink(entry, fs::read_symlink(path).c_str());
    check(archive_write_header(writer, entry), writer);
    if (S_ISREG(info.st_mode)) {
      std::ifstream in(path, std::ios::binary);
      // The last read usually falls short and fails the stream, yet its bytes still count: a file
      // of 100,000 bytes arrives as 65,536 and then 34,464. Hence gcount is looked at after the
      // read, not the stream's state.
      while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 &&
            archive_write_data(writer, buffer.data(), static_cast<std::size_t>(in.gcount())) < 0) {
          throw std::runtime_error(archive_error_string(writer));
        }
      }
    }
    archive_entry_free(entry);
  }
  // Closing writes out what the compressor still holds, so its result matters as much as that of
  // any earlier write. The writer is freed only afterwards, as check may need its message.
  check(archive_write_close(writer), writer);
  archive_write_free(writer);
}

// Size and digest come from the same reading, so the listing's two figures describe the same
// bytes. The file is read in blocks and never held whole in memory.
std::string fileDigest(const fs::path& file, std::uint64_t& size) {
  std::ifstream in(file, std::ios::binary);
  qlm_base::Sha256 digest;
  std::vector<char> buffer(1 << 20);
  size = 0;
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    size += static_cast<std::uint64_t>(in.gcount());
  }
  return qlm_base::to_hex(digest.finish());
}

// The order of steps matters: copy, describe, sign, pack, hash, list. Each takes in the result of
// the one before, so a change to the folder after describeTree would leave the manifest wrong.
int make(const std::map<std::string, std::string>& options) {
  const auto need = [&](const char* name) {
    const auto found = options.find(name);
    if (found == options.end()) throw std::invalid_argument(std::string("--") + name + " is missing");
    return found->second;
  };
  // The key and the other required options are read first, so a bad key or a missing option stops
  // the run before anything is deleted or written.
  const auto keys = readKey(need("key"));
  const fs::path tree = need("tree");
  const fs::path out = need("out");
  std::string base = need("url");
  while (base.ends_with('/')) base.pop_back();
  const std::string version =
      options.contains("version") ? options.at("version") : std::string(qlm_base::version_text);
  const std::string notes = options.contains("notes") ? options.at("notes") : "";

  const fs::path folder = out / ("quillmere-" + version);
  fs::create_directories(out);
  // Files left from an earlier run of this version would otherwise be listed in the manifest and
  // packed.
  fs::remove_all(folder);
  fs::copy(tree, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  // The installed tree may bring a manifest of its own, which must be gone before the tree is
  // described. Removing one that is not there is no error.
  fs::remove(folder / qlm::update::manifestPath);
  fs::create_directories((folder / qlm::update::manifestPath).parent_path());
  const auto manifest = qlm::update::describeTree(folder, std::string(qlm_base::app_id), version);
  qlm_base::write_atomic(folder / qlm::update::manifestPath, qlm::update::signedManifestText(manifest, keys),
                         0644);

  const std::string name = "quillmere-" + version + "-linux-x86_64.tar.zst";
  // Packed after the manifest is in place, so the tarball carries it.
  pack(folder, out / name);
  std::uint64_t bytes = 0;
  const std::string sha256 = fileDigest(out / name, bytes);

  qlm_base::Json record = qlm_base::Json::object();
  record["version"] = version;
  record["url"] = base + "/" + name;
  // "bytes" is the exact count, "size" the same figure in words for display.
  record["bytes"] = bytes;
  record["size"] = sizeWords(bytes);
  record["sha256"] = sha256;
  record["published_at"] = qlm_base::unix_seconds();
  record["notes"] = notes;
  // The signature covers this exact text. It is stored in the listing as a string, not as a nested
  // object, so the pretty printing of the listing cannot change the signed bytes; a reader must
  // verify the string before parsing it.
  const std::string payload = qlm_base::to_json_text(record);
  const auto signature = qlm_base::ed25519_sign(keys, payload);
  qlm_base::Json listing = qlm_base::Json::object();
  listing["payload"] = payload;
  listing["signature"] =
      qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), 64));
  // Written last and atomically, so a listing from this run never names a tarball that is still
  // being made.
  qlm_base::write_atomic(out / "latest.json", qlm_base::to_pretty_json_text(listing) + "\n", 0644);
  std::printf("%s\n%s\n%s\n", folder.c_str(), (out / name).c_str(), (out / "latest.json").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "new-key") {
      std::array<std::uint8_t, 32> seed{};
      randombytes_buf(seed.data(), seed.size());
      // O_EXCL refuses a file that exists, so a key in use cannot be overwritten by mistake. Mode
      // 0600 keeps the seed readable by its owner alone.
      const int descriptor = ::open(args[1].c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (descriptor < 0) throw std::runtime_error(args[1] + " cannot be made (it may exist already)");
      const std::string text =
          qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(seed.data()), 32)) + "\n";
      // A short write counts as failure, since part of a seed is no key.
      const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ::close(descriptor);
      if (!written) throw std::runtime_error(args[1] + " could not be written");
      // Only the public half is printed; the seed goes to the file alone.
      std::printf("%s\n", publicText(qlm_base::ed25519_key_pair_from_seed(seed)).c_str());
      return 0;
    }
    // "make" plus pairs of name and value is an odd number of arguments: the four required options
    // make nine. That also keeps args[i + 1] below in range. An even number falls through to the
    // usage text.
    if (!args.empty() && args[0] == "make" && args.size() % 2 == 1) {
      std::map<std::string, std::string> options;
      for (std::size_t i = 1; i < args.size(); i += 2) {
        if (!args[i].starts_with("--")) throw std::invalid_argument(args[i] + " is not an option");
        // Stored without the dashes, as make looks names up. An option given twice keeps its last
        // value.
        options[args[i].substr(2)] = args[i + 1];
      }
      return make(options);
    }
    std::fputs(
        "usage: quillmere-release new-key KEYFILE\n"
        "       quillmere-release make --key KEYFILE --tree INSTALLED --out FOLDER --url BASE"
        " [--version V] [--notes TEXT]\n",
        stderr);
    // 2 means the command line's shape was wrong; a missing or malformed option is thrown and ends
    // with 1, like other failures.
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillmere-release: %s\n", error.what());
    return 1;
  }
}
