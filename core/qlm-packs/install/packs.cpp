/*
 * Keeps the shelf of downloaded translations in step with a signed list of packs. open loads the
 * list kept from an earlier run; check and install each start a thread through installer_, which
 * runs run_check or run_install, and status combines the list, the running jobs, the past failures
 * and the files on disk into one row per pack. mutex_ guards inner_ and is released before the
 * configured callbacks run, so that a callback may ask for the status. The record on disk says
 * which files came from the list, and a file that does not match it is neither removed nor
 * replaced.
 */
#include "core/qlm-packs/install/packs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-packs/install/fetch.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_packs::install {
namespace {

namespace fs = std::filesystem;
using catalogue::CataloguePack;

bool exists_quietly(const fs::path& path) {
  try {
    return qlm_base::file_info(path).has_value();
  } catch (const qlm_base::Error&) {
    return false;
  }
}

// For clearing up after a failure, where the first failure is the one to report.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

std::string system_text(const std::error_code& error) { return qlm_base::os_error_text(error.value()); }

// The list address up to its last "/", then the file.
std::string download_url(std::string_view list_url, std::string_view file) {
  // For a list at "a/b/list" and the file "x" this gives "a/b/x"; an address with no slash is kept
  // whole and "/x" is added.
  const auto slash = list_url.rfind('/');
  return fmt::format("{}/{}", slash == std::string_view::npos ? list_url : list_url.substr(0, slash), file);
}

std::string conflict_detail(std::string_view code) {
  return fmt::format("a translation coded {} is already on this computer", code);
}

}  // namespace

PackError PackError::not_listed(std::string_view code) {
  return {Kind::NotListed, qlm_base::ErrorKind::not_found, fmt::format("no pack {} in the catalogue", qlm_base::quote(code))};
}
PackError PackError::declined(std::string_view code, std::string_view reason) {
  return {Kind::Declined, qlm_base::ErrorKind::invalid_argument, fmt::format("{}: {}", code, reason)};
}
PackError PackError::not_added(std::string_view code) {
  return {Kind::NotAdded, qlm_base::ErrorKind::invalid_argument,
          fmt::format("{} was not added from the translation list, so it is not removed from here", code)};
}
PackError PackError::busy(std::string_view code) {
  return {Kind::Busy, qlm_base::ErrorKind::busy, fmt::format("{} is already downloading", code)};
}
PackError PackError::io(const std::string& text) { return {Kind::Io, qlm_base::ErrorKind::io, text}; }

Packs::Packs(PacksConfig config) : config_(std::move(config)) {}

Packs::~Packs() { close(); }

std::unique_ptr<Packs> Packs::open(PacksConfig config) {
  std::unique_ptr<Packs> packs(new Packs(std::move(config)));
  const PacksConfig& setup = packs->config_;
  Inner& inner = packs->inner_;
  // Without an address or keys the kept list is not even read, and check returns at once for the
  // same two reasons.
  if (!setup.list_url) {
    inner.state = CatalogueState::NotConfigured;
    inner.detail = "this build has no translation list address yet";
  } else if (setup.keyring.empty()) {
    inner.state = CatalogueState::NotConfigured;
    inner.detail = "this build cannot check the translation list's signature yet";
  } else {
    try {
      // One byte more than the limit is asked for, so that a file of exactly the limit can be told
      // from a longer one, which is then refused without being verified.
      const std::string kept = qlm_base::read_file_prefix(setup.list_dir / kept_list_name, list_limit + 1);
      auto verified = kept.size() <= list_limit ? catalogue::verify(kept, setup.keyring)
                                                : std::unexpected(CatalogueError::bad_signature());
      // The kept file is verified again, since it may have changed on disk, and a serial below the
      // highest one seen is ignored, so that putting an old list back does not revive it.
      if (verified && verified->payload.serial >= read_serial(setup.list_dir)) {
        inner.catalogue = std::move(*verified);
        inner.state = CatalogueState::Cached;
      }
    } catch (const qlm_base::Error&) {
      // No kept list, or one that does not read: not checked yet.
    }
    remove_quietly(setup.list_dir / "counts.json");
  }
  return packs;
}

