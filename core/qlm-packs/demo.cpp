/*
 * Fetches a signed manifest and then the files it lists into a staging folder, checking each
 * file's size and SHA-256 as it streams. download drives the work: it gets the manifest, has
 * verify judge it, and passes each entry to fetch_verified, which repeats attempt while the
 * failure is transient. Inside attempt, the HTTP callbacks write to disk and feed the hash, and
 * they leave early by throwing Abort. Cancelling is cooperative, through a flag read between
 * chunks, attempts and pauses. A failed download leaves what it already wrote, so staging may be
 * read only after success.
 */
#include "core/qlm-packs/demo.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-net/https/client.h"
#include "core/qlm-packs/catalogue.h"
#include "core/qlm-packs/envelope.h"
#include "core/qlm-packs/install/fetch.h"

using qlm_packs::demo::DemoFile;
using qlm_packs::demo::Manifest;

template <>
struct qlm_base::JsonRecord<DemoFile> {
  static constexpr std::string_view name = "DemoFile";
  static constexpr std::tuple fields{required("name", &DemoFile::name), required("size", &DemoFile::size),
                                     required("sha256", &DemoFile::sha256)};
};

template <>
struct qlm_base::JsonRecord<Manifest> {
  static constexpr std::string_view name = "Manifest";
  static constexpr std::tuple fields{required("format", &Manifest::format), required("version", &Manifest::version),
                                     required("issued", &Manifest::issued), required("files", &Manifest::files)};
};

