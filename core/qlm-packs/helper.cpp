/*
 * Provides the path of a converter program, either a local one or one downloaded as a pinned
 * tar.bz2 archive. ensure does the work under a process-wide lock: it fetches the archive into a
 * staging folder, unpacks it, marks the tree with the archive's digest and renames it into a
 * folder named after that digest. installed trusts a version folder only when its marker matches,
 * and since the rename comes last, half-finished work stays in staging. sweep later clears old
 * versions and abandoned staging folders.
 */
#include "core/qlm-packs/helper.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <mutex>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/process.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-packs/catalogue.h"
#include "core/qlm-packs/demo.h"

namespace qlm_packs::helper {
namespace {

namespace fs = std::filesystem;
using Kind = HelperError::Kind;

// ensure appends the process id to this prefix and staging_owner reads it back, so the two must
// agree on the form.
constexpr std::string_view staging_prefix = ".download-";
constexpr std::size_t unpack_buffer = 8192;

// One install at a time in this process.
std::mutex installing;

std::string_view kind_prefix(Kind kind) {
  switch (kind) {
    case Kind::Unavailable: return "no converter for this computer: ";
    case Kind::Cancelled: return "";
    case Kind::Download: return "the converter did not download: ";
    case Kind::Unpack: return "the converter did not unpack: ";
    case Kind::Save: return "the converter could not be saved: ";
  }
  return "";
}

std::unexpected<HelperError> fail(Kind kind, const std::string& text) { return std::unexpected(HelperError(kind, text)); }

// A link to a regular file counts too, and a path that cannot be examined counts as no file.
bool names_a_file(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

void remove_tree(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);  // removes links themselves, never what they point to
}

// Lets a unique_ptr own the reader, so each early return in unpack frees it.
struct ArchiveFree {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

std::string archive_text(archive* reader) {
  const char* text = archive_error_string(reader);
  return text != nullptr ? qlm_base::clean_utf8(text) : "the archive is damaged";
}

// Writes the archive's regular files under `tree`; every other kind of entry, and any path that
// would leave the tree, is passed over.
std::expected<void, HelperError> unpack(const fs::path& archive_path, const fs::path& tree, const std::atomic<bool>& cancel) {
  std::unique_ptr<archive, ArchiveFree> reader(archive_read_new());
  // These are the one compression filter and the one archive format enabled, so an archive of
  // another kind is not unpacked.
  archive_read_support_filter_bzip2(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_filename(reader.get(), archive_path.c_str(), unpack_buffer) != ARCHIVE_OK) {
    return fail(Kind::Save, archive_text(reader.get()));
  }
  if (std::error_code error; !fs::create_directories(tree, error) && error) {
    return fail(Kind::Save, qlm_base::os_error_text(error.value()));
  }
  std::array<char, unpack_buffer> buffer{};
  for (;;) {
    if (cancel.load()) return fail(Kind::Cancelled, "cancelled");
    archive_entry* entry = nullptr;
    const int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) return {};
    // libarchive's codes fall as they grow worse: a warning is -20, a failed entry -25 and a fatal
    // error -30. A warning therefore lets the entry through, and anything below it ends the
    // unpacking.
    if (next < ARCHIVE_WARN) {
      if (cancel.load()) return fail(Kind::Cancelled, "cancelled");
      return fail(Kind::Unpack, archive_text(reader.get()));
    }
    // A hard link can be listed with the type of a regular file, so the type alone would not rule
    // it out.
    if (archive_entry_filetype(entry) != AE_IFREG || archive_entry_hardlink(entry) != nullptr) continue;
    const char* raw = archive_entry_pathname(entry);
    const std::string name = qlm_base::clean_utf8(raw != nullptr ? raw : "");
    // An entry without a path has become an empty name here, which relative refuses, so it is
    // passed over as well.
    if (!relative(name)) continue;
    const fs::path destination = tree / name;
    if (std::error_code error; !fs::create_directories(destination.parent_path(), error) && error) {
      return fail(Kind::Save, qlm_base::os_error_text(error.value()));
    }
    // No link the archive could have placed is followed: links are never written, and the file is
    // opened without following one.
    const int opened = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (opened < 0) return fail(Kind::Save, qlm_base::os_error_text(errno));
    const qlm_base::Descriptor file(opened);
    for (;;) {
      const la_ssize_t got = archive_read_data(reader.get(), buffer.data(), buffer.size());
      if (got == 0) break;
      // ARCHIVE_RETRY asks for the same call again; any other negative result, a warning included,
      // fails the unpacking.
      if (got < 0) {
        if (got == ARCHIVE_RETRY) continue;
        return fail(Kind::Unpack, archive_text(reader.get()));
      }
      std::string_view rest(buffer.data(), static_cast<std::size_t>(got));
      while (!rest.empty()) {
        const ssize_t wrote = ::write(file.get(), rest.data(), rest.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return fail(Kind::Unpack, wrote < 0 ? qlm_base::os_error_text(errno) : "failed to write whole buffer");
        rest.remove_prefix(static_cast<std::size_t>(wrote));
      }
    }
  }
}

// The constructor looks at the digest's form but not at the size, so ensure asks this before it
// takes the lock or starts a download.
bool published(const Pin& pin) {
  return pin.size != 0 && catalogue::is_sha256_hex(pin.sha256) &&
         !std::ranges::all_of(pin.sha256, [](char c) { return c == '0'; });
}

// The process id of a staging folder's name, when it is one.
std::optional<pid_t> staging_owner(std::string_view name) {
  // ".download-4121" gives 4121; a version folder's name lacks the prefix and gives nothing.
  if (!name.starts_with(staging_prefix)) return std::nullopt;
  return qlm_base::parse_integer<pid_t>(name.substr(staging_prefix.size()));
}

}  // namespace

HelperError::HelperError(Kind kind, const std::string& text)
    : std::runtime_error(kind == Kind::Cancelled ? "cancelled" : fmt::format("{}{}", kind_prefix(kind), text)), kind_(kind) {}

Pin Artefact::pin(std::string_view download_base) const {
  return {.url = fmt::format("{}/{}/{}", download_base, platform, archive), .size = size, .sha256 = sha256, .program = program};
}

// The setting is three words: archive name, size and digest. "tool-7.tar.bz2 1000 <digest>" gives
// the program "tool-7/ffmpeg", since the 8 characters of ".tar.bz2" are cut off. The digest's form
// is not tested here; the constructor of Downloaded does that.
std::optional<Artefact> Artefact::from_setting(std::string_view platform, std::string_view setting) {
  const auto words = qlm_base::split_whitespace(setting);
  if (words.size() != 3) return std::nullopt;
  const auto size = qlm_base::parse_integer<std::uint64_t>(words[1]);
  // A slash is refused because the archive name is one segment of the URL and also gives the
  // program's top folder.
  if (!size || !words[0].ends_with(".tar.bz2") || words[0].find('/') != std::string_view::npos) return std::nullopt;
  const std::string archive(words[0]);
  return Artefact{.platform = std::string(platform), .archive = archive,
                  .program = archive.substr(0, archive.size() - 8) + "/ffmpeg", .size = *size, .sha256 = std::string(words[2])};
}

std::string_view this_platform() {
#if defined(__aarch64__)
  return "linux-arm64";
#else
  return "linux-x86_64";
#endif
}

// Paths are judged part by part: "a/../b" is refused although it would stay inside, while "a..b"
// is an ordinary name and passes.
bool relative(std::string_view path) {
  if (path.empty() || path.starts_with('/')) return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}

// A pin with a malformed digest is dropped without an error, so a pin_ that is set has 64 hex
// digits and version_folder can cut 16 of them. A local path is kept even when no file is there
// yet, because it is looked up at each use.
Downloaded::Downloaded(std::optional<Pin> pin, std::optional<fs::path> local) : local_(std::move(local)) {
  if (pin && pin->sha256.size() == 64 && catalogue::is_sha256_hex(pin->sha256)) pin_ = std::move(pin);
  if (local_ && local_->empty()) local_.reset();
}

// Tells whether there is a source to try, not whether ensure will succeed.
bool Downloaded::available() const { return (local_ && names_a_file(*local_)) || pin_.has_value(); }

// Needs pin_ to be set. A new digest leads to a new folder, so versions do not overwrite one
// another; the marker holds the full digest, of which the name shows the first 16 digits.
fs::path Downloaded::version_folder(const fs::path& folder) const {
  return folder / folder_name / pin_->sha256.substr(0, 16);
}

// Needs pin_ to be set. A missing or unreadable marker, another digest in it or a missing program
// all mean "not installed", and ensure then installs afresh.
std::optional<fs::path> Downloaded::installed(const fs::path& folder) const {
  if (!relative(pin_->program)) return std::nullopt;
  const fs::path version = version_folder(folder);
  try {
    const auto marker = qlm_base::read_file_prefix(version / marker_name, 4096);
    if (qlm_base::trim(marker) != pin_->sha256) return std::nullopt;
  } catch (const qlm_base::Error&) {
    return std::nullopt;
  }
  const fs::path program = version / pin_->program;
  return names_a_file(program) ? std::optional(program) : std::nullopt;
}

// Blocks until the program is there or the attempt has failed. The returned path lies in the
// version folder, or is the local path as given.
std::expected<fs::path, HelperError> Downloaded::ensure(const fs::path& folder, const std::atomic<bool>& cancel,
                                                        const Progress& progress) const {
  // A local program wins over the pin and is taken as it is, with no lock, download or digest
  // check.
  if (local_ && names_a_file(*local_)) return *local_;
  if (!pin_) return fail(Kind::Unavailable, "this build has no published converter for this computer");
  const Pin& pin = *pin_;
  if (!published(pin)) return fail(Kind::Unavailable, "its archive is not published yet");
  if (!relative(pin.program)) return fail(Kind::Unavailable, fmt::format("{} is not a path inside an archive", pin.program));

  // Held from the check to the rename, so a second thread waits and then finds the first one's
  // result instead of downloading again. The wait itself does not watch the cancel flag.
  const std::scoped_lock one_at_a_time(installing);
  if (auto program = installed(folder)) return std::move(*program);
  const fs::path helpers = folder / folder_name;
  if (std::error_code error; !fs::create_directories(helpers, error) && error) {
    return fail(Kind::Save, qlm_base::os_error_text(error.value()));
  }
  // Staging lies beside the version folders, so the final step is a rename within one parent
  // folder. The process id keeps two processes out of each other's staging.
  const fs::path staging = helpers / fmt::format("{}{}", staging_prefix, ::getpid());
  // An earlier process with the same id may have left its folder behind.
  remove_tree(staging);
  // Removes staging on each way out. After a successful rename the tree has already left it, so
  // just the archive goes.
  struct Cleanup {
    fs::path staging;
    ~Cleanup() { remove_tree(staging); }
  } cleanup{staging};

  const fs::path archive_path = staging / "archive.tar.bz2";
  if (progress) progress(0, pin.size);
  // fetch_verified creates the staging folder itself, as the parent of its destination.
  const auto fetched = demo::fetch_verified(pin.url, archive_path, pin.size, pin.sha256, cancel,
                                            [&](std::uint64_t bytes) { if (progress) progress(bytes, pin.size); });
  if (!fetched) {
    switch (fetched.error().kind) {
      case demo::FileFailure::Kind::Cancelled: return fail(Kind::Cancelled, "cancelled");
      case demo::FileFailure::Kind::Local: return fail(Kind::Save, fetched.error().text);
      case demo::FileFailure::Kind::Transient:
      case demo::FileFailure::Kind::Content: return fail(Kind::Download, fetched.error().text);
    }
  }
  const fs::path tree = staging / "tree";
  if (auto unpacked = unpack(archive_path, tree, cancel); !unpacked) return std::unexpected(unpacked.error());
  const fs::path program = tree / pin.program;
  // unpack passes over links and odd paths without an error, so a program that was stored as one
  // shows up as missing here.
  if (!names_a_file(program)) return fail(Kind::Unpack, fmt::format("{} is not in it", pin.program));
  // unpack creates files without the execute bit, so the program could not be run without this.
  if (::chmod(program.c_str(), 0755) != 0) return fail(Kind::Save, qlm_base::os_error_text(errno));
  try {
    // Written before the rename, so a version folder never appears under its final name without
    // its marker.
    qlm_base::File(qlm_base::File::create(tree / marker_name)).write(pin.sha256);
  } catch (const qlm_base::FileError& error) {
    return fail(Kind::Save, error.reason());
  }
  const fs::path version = version_folder(folder);
  // A rename onto a folder that is not empty fails, so a damaged or unmarked earlier install has
  // to go first.
  remove_tree(version);
  if (std::error_code error; fs::rename(tree, version, error), error) {
    return fail(Kind::Save, qlm_base::os_error_text(error.value()));
  }
  return version / pin.program;
}

// Removes what lies in the helpers folder except the pinned version and the staging of other live
// processes. This process's own staging is not spared and the install lock is not taken, so it
// must not run beside ensure in the same process.
void Downloaded::sweep(const fs::path& folder) const {
  const fs::path helpers = folder / folder_name;
  std::error_code error;
  // A folder that does not exist yet ends up here as an error and means there is nothing to sweep.
  fs::directory_iterator entries(helpers, error);
  if (error) return;
  // Without a pin no version is kept, so all the installed ones go.
  const std::optional<fs::path> keep = pin_ ? std::optional(version_folder(folder)) : std::nullopt;
  for (const auto& entry : entries) {
    const fs::path path = entry.path();
    if (keep && path == *keep) continue;
    // Another process may be installing there right now.
    if (const auto owner = staging_owner(path.filename().native());
        owner && *owner != ::getpid() && qlm_base::process_exists(*owner))
      continue;
    std::error_code unreadable;
    (void)fs::status(path, unreadable);
    // An entry whose status cannot be read is left where it is.
    if (unreadable) continue;
    remove_tree(path);
  }
}

}  // namespace qlm_packs::helper