bool Packs::configured() const { return config_.list_url.has_value() && !config_.keyring.empty(); }

void Packs::call(const std::function<void()>& callback) const {
  // Calling an empty std::function throws, so a callback that was not set is skipped.
  if (callback) callback();
}

// The recorded packs whose file is on the shelf with the recorded size. Contents are not hashed,
// which keeps this cheap enough for each status call; installed_exactly does the full comparison
// before a file is deleted.
std::map<std::string, Installed> Packs::installed() const {
  std::map<std::string, Installed> present;
  for (auto& [code, entry] : read_record(config_.shelf).packs) {
    try {
      const auto info = qlm_base::file_info(shelf_file(config_.shelf, code));
      if (info && info->size == entry.size) present.emplace(code, entry);
    } catch (const qlm_base::Error&) {
      // Unreadable counts as absent.
    }
  }
  return present;
}

// Hashes the shelf file and compares it with the record, so a file with no entry, an unreadable
// one or one changed since it was added answers false.
bool Packs::installed_exactly(std::string_view code) const {
  const Record record = read_record(config_.shelf);
  const auto entry = record.packs.find(std::string(code));
  if (entry == record.packs.end()) return false;
  const auto digest = file_digest(shelf_file(config_.shelf, code));
  return digest && *digest == entry->second.sha256;
}

Status Packs::status() const {
  const std::scoped_lock lock(mutex_);
  Status status{.state = inner_.state, .detail = inner_.detail};
  if (!inner_.catalogue) return status;
  status.issued = inner_.catalogue->payload.issued;
  const auto present = installed();
  for (const CataloguePack& pack : inner_.catalogue->payload.packs) {
    PackStatus row{.pack = pack};
    const auto job = inner_.jobs.find(pack.code);
    const auto added = present.find(pack.code);
    if (added != present.end()) row.installed_version = added->second.version;
    // The order of these tests decides which state wins: a running job hides everything else, and
    // a withdrawn pack is shown as such even while its file is still present. When no test
    // matches, the row keeps its initial state.
    if (job != inner_.jobs.end()) {
      row.state = PackState::Downloading;
      row.progress = job->second.progress;
    } else if (pack.revoked) {
      row.state = PackState::Revoked;
    } else if (added != present.end()) {
      // The checksums decide, not the version numbers: a list entry with the same version but a
      // new checksum is still an update.
      row.state = added->second.sha256 == pack.sha256 ? PackState::Installed : PackState::UpdateAvailable;
    } else if (exists_quietly(shelf_file(config_.shelf, pack.code))) {
      // The file is there but did not count as installed: it has no entry in the record, or its
      // size differs from the recorded one.
      row.state = PackState::Conflict;
      row.detail = conflict_detail(pack.code);
    } else if (const auto failed = inner_.failures.find(pack.code); failed != inner_.failures.end()) {
      row.state = PackState::Failed;
      row.detail = failed->second;
    } else if (!qlm_base::is_blank(pack.reporting) && qlm_base::is_blank(pack.reporting_owner)) {
      // The pack names a reporting duty but nobody to carry it out, and install declines it in
      // this state.
      row.state = PackState::NeedsOwner;
    }
    status.packs.push_back(std::move(row));
  }
  return status;
}

void Packs::remove(std::string_view code) {
  {
    const std::scoped_lock lock(mutex_);
    if (inner_.jobs.contains(code)) throw PackError::busy(code);
  }
  // Only a file that still matches its record may be deleted, which protects one the user placed
  // or changed under the same code.
  if (!installed_exactly(code)) throw PackError::not_added(code);
  take_off(code);
  call(config_.reopen);
  call(config_.notify);
}