namespace qlm_packs::demo {
namespace {

namespace fs = std::filesystem;
namespace https = qlm_net::https;

ManifestError invalid(const std::string& what) { return {ManifestError::Kind::Invalid, fmt::format("demo manifest: {}", what)}; }

std::string file_text(std::string_view name, std::string_view what) {
  return fmt::format("demo file {}: {}", qlm_base::quote(name), what);
}

// Testing against UINT64_MAX - a avoids the wrap itself. Adding 10 to UINT64_MAX - 5 gives
// UINT64_MAX instead of 4, so huge sizes in a manifest cannot wrap round to a small total and slip
// under the limit in verify.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

std::string errno_text(const fs::path& path, int number) {
  return fmt::format("{}: {}", qlm_base::display(path), qlm_base::os_error_text(number));
}

// Carries a failure out of the receiver's callbacks, past https::exchange, to the catch in
// attempt. It is not derived from std::exception, so a handler for that type will not stop it.
struct Abort {
  FileFailure failure;
};

// Writes all of it, repeating what an interruption cut short.
void write_all(int descriptor, std::string_view bytes, const fs::path& path) {
  // write may take fewer bytes than offered. Of 100 bytes with 60 taken, the next turn offers the
  // last 40.
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) throw Abort{{FileFailure::Kind::Local, errno_text(path, errno)}};
    // A zero-byte write is made a failure, since repeating it could loop for ever.
    if (wrote == 0) throw Abort{{FileFailure::Kind::Local, fmt::format("{}: failed to write whole buffer", qlm_base::display(path))}};
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

// One try from the first byte; nothing is resumed. The failure's kind steers fetch_verified:
// Transient may be tried again, while the others end the fetch. The file is not removed on
// failure, so the destination means nothing until this returns success.
std::expected<void, FileFailure> attempt(const std::string& url, const fs::path& destination, std::uint64_t size,
                                         std::string_view sha256, const std::atomic<bool>& cancel,
                                         const Received& received) {
  // create_directories also returns false when the folder already exists, so the error code has to
  // be read as well.
  if (std::error_code error; !fs::create_directories(destination.parent_path(), error) && error) {
    return std::unexpected(FileFailure{FileFailure::Kind::Local, errno_text(destination, error.value())});
  }
  // The callbacks capture these four by reference. They start fresh in each attempt, in step with
  // the truncated file, so bytes of an earlier try never count towards the size or the hash.
  qlm_base::Descriptor file;
  qlm_base::Sha256 hasher;
  std::uint64_t arrived = 0;
  int status = 0;
  const https::Receiver receiver{
      .head = [&](const https::Head& head) {
        status = head.status;
        // Leaves before the open, so an error answer neither creates nor truncates the
        // destination. The status is turned into a failure after the exchange.
        if (status >= 400) return false;
        const int opened = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (opened < 0) throw Abort{{FileFailure::Kind::Local, errno_text(destination, errno)}};
        file = qlm_base::Descriptor(opened);
        return true;
      },
      .body = [&](std::string_view piece) {
        // A piece may be large, so it is cut into chunks of at most fetch_chunk bytes. That bounds
        // how much is written between two looks at the cancel flag and two progress reports.
        while (!piece.empty()) {
          if (cancel.load()) throw Abort{{FileFailure::Kind::Cancelled, "cancelled"}};
          const std::string_view chunk = piece.substr(0, install::fetch_chunk);
          piece.remove_prefix(chunk.size());
          arrived += chunk.size();
          // Tested before the write, so at most `size` bytes reach the disk whatever the server
          // sends. Too many bytes is a Content failure and is not retried, unlike too few.
          if (arrived > size) {
            throw Abort{{FileFailure::Kind::Content, fmt::format("the server sent more than its {} bytes", size)}};
          }
          hasher.update(chunk);
          write_all(file.get(), chunk, destination);
          if (received) received(arrived);
        }
      }};
  try {
    const auto exchanged = https::exchange(install::agent(url, cancel), receiver);
    if (!exchanged) {
      if (exchanged.error().kind == https::FailureKind::cancelled) return std::unexpected(FileFailure{FileFailure::Kind::Cancelled, "cancelled"});
      // A connection that closed early says how much arrived, as a short body does.
      if (exchanged.error().kind == https::FailureKind::broken_answer && status > 0 && status < 400) {
        return std::unexpected(FileFailure{FileFailure::Kind::Transient, fmt::format("{} of its {} bytes arrived", arrived, size)});
      }
      return std::unexpected(FileFailure{FileFailure::Kind::Transient, exchanged.error().sentence});
    }
  } catch (const Abort& abort) {
    return std::unexpected(abort.failure);
  }
  if (status >= 400) return std::unexpected(FileFailure{FileFailure::Kind::Transient, fmt::format("the server answered {}", status)});
  // Reached when the exchange itself reported no failure but the body fell short. A retry may
  // bring the rest, so this is Transient.
  if (arrived < size) {
    return std::unexpected(FileFailure{FileFailure::Kind::Transient, fmt::format("{} of its {} bytes arrived", arrived, size)});
  }
  // Success promises that the bytes were handed to the disk, so a failed sync fails the attempt.
  // An interrupted call is simply made again.
  while (::fsync(file.get()) != 0) {
    if (errno != EINTR) return std::unexpected(FileFailure{FileFailure::Kind::Local, errno_text(destination, errno)});
  }
  const std::string digest = qlm_base::to_hex(hasher.finish());
  // Compared as text, so the expected digest must be in the letter case that to_hex writes. The
  // right number of wrong bytes is a Content failure, and no further attempt is made.
  if (digest != sha256) {
    return std::unexpected(
        FileFailure{FileFailure::Kind::Content, fmt::format("its SHA-256 is {}, the manifest says {}", digest, sha256)});
  }
  return {};
}

}  // namespace

// The name is joined to both the staging path and the URL, so it has to stay inside both.
// "audio/ch-01.ogg" passes; "../x" and ".hidden" fail. ".." is refused anywhere in a segment, so
// "a..b" fails as well.
bool is_file_name(std::string_view name) {
  if (name.empty()) return false;
  for (const std::string_view segment : qlm_base::split(name, "/")) {
    if (segment.empty() || segment.find("..") != std::string_view::npos) return false;
    // The first character of a segment may not be a dot, underscore or hyphen; later ones may.
    const auto allowed = [](char c, bool first) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (!first && (c == '.' || c == '_' || c == '-'));
    };
    if (!allowed(segment[0], true)) return false;
    if (!std::ranges::all_of(segment.substr(1), [&](char c) { return allowed(c, false); })) return false;
  }
  return true;
}

// Envelope, JSON form, format number and version are settled before the files are looked at, so
// the error names the outermost trouble. A single bad file entry refuses the whole manifest.
std::expected<Manifest, ManifestError> verify(std::string_view bytes, const Keyring& keyring) {
  auto opened = envelope::open(bytes, keyring);
  if (!opened) return std::unexpected(ManifestError(ManifestError::Kind::Envelope, opened.error().what()));
  auto manifest = qlm_base::parse_json_as<Manifest>(opened->payload);
  if (!manifest) {
    return std::unexpected(ManifestError(ManifestError::Kind::NotManifest, fmt::format("not a demo manifest: {}", manifest.error())));
  }
  if (manifest->format != 1) {
    return std::unexpected(ManifestError(ManifestError::Kind::Format,
                                         fmt::format("demo manifest format {}, this build reads {}", manifest->format, 1)));
  }
  if (manifest->version == 0) return std::unexpected(invalid("version 0"));
  // std::less<> lets the set be searched with a literal without building a string for it.
  std::set<std::string, std::less<>> names;
  std::uint64_t total = 0;
  for (const DemoFile& file : manifest->files) {
    const auto refuse = [&](std::string_view what) {
      return std::unexpected(ManifestError(ManifestError::Kind::File, file_text(file.name, what)));
    };
    if (!is_file_name(file.name)) return refuse("not a relative path of [a-z0-9][a-z0-9._-]* segments");
    // Two entries of one name would write to the same destination, the later over the earlier.
    if (!names.insert(file.name).second) return refuse("listed twice");
    if (file.size == 0) return refuse("size is 0");
    if (!catalogue::is_sha256_hex(file.sha256)) return refuse("sha256 is not 64 lowercase hex digits");
    total = saturating_add(total, file.size);
  }
  // An empty file list is refused here too, since it cannot hold pack.json.
  if (!names.contains("pack.json")) return std::unexpected(invalid("no pack.json"));
  if (total > max_total_bytes) return std::unexpected(invalid(fmt::format("{} bytes, more than {}", total, max_total_bytes)));
  // The move is needed because *manifest is an lvalue, which would otherwise be copied into the
  // result.
  return std::move(*manifest);
}

