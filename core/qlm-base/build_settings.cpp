/*
 * Layers the maker's settings: values fixed at compile time, then environment variables laid over
 * a copy of them, so the shared compiled values never change and each read looks the variables up
 * afresh.
 */
#include "core/qlm-base/build_settings.h"

#include <cstdlib>

#include "maker_settings.inc"

namespace qlm_base {

const BuildSettings& compiled_build_settings() {
  static const BuildSettings settings{
      .download_base = QLM_DOWNLOAD_BASE_VALUE,
      .packs_keys = QLM_PACKS_KEYS_VALUE,
      .update_key = QLM_UPDATE_KEY_VALUE,
      .relay_address = QLM_RELAY_ADDRESS_VALUE,
      .web_host = QLM_WEB_HOST_VALUE,
      .listen_streaming_host = QLM_LISTEN_STREAMING_HOST_VALUE,
      .listen_retrieval_sha256 = QLM_LISTEN_RETRIEVAL_SHA256_VALUE,
      .converter_pin_x86_64 = QLM_CONVERTER_PIN_X86_64_VALUE,
      .converter_pin_arm64 = QLM_CONVERTER_PIN_ARM64_VALUE,
  };
  return settings;
}

BuildSettings read_build_settings(const std::function<const char*(const char*)>& environment) {
  const auto lookup = [&](const char* name) {
    // An empty `environment` falls back to the process's own variables.
    return environment ? environment(name) : std::getenv(name);
  };
  // Every variable the engine reads from the environment for the maker's settings, in one place.
  struct Override {
    const char* variable;
    std::string BuildSettings::* field;
  };
  // A field without a row here, such as `relay_address` or a converter pin, keeps its compiled
  // value whatever the environment holds.
  static constexpr Override overrides[] = {
      {"QLM_DOWNLOAD_BASE", &BuildSettings::download_base},
      {"QLM_PACKS_KEYS", &BuildSettings::packs_keys},
      {"QLM_WEB_HOST", &BuildSettings::web_host},
      {"QLM_UPDATE_FEED", &BuildSettings::update_feed},
      {"QLM_UPDATE_REHEARSAL", &BuildSettings::update_rehearsal},
      {"QLM_FFMPEG_HELPER", &BuildSettings::ffmpeg_helper},
      {"QLM_LISTEN_MANIFEST", &BuildSettings::listen_manifest},
      {"QLM_LISTEN_CLOUD", &BuildSettings::listen_cloud},
  };

  BuildSettings settings = compiled_build_settings();
  for (const Override& entry : overrides) {
    // Null keeps the compiled value, but a variable set to "" replaces it with an empty string.
    if (const char* value = lookup(entry.variable)) settings.*entry.field = value;
  }
  // Another listing key is for rehearsing against another feed, never for the maker's own.
  if (!settings.update_feed.empty()) {
    // Runs after the loop because that may have just set `update_feed`; while the feed is empty,
    // QLM_UPDATE_KEY is not even looked up.
    if (const char* value = lookup("QLM_UPDATE_KEY")) settings.update_key = value;
  }
  return settings;
}

}  // namespace qlm_base