// Deletes the file first and its record entry second. If the record cannot be written, the entry
// left behind does no harm, because installed ignores an entry without its file. After success the
// caller must call reopen, so that several removals can share one call; when the file cannot be
// deleted, reopen is called here.
void Packs::take_off(std::string_view code) {
  if (config_.release) config_.release(code);
  const fs::path file = shelf_file(config_.shelf, code);
  if (std::error_code error; !fs::remove(file, error) || error) {
    call(config_.reopen);
    // fs::remove answers false without an error when there was no such file, so that case is given
    // its own error number.
    const int number = error ? error.value() : ENOENT;
    throw PackError::io(fmt::format("{}: {}", qlm_base::display(file), qlm_base::os_error_text(number)));
  }
  Record record = read_record(config_.shelf);
  record.packs.erase(std::string(code));
  if (auto written = write_record(config_.shelf, record); !written) throw PackError::io(written.error());
}

void Packs::check() {
  if (!configured()) return;
  {
    const std::scoped_lock lock(mutex_);
    // Only one check runs at a time; a second request while one is running does nothing.
    if (inner_.checking) return;
    inner_.checking = true;
    inner_.state = CatalogueState::Checking;
    inner_.detail.clear();
  }
  call(config_.notify);
  if (auto refused = installer_.start("qlm-packs-check", [this] { run_check(); })) {
    // Also clears the checking flag, without which each later check would return at once.
    end_check(CatalogueState::Unreachable, *refused);
  }
}

// Every way out of run_check goes through here, so that the checking flag is cleared together with
// the new state. It takes mutex_ itself, so the caller must not hold it.
void Packs::end_check(CatalogueState outcome, std::string detail) {
  {
    const std::scoped_lock lock(mutex_);
    inner_.checking = false;
    inner_.state = outcome;
    inner_.detail = std::move(detail);
  }
  call(config_.notify);
}

// Fetches, verifies, compares serials and saves before it adopts the list, so a failure at one of
// these steps leaves the catalogue in memory as it was and changes only the state and its detail.
void Packs::run_check() {
  const auto fetched = fetch(*config_.list_url, list_limit, installer_.stopping(), {});
  if (!fetched) return end_check(CatalogueState::Unreachable, fetched.error());
  auto verified = catalogue::verify(*fetched, config_.keyring);
  if (!verified) return end_check(CatalogueState::Refused, verified.error().what());
  const std::uint64_t serial = verified->payload.serial;
  // An equal serial is accepted, so the same list can be checked again: with 7 seen, 6 is refused
  // while 7 and 8 go on.
  if (const std::uint64_t seen = read_serial(config_.list_dir); serial < seen) {
    return end_check(CatalogueState::Refused,
                     fmt::format("the list is older (serial {}) than one already seen here (serial {})", serial, seen));
  }

  const fs::path& folder = config_.list_dir;
  // create_directories answers false with no error when the folder already exists, so both results
  // are needed to tell a failure.
  if (std::error_code error; !fs::create_directories(folder, error) && error) {
    return end_check(CatalogueState::Refused, fmt::format("{}: {}", qlm_base::display(folder), system_text(error)));
  }
  // Libraries in other processes may share the list folder, so each writes its own temporary.
  const fs::path part = folder / fmt::format("{}.{}.part", kept_list_name, ::getpid());
  // Written under another name and renamed afterwards, so that a write cut short never leaves half
  // a list under the kept name. The block ends the File before the rename.
  try {
    qlm_base::File file = qlm_base::File::create(part);
    file.write(*fetched);
  } catch (const qlm_base::FileError& error) {
    remove_quietly(part);
    return end_check(CatalogueState::Refused, error.reason());
  }
  try {
    // The list goes first and its serial second. A stop between the two leaves a newer list beside
    // a lower serial, which open accepts; the other order would leave an old list below the
    // serial, which open ignores.
    qlm_base::rename_over(part, folder / kept_list_name);
    // Read again because another process may have saved a higher serial meanwhile: if this list is
    // 8 and the file now says 9, 9 is written back.
    const std::uint64_t highest = std::max(read_serial(folder), serial);
    const fs::path serial_part = folder / fmt::format("{}.{}.part", serial_name, ::getpid());
    qlm_base::File(qlm_base::File::create(serial_part)).write(fmt::format("{}\n", highest));
    qlm_base::rename_over(serial_part, folder / serial_name);
  } catch (const qlm_base::FileError& error) {
    remove_quietly(part);
    return end_check(CatalogueState::Refused, error.reason());
  }

  if (config_.log) {
    for (const catalogue::Skipped& skipped : verified->skipped) {
      config_.log(fmt::format("catalogue serial {}: left out {}, whose {}", serial, qlm_base::quote(skipped.pack.code),
                              skipped.reason));
    }
  }

  std::vector<std::string> withdrawn;
  {
    const std::scoped_lock lock(mutex_);
    for (const CataloguePack& pack : verified->payload.packs) {
      if (pack.revoked) withdrawn.push_back(pack.code);
    }
    // Entries left out of the list still count when they are withdrawn, so that a copy added
    // earlier is taken off as well.
    for (const catalogue::Skipped& skipped : verified->skipped) {
      if (skipped.pack.revoked) withdrawn.push_back(skipped.pack.code);
    }
    for (const std::string& code : withdrawn) {
      // Only raises the flag; the download's own thread notices it and erases the job in
      // run_install.
      if (const auto job = inner_.jobs.find(code); job != inner_.jobs.end()) job->second.cancel->store(true);
    }
    // Moves the list away, so the withdrawn codes had to be copied out before this. The old
    // failures belong to the former list and are dropped with it.
    inner_.catalogue = std::move(*verified);
    inner_.failures.clear();
  }
  bool took_off = false;
  // Runs without mutex_, since it hashes files and calls release. A withdrawn code whose file does
  // not match the record is left alone.
  for (const std::string& code : withdrawn) {
    if (!installed_exactly(code)) continue;
    try {
      take_off(code);
      took_off = true;
    } catch (const PackError&) {
      // What could not be taken off stays; the check still adopts the list.
    }
  }
  if (took_off) call(config_.reopen);
  end_check(CatalogueState::Current, {});
}

