// The engine's one owner of the application's update status. It learns once which kind of build
// runs, reads the signed listing of the chosen channel daily and when asked, offers a newer release,
// downloads and verifies it into the staging folder, and, when the shell asks, verifies it again and
// names the tarball. The shell installs it; the updater installs nothing.
//
// Threads: every operation may be called from any thread. The updater runs "qlm-update" (the daily
// schedule), "qlm-update-check" (a check asked for) and "qlm-update-download". Destroying the
// handle aborts their transfers, joins them and publishes nothing from then on.
// Locks: the publish lock before the state lock; neither is held during network or file work. The
// publish callback runs with the publish lock held and must not call back into the updater.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/qlm-update/listing.h"
#include "core/qlm-update/staging.h"
#include "core/qlm-update/setup.h"

namespace qlm_update {

// How the shell was distributed; only `direct` updates itself.
enum class Build { direct, store, dev, not_installed, portable };

// Why updates are off. Each name is written inside the refusal text.
enum class OffReason { not_configured, store, dev, not_installed, portable };
[[nodiscard]] std::string_view name_of(OffReason reason);
[[nodiscard]] OffReason reason_of(Build build);

namespace state {
struct Off {
  OffReason reason;
  friend bool operator==(const Off&, const Off&) = default;
};
// Up to date, or not checked yet.
struct None {
  friend bool operator==(const None&, const None&) = default;
};
struct Checking {
  friend bool operator==(const Checking&, const Checking&) = default;
};
struct Available {
  Release release;
  friend bool operator==(const Available&, const Available&) = default;
};
struct Downloading {
  std::uint64_t done_bytes = 0;
  std::uint64_t total_bytes = 0;
  Release release;
  friend bool operator==(const Downloading&, const Downloading&) = default;
};
// Downloaded and verified; the path stays in the core.
struct Ready {
  Release release;
  std::filesystem::path path;
  friend bool operator==(const Ready&, const Ready&) = default;
};
struct Failed {
  std::string message;
  std::optional<Release> release;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace state

using State = std::variant<state::Off, state::None, state::Checking, state::Available, state::Downloading,
                           state::Ready, state::Failed>;

struct Status {
  std::string current_version;
  State state = state::Off{OffReason::not_configured};
  bool early_access = false;
  bool install_on_quit = false;

  friend bool operator==(const Status&, const Status&) = default;
};

// Why an operation did nothing. `text` is what the dispatcher's refusal says.
struct Refusal {
  enum class Kind { off, not_offered, not_downloaded, output_live, failed };
  Kind kind;
  OffReason reason = OffReason::not_configured;  // for `off`
  std::string failure;                           // for `failed`

  [[nodiscard]] std::string text() const;
};

// What installing needs: the status and the verified tarball.
struct Installer {
  Status status;
  std::filesystem::path path;
};

// Limits of the updater's own work.
inline constexpr std::uint64_t listing_cap = 65'536;
inline constexpr std::chrono::hours download_limit{3};
inline constexpr std::chrono::seconds check_interval{86'400};
inline constexpr std::chrono::seconds first_check_delay{10};
inline constexpr std::chrono::seconds longest_driver_sleep{600};

class Updater {
 public:
  using Publish = std::function<void(const Status&)>;

  // Starts no thread and sends nothing: updates are off until `configure`.
  Updater(std::filesystem::path staging_dir, bool early_access, UpdateSetup setup, Publish publish);
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;
  ~Updater();

  Status configure(Build build);
  [[nodiscard]] Status status() const;
  std::expected<Status, Refusal> check_now();
  std::expected<Status, Refusal> update_now();
  std::expected<Status, Refusal> install_on_quit(bool on);
  Status set_early_access(bool on);
  // Verifies the staged tarball again. Refused while `live`.
  std::expected<Installer, Refusal> restart_and_install(bool live);
  std::expected<Installer, Refusal> install_at_quit();

  struct Shared;

 private:
  std::unique_ptr<Shared> shared_;
};

}  // namespace qlm_update
