/*
 * Builds the updater's settings from the build settings. A blank feed setting selects the
 * production feed and the compiled key; any other text selects the overriding feed, and only then
 * do the rehearsal switch and the environment's key count. It also supplies the wall clock and the
 * trimming that decides what is blank.
 */
#include "core/qlm-update/setup.h"

#include <ctime>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/version.h"

namespace qlm_update {

WallTime SystemClock::now() const {
  timespec time{};
  clock_gettime(CLOCK_REALTIME, &time);
  if (time.tv_sec < 0) return WallTime::zero();
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

std::string trimmed_setting(std::string_view value) { return std::string(qlm_base::trim(value)); }

Feed Feed::production(std::string_view download_base) {
  std::string base = trimmed_setting(download_base);
  // Returns before the folder is joined; otherwise an unset host would give
  // "/desktop/linux/latest.json" instead of an empty address.
  if (base.empty()) return {};
  while (base.ends_with('/')) base.pop_back();
  const std::string folder = base + "/desktop/" + std::string(platform_word) + "/";
  return {.latest = folder + "latest.json", .beta = folder + "beta.json", .allow_plain = false};
}

Feed Feed::overridden(std::string_view text) {
  std::string address = trimmed_setting(text);
  if (address.ends_with(".json")) return {.latest = address, .beta = address, .allow_plain = true};
  while (address.ends_with('/')) address.pop_back();
  return {.latest = address + "/latest.json", .beta = address + "/beta.json", .allow_plain = true};
}

UpdateSetup UpdateSetup::from(const qlm_base::BuildSettings& build) {
  UpdateSetup setup;
  setup.version = std::string(qlm_base::version_text);
  setup.key = build.update_key;
  const std::string feed = trimmed_setting(build.update_feed);
  if (feed.empty()) {
    setup.feed = Feed::production(build.download_base);
    // The environment's key counts only beside its own feed.
    setup.key = qlm_base::compiled_build_settings().update_key;
    return setup;
  }
  setup.feed = Feed::overridden(feed);
  // Any text that isn't blank turns rehearsal on, even "0".
  setup.rehearsal = !trimmed_setting(build.update_rehearsal).empty();
  setup.key_overridden = build.update_key != qlm_base::compiled_build_settings().update_key;
  return setup;
}

}  // namespace qlm_update