void Packs::install(std::string_view code) {
  // This snapshot gives the caller a precise reason for a refusal. The row points into it, so it
  // must live until the end of the method.
  const Status now = status();
  const auto row = std::ranges::find(now.packs, code, [](const PackStatus& pack) { return std::string_view(pack.pack.code); });
  if (row == now.packs.end()) throw PackError::not_listed(code);
  switch (row->state) {
    case PackState::Installed: throw PackError::declined(code, "already on this computer");
    case PackState::Downloading: throw PackError::busy(code);
    case PackState::Revoked: throw PackError::declined(code, "withdrawn by its publisher");
    case PackState::NeedsOwner:
      throw PackError::declined(code, "its licence asks for a yearly report nobody has agreed to file yet");
    case PackState::Conflict: throw PackError::declined(code, row->detail);
    case PackState::Available:
    case PackState::UpdateAvailable:
    case PackState::Failed: break;
  }
  if (!config_.list_url) throw PackError::declined(code, "this build has no catalogue address");
  const std::string url = download_url(*config_.list_url, row->pack.file);
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t serial = 0;
  {
    const std::scoped_lock lock(mutex_);
    if (inner_.catalogue) serial = inner_.catalogue->payload.serial;
    // Asked again because the lock was free since the snapshot, and another thread may have
    // started the same pack in between.
    if (inner_.jobs.contains(code)) throw PackError::busy(code);
    inner_.failures.erase(std::string(code));
    inner_.jobs.emplace(std::string(code), Job{cancel, 0});
  }
  call(config_.notify);
  // Covers a close that went through the jobs before this one was added. close raises the stopping
  // flag before it takes the lock, so either it finds this job or the flag is seen here.
  if (installer_.stopping()) cancel->store(true);
  // The pack, address and flag are copied, since the thread outlives this call; the object itself
  // stays valid because close joins the thread.
  auto refused = installer_.start("qlm-packs-install", [this, pack = row->pack, url, cancel, serial] {
    run_install(pack, url, cancel, serial);
  });
  if (refused) {
    {
      const std::scoped_lock lock(mutex_);
      // Without this the pack would stay shown as downloading, and each later install would be
      // refused as busy.
      inner_.jobs.erase(std::string(code));
    }
    throw PackError::io(*refused);
  }
}

