// The translation shelf of one open library: the folder of translation files, what is known of the
// signed translation list, and the packs added from it. It checks the list and downloads packs on
// threads of its own, reporting through its callbacks.
//
// Ownership and threads: the dispatcher owns the shelf; `close` (and the destructor) cancels every
// download, stops the transfers and joins the threads, so callbacks never outlive the owner's
// `close`. Every operation may be called from any thread. Callbacks run on the shelf's threads or the
// caller's, never with a lock of the shelf held, and must not wait for the caller.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-packs/catalogue.h"
#include "core/qlm-packs/install/installer.h"
#include "core/qlm-packs/install/shelf_files.h"
#include "core/qlm-packs/keys.h"
#include "core/qlm-packs/origin.h"

namespace qlm_packs::install {

// The list's state; the wire's value is this one plus one.
enum class CatalogueState : std::uint8_t { NotChecked, Checking, Current, Cached, Unreachable, Refused, NotConfigured };
// A listed pack's state on this shelf; the wire's value is this one plus one.
enum class PackState : std::uint8_t {
  Available, Installed, UpdateAvailable, Downloading, Failed, Revoked, NeedsOwner, Conflict
};

struct PackStatus {
  catalogue::CataloguePack pack;
  std::string detail;             // why, for Failed and Conflict
  std::string installed_version;  // the recorded version of this code, whatever the state
  float progress = 0;             // while downloading
  PackState state = PackState::Available;
};

struct Status {
  CatalogueState state = CatalogueState::NotChecked;
  std::string detail;
  std::string issued;
  std::vector<PackStatus> packs;  // in the list's order
};

// The failure of a shelf operation; `what()` is the operator's sentence.
class PackError : public qlm_base::Error {
 public:
  enum class Kind { NotListed, Declined, NotAdded, Busy, Io };

  [[nodiscard]] static PackError not_listed(std::string_view code);
  [[nodiscard]] static PackError declined(std::string_view code, std::string_view reason);
  [[nodiscard]] static PackError not_added(std::string_view code);
  [[nodiscard]] static PackError busy(std::string_view code);
  [[nodiscard]] static PackError io(const std::string& text);

  [[nodiscard]] Kind reason() const { return reason_; }

 private:
  PackError(Kind reason, qlm_base::ErrorKind kind, const std::string& sentence) : Error(kind, sentence), reason_(reason) {}
  Kind reason_;
};

struct PacksConfig {
  std::filesystem::path shelf;     // the library's translations folder
  std::filesystem::path list_dir;  // where the kept list and the seen serial live
  Keyring keyring;
  std::optional<std::string> list_url;
  std::function<void()> notify;                   // the status changed
  std::function<void()> reopen;                   // files on the shelf changed
  std::function<void(std::string_view)> release;  // let go of this translation's file
  std::function<void(std::string_view)> log;      // one line for the log
  // The manifest of the translations that came with the application; the built-in one when empty.
  std::string provenance;
};

// The most bytes of the translation list.
inline constexpr std::uint64_t list_limit = catalogue::max_list_bytes;

class Packs {
 public:
  // Reads the kept list and fetches nothing. Never fails.
  [[nodiscard]] static std::unique_ptr<Packs> open(PacksConfig config);
  Packs(const Packs&) = delete;
  Packs& operator=(const Packs&) = delete;
  ~Packs();

  [[nodiscard]] Status status() const;
  // The record's entries whose file is on the shelf with the recorded size. Reads no content.
  [[nodiscard]] std::map<std::string, Installed> installed() const;
  // Whether the shelf holds exactly the bytes recorded as added from the list.
  [[nodiscard]] bool installed_exactly(std::string_view code) const;
  // Takes a pack added from the list off the shelf. Throws PackError.
  void remove(std::string_view code);
  // Releases the translation, deletes its file and its record entry. Throws PackError.
  void take_off(std::string_view code);

  // Starts a check of the list in the background, unless one runs or the build has no list.
  void check();
  // Starts downloading a listed pack; answers once it has started. Throws PackError.
  void install(std::string_view code);
  // Stops a download; nothing to stop is no error.
  void cancel(std::string_view code);

  [[nodiscard]] origin::Origin origin(std::string_view code, const std::filesystem::path& path) const;
  // The given translations in listing order: shipped ones by code, added ones oldest first, the rest
  // by code.
  [[nodiscard]] std::vector<std::pair<std::string, origin::Origin>> listing(
      const std::vector<std::pair<std::string, std::filesystem::path>>& translations) const;
  // How many files the origin test has read whole.
  [[nodiscard]] std::uint64_t files_hashed() const { return hashes_.files_hashed(); }

  // Cancels every download, stops the transfers and joins the threads. Later requests still answer;
  // nothing more starts.
  void close();

 private:
  struct Job {
    std::shared_ptr<std::atomic<bool>> cancel;
    float progress = 0;
  };
  struct Inner {
    std::string detail;
    std::optional<catalogue::Catalogue> catalogue;
    std::map<std::string, Job, std::less<>> jobs;
    std::map<std::string, std::string, std::less<>> failures;
    bool checking = false;
    CatalogueState state = CatalogueState::NotChecked;
  };

  explicit Packs(PacksConfig config);

  [[nodiscard]] bool configured() const;
  void run_check();
  void end_check(CatalogueState outcome, std::string detail);
  void run_install(const catalogue::CataloguePack& pack, const std::string& url,
                   const std::shared_ptr<std::atomic<bool>>& cancel, std::uint64_t serial);
  [[nodiscard]] std::optional<std::string> put_on_shelf(const catalogue::CataloguePack& pack, const std::string& url,
                                                        const std::shared_ptr<std::atomic<bool>>& cancel,
                                                        std::uint64_t serial);
  void call(const std::function<void()>& callback) const;

  const PacksConfig config_;
  mutable std::mutex mutex_;
  Inner inner_;
  mutable origin::HashCache hashes_;
  Installer installer_;
};

}  // namespace qlm_packs::install