std::expected<void, FileFailure> fetch_verified(const std::string& url, const fs::path& destination, std::uint64_t size,
                                                std::string_view sha256, const std::atomic<bool>& cancel,
                                                const Received& received) {
  if (cancel.load()) return std::unexpected(FileFailure{FileFailure::Kind::Cancelled, "cancelled"});
  // Success, a failure that is not transient, or the last attempt's own failure ends the loop. The
  // pause therefore falls between attempts and not after the last: three attempts have two pauses.
  for (int number = 1;; ++number) {
    auto result = attempt(url, destination, size, sha256, cancel, received);
    if (result || result.error().kind != FileFailure::Kind::Transient || number == install::fetch_attempts) return result;
    if (install::pause_unless_cancelled(install::retry_pause, cancel)) {
      return std::unexpected(FileFailure{FileFailure::Kind::Cancelled, "cancelled"});
    }
  }
}

std::expected<Manifest, DownloadError> download(const std::string& manifest_url, const Keyring& keyring,
                                                const fs::path& staging, const std::atomic<bool>& cancel,
                                                const Progress& progress) {
  const auto body = install::fetch_retrying(manifest_url, max_manifest_bytes, cancel, {});
  if (!body) {
    // The fetch reports its failure as text, so the flag is what tells a cancelled fetch from a
    // failed one.
    if (cancel.load()) return std::unexpected(DownloadError(DownloadError::Kind::Cancelled, "cancelled"));
    return std::unexpected(DownloadError(DownloadError::Kind::ManifestFetch,
                                         fmt::format("the demo manifest could not be fetched: {}", body.error())));
  }
  auto manifest = verify(*body, keyring);
  if (!manifest) return std::unexpected(DownloadError(DownloadError::Kind::Manifest, manifest.error().what()));
  if (std::error_code error; !fs::create_directories(staging, error) && error) {
    return std::unexpected(DownloadError(DownloadError::Kind::Local, errno_text(staging, error.value())));
  }
  std::uint64_t total = 0;
  // verify has already held this sum to max_total_bytes, so it does not saturate here.
  for (const DemoFile& file : manifest->files) total = saturating_add(total, file.size);
  if (progress) progress(0, total);

  // The files lie beside the manifest in a folder named for its version: a manifest at
  // demo/list.json with version 3 has its pack.json at demo/v3/pack.json.
  const auto slash = manifest_url.rfind('/');
  const std::string base = slash == std::string::npos ? manifest_url : manifest_url.substr(0, slash);
  std::uint64_t done = 0;
  for (const DemoFile& file : manifest->files) {
    const std::string url = fmt::format("{}/v{}/{}", base, manifest->version, file.name);
    // `bytes` counts the current file from its start. When an attempt is repeated the count begins
    // again, so the reported progress can step back.
    const auto fetched = fetch_verified(url, staging / file.name, file.size, file.sha256, cancel,
                                        [&](std::uint64_t bytes) { if (progress) progress(done + bytes, total); });
    if (!fetched) {
      // Each kind returns, so the lines after the switch run only for a file that passed its
      // checks.
      switch (fetched.error().kind) {
        case FileFailure::Kind::Cancelled: return std::unexpected(DownloadError(DownloadError::Kind::Cancelled, "cancelled"));
        case FileFailure::Kind::Local: return std::unexpected(DownloadError(DownloadError::Kind::Local, fetched.error().text));
        case FileFailure::Kind::Transient:
        case FileFailure::Kind::Content:
          return std::unexpected(DownloadError(DownloadError::Kind::File, file_text(file.name, fetched.error().text)));
      }
    }
    done += file.size;
    if (progress) progress(done, total);
  }
  return std::move(*manifest);
}

std::string write_manifest(const Manifest& manifest) { return qlm_base::to_json_text(qlm_base::write_json(manifest)); }

}  // namespace qlm_packs::demo