void Packs::cancel(std::string_view code) {
  const std::scoped_lock lock(mutex_);
  // Raises the flag and returns without waiting; a code with no running job is ignored.
  if (const auto job = inner_.jobs.find(code); job != inner_.jobs.end()) job->second.cancel->store(true);
}

void Packs::run_install(const CataloguePack& pack, const std::string& url,
                        const std::shared_ptr<std::atomic<bool>>& cancel, std::uint64_t serial) {
  std::optional<std::string> failure;
  try {
    failure = put_on_shelf(pack, url, cancel, serial);
  } catch (const std::exception& error) {
    failure = error.what();
  }
  {
    const std::scoped_lock lock(mutex_);
    // The job goes and the failure comes under one lock, so that status cannot see the moment
    // between them. A cancelled download is not kept as a failure.
    inner_.jobs.erase(pack.code);
    if (failure && !cancel->load()) inner_.failures.insert_or_assign(pack.code, *failure);
  }
  call(config_.notify);
}

// Answers the failure's text, or nothing once the pack is on the shelf.
std::optional<std::string> Packs::put_on_shelf(const CataloguePack& pack, const std::string& url,
                                               const std::shared_ptr<std::atomic<bool>>& cancel, std::uint64_t serial) {
  // The shown progress never goes back: a retry starts from 0 and holds until it passes the mark.
  float shown = 0;
  const auto progress = [&](float fraction) {
    // Lets through steps of at least a hundredth, and the end in any case, which also limits the
    // notifications. If the first try reached 0.50, a retry stays silent until about 0.51.
    if (fraction < 1.0F && fraction < shown + 0.01F) return;
    shown = fraction;
    {
      const std::scoped_lock lock(mutex_);
      if (const auto job = inner_.jobs.find(pack.code); job != inner_.jobs.end()) job->second.progress = fraction;
    }
    call(config_.notify);
  };
  // The listed size is also the limit, so a longer body is refused while it arrives and the
  // comparison below is left to catch a short one.
  auto downloaded = fetch_retrying(url, pack.size, *cancel, progress);
  if (!downloaded) return downloaded.error();
  if (downloaded->size() != pack.size) {
    return fmt::format("the download was {} bytes and the list says {}", downloaded->size(), pack.size);
  }
  const std::string sha256 = hex_digest(*downloaded);
  if (sha256 != pack.sha256) return "the download does not match the list's checksum";

  // Staged in a folder below the shelf, because a rename cannot cross file systems, and the pack
  // must arrive on the shelf in one step.
  const fs::path staging = config_.shelf / staging_name;
  if (std::error_code error; !fs::create_directories(staging, error) && error) {
    return fmt::format("{}: {}", qlm_base::display(staging), system_text(error));
  }
  const fs::path staged = shelf_file(staging, pack.code);
  try {
    qlm_base::File file = qlm_base::File::create(staged);
    file.write(*downloaded);
  } catch (const qlm_base::FileError& error) {
    remove_quietly(staged);
    return fmt::format("{}: {}", qlm_base::display(staged), error.reason());
  }
  downloaded->clear();
  // Clearing alone keeps the memory; this asks for it back before the file is opened from disk.
  downloaded->shrink_to_fit();
  try {
    const auto opened = qlm_search::Bible::open(staged);
    // A file with the right checksum may still hold another translation, which must not be shelved
    // under this code. The opened file is closed at the end of the block, before the rename.
    if (opened.translation().code != pack.code) {
      remove_quietly(staged);
      return fmt::format("the file is {} and the list says {}", opened.translation().code, pack.code);
    }
  } catch (const qlm_base::Error& error) {
    remove_quietly(staged);
    return fmt::format("the file does not open as a translation: {}", error.what());
  }

  const fs::path destination = shelf_file(config_.shelf, pack.code);
  Record record = read_record(config_.shelf);
  const auto earlier = record.packs.find(pack.code);
  const bool replacing = exists_quietly(destination);
  if (replacing) {
    const auto digest = file_digest(destination);
    // An existing file may be replaced only if it is recorded and still has the recorded checksum;
    // otherwise somebody else put it there or changed it, and it stays.
    if (earlier == record.packs.end() || !digest || *digest != earlier->second.sha256) {
      remove_quietly(staged);
      return conflict_detail(pack.code);
    }
  }
  // The place in the order of adding, which listing sorts by. An update keeps its number, and a
  // new pack gets the largest plus one: after 1, 2 and 5 comes 6, and in an empty record 1. At the
  // maximum it stays there instead of wrapping to 0.
  std::uint64_t added = 1;
  if (replacing && earlier != record.packs.end()) {
    added = earlier->second.added;
  } else {
    std::uint64_t largest = 0;
    for (const auto& [code, entry] : record.packs) largest = std::max(largest, entry.added);
    added = largest == UINT64_MAX ? largest : largest + 1;
  }
  // The old file is released before the rename puts the new one in its place; reopen follows if
  // the rename fails, so that the old one can be used again.
  if (replacing && config_.release) config_.release(pack.code);
  if (std::error_code error; fs::rename(staged, destination, error), error) {
    remove_quietly(staged);
    call(config_.reopen);
    return fmt::format("{}: {}", qlm_base::display(destination), system_text(error));
  }
  record.format = 1;
  record.packs.insert_or_assign(
      pack.code, Installed{.sha256 = sha256, .size = pack.size, .version = pack.version, .serial = serial, .added = added});
  if (auto written = write_record(config_.shelf, record); !written) return written.error();
  call(config_.reopen);
  return std::nullopt;
}

