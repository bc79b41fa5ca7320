// Release folders and tarballs for the update tests: a key made for each run, folders whose program
// is the stand-in, and tarballs written entry by entry, hostile ones included. One test thread.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-base/version.h"
#include "platform/update/release_manifest.h"

namespace qlm_test::update {

namespace fs = std::filesystem;

// The seed comes from the system's random source, so each call gives an unrelated pair. Tests call
// this again to get a stranger's key.
inline qlm_base::Ed25519KeyPair freshKeys() {
  std::array<std::uint8_t, 32> seed{};
  randombytes_buf(seed.data(), seed.size());
  return qlm_base::ed25519_key_pair_from_seed(seed);
}

// Encodes the 32 raw bytes of the public half in base64, the text form in which the checks and the
// installer take their key.
inline std::string keyText(const qlm_base::Ed25519KeyPair& keys) {
  return qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(keys.public_key.data()), 32));
}

// The folder of the running test program.
inline fs::path testsFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }
inline fs::path standIn() { return testsFolder() / "update_stand_in"; }
inline fs::path verifier() { return testsFolder().parent_path() / "bin" / "quillmere-verify"; }

// Creates missing parent folders and replaces earlier content. The mode is set afterwards because
// the process's umask narrows the mode a new file gets.
inline void writeFile(const fs::path& file, std::string_view text, fs::perms mode = fs::perms(0644)) {
  fs::create_directories(file.parent_path());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before its mode changes.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(file, mode);
}

// A release folder of `version` whose program does `behaviour` ("confirm", "crash" or "hang"),
// signed with `keys`.
inline void makeRelease(const fs::path& folder, const std::string& version, const std::string& behaviour,
                        const qlm_base::Ed25519KeyPair& keys) {
  // The folder should be new: the program may be overwritten, but creating the links below throws
  // if they already exist.
  fs::create_directories(folder / "bin");
  fs::copy_file(standIn(), folder / "bin" / "quillmere", fs::copy_options::overwrite_existing);
  writeFile(folder / "share/quillmere/stand-in", behaviour + "\n");
  writeFile(folder / "lib/libquillmere.so", "library " + version);
  // Leads from lib back to the release folder itself, so the tree holds a link to a folder that
  // stays inside. Code that followed it while walking would go round in circles.
  fs::create_directory_symlink("..", folder / "lib" / "up");
  fs::create_symlink("libquillmere.so", folder / "lib" / "libquillmere.so.1");
  // Has to come after everything else is in place, since later changes would no longer match the
  // manifest. The manifest file itself is written only once the tree has been described.
  const auto manifest = qlm::update::describeTree(folder, std::string(qlm_base::app_id), version);
  writeFile(folder / qlm::update::manifestPath, qlm::update::signedManifestText(manifest, keys));
}

// Describes one tar entry freely enough to express ones that unpackRelease must refuse. The
// defaults give an ordinary file with mode 0644.
struct TarEntry {
  std::string name;
  mode_t type = AE_IFREG;
  mode_t mode = 0644;
  std::string content;  // a file's bytes, or a link's target
  // The type stays a regular file and content then names the target; writeTarball stores no data
  // for such an entry.
  bool hardLink = false;
};

// Every file, folder and link of `folder` under the top folder `top`.
inline std::vector<TarEntry> entriesOf(const fs::path& folder, const std::string& top) {
  std::vector<TarEntry> entries{{.name = top + "/", .type = AE_IFDIR, .mode = 0755}};
  std::vector<fs::path> paths;
  // The iterator lists links to folders but doesn't descend into them by default, so lib/up ends
  // up as a single entry.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.push_back(entry.path());
  // Directory order is unspecified. Sorting puts a folder ahead of its contents, which unpacking
  // relies on because it doesn't create missing parents.
  std::ranges::sort(paths);
  for (const fs::path& path : paths) {
    struct stat info{};
    // lstat describes the link itself; stat would report what it points to, and links would be
    // packed as folders or files.
    lstat(path.c_str(), &info);
    TarEntry entry{.name = top + "/" + path.lexically_relative(folder).generic_string(),
                   .mode = info.st_mode & 07777};
    if (S_ISDIR(info.st_mode)) {
      entry.type = AE_IFDIR;
    } else if (S_ISLNK(info.st_mode)) {
      entry.type = AE_IFLNK;
      entry.content = fs::read_symlink(path).string();
    } else {
      std::ifstream in(path, std::ios::binary);
      entry.content.assign(std::istreambuf_iterator<char>(in), {});
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

inline void writeTarball(const fs::path& tarball, const std::vector<TarEntry>& entries) {
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_add_filter_zstd(writer);
  archive_write_open_filename(writer, tarball.c_str());
  for (const TarEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.mode);
    if (e.hardLink) archive_entry_set_hardlink(entry, e.content.c_str());
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.content.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    // A tar header holds the length and precedes the data, so the size must be set before the
    // header is written.
    if (e.type == AE_IFREG && !e.hardLink)
      archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
    archive_write_header(writer, entry);
    if (e.type == AE_IFREG && !e.hardLink) archive_write_data(writer, e.content.data(), e.content.size());
    archive_entry_free(entry);
  }
  // Closing writes the end of the archive and flushes the compressor, so the file is complete only
  // after this.
  archive_write_close(writer);
  archive_write_free(writer);
}

}  // namespace qlm_test::update
