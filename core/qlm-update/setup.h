// What the updater takes from outside its own logic: where the two listings are, the key that proves
// them, the running version, the time limit of a listing fetch, the wall clock of the schedule and
// the two switches for rehearsing. Plain values once made; the clock may be read from any thread.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace qlm_base {
struct BuildSettings;
}

namespace qlm_update {

// Wall-clock time since the Unix epoch.
using WallTime = std::chrono::nanoseconds;

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual WallTime now() const = 0;
};

// The system's real-time clock; a reading before 1970 is zero.
class SystemClock final : public Clock {
 public:
  [[nodiscard]] WallTime now() const override;
};

struct Feed {
  std::string latest;  // read while early access is off
  std::string beta;    // read while it is on
  // Whether "http://" and "file://" addresses are accepted besides "https://", for the listing, the
  // release's address and the download.
  bool allow_plain = false;

  // The maker's feed under its download host ("https://host[/prefix]"): /desktop/linux/latest.json
  // and beta.json. Both addresses are empty when the host is not configured.
  [[nodiscard]] static Feed production(std::string_view download_base);
  // Another feed: a listing file (both channels read it when the text ends in ".json") or a folder
  // holding latest.json and beta.json. Plain addresses are accepted.
  [[nodiscard]] static Feed overridden(std::string_view text);
};

// Where the platform's listings live under the download host.
inline constexpr std::string_view platform_word = "linux";

struct UpdateSetup {
  Feed feed;
  // The standard base64 of the 32-byte Ed25519 key that signs the listing.
  std::string key;
  // The running version, compared with each release.
  std::string version;
  std::chrono::nanoseconds timeout = std::chrono::seconds(60);
  std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  // The first scheduled check comes at once and every finished check goes on to the download.
  bool rehearsal = false;
  // Whether configuring a self-updating build starts the daily schedule.
  bool scheduled = true;
  // Whether the key was named by the environment in place of the build's own (the log says so).
  bool key_overridden = false;

  // The build's own setup, with the feed, rehearsal and key overrides that `build` was read with.
  [[nodiscard]] static UpdateSetup from(const qlm_base::BuildSettings& build);
};

// Trims white space; an empty result means unset.
[[nodiscard]] std::string trimmed_setting(std::string_view value);

}  // namespace qlm_update