// Answers Added only for the shelf's own file of this code with the recorded checksum. A file
// changed since then is tested as a bundled one like the rest, and ends as Placed if that fails; a
// file that cannot be hashed is Placed too.
origin::Origin Packs::origin(std::string_view code, const fs::path& path) const {
  const auto hash = hashes_.hash_of(path);
  if (!hash) return origin::Origin::Placed;
  // Compares the paths as text with "." and ".." folded, so links are not followed.
  if (path.lexically_normal() == shelf_file(config_.shelf, code).lexically_normal()) {
    const Record record = read_record(config_.shelf);
    if (const auto entry = record.packs.find(std::string(code)); entry != record.packs.end() && entry->second.sha256 == *hash) {
      return origin::Origin::Added;
    }
  }
  const bool bundled = config_.provenance.empty() ? origin::is_bundled(path, *hash)
                                                  : origin::is_bundled(config_.provenance, path, *hash);
  return bundled ? origin::Origin::Bundled : origin::Origin::Placed;
}

std::vector<std::pair<std::string, origin::Origin>> Packs::listing(
    const std::vector<std::pair<std::string, fs::path>>& translations) const {
  const Record record = read_record(config_.shelf);
  struct Keyed {
    origin::Origin origin;
    std::uint64_t order;
    std::string code;
  };
  std::vector<Keyed> keyed;
  for (const auto& [code, path] : translations) {
    const origin::Origin found = origin(code, path);
    // Stays 0 for whatever was not added from the list, so those sort by code alone within their
    // origin.
    std::uint64_t order = 0;
    if (found == origin::Origin::Added) {
      if (const auto entry = record.packs.find(code); entry != record.packs.end()) order = entry->second.added;
    }
    keyed.push_back({found, order, code});
  }
  // Sorts by origin in the order of the enum's values, then by order of adding, then by code: of
  // two added packs numbered 2 and 1, the one numbered 1 comes first whatever their codes.
  std::ranges::stable_sort(keyed, {}, [](const Keyed& item) { return std::tie(item.origin, item.order, item.code); });
  std::vector<std::pair<std::string, origin::Origin>> listed;
  for (Keyed& item : keyed) listed.emplace_back(std::move(item.code), item.origin);
  return listed;
}

// Raises the stopping flag, then each job's own flag, and only then joins. Joining first would
// wait for running downloads to finish by themselves. A second call is harmless, and the
// destructor makes one.
void Packs::close() {
  installer_.raise();
  {
    const std::scoped_lock lock(mutex_);
    for (auto& [code, job] : inner_.jobs) job.cancel->store(true);
  }
  installer_.stop();
}

}  // namespace qlm_packs::install
