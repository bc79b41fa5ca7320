// Everything that the maker of a build supplies: the hosts it talks to and the keys it trusts.
//
// Each is a CMake cache setting of the same name (cmake/maker.cmake), empty by default, so that an
// unconfigured build calls nobody and says "not configured". A few may be overridden from the
// environment, for tests and rehearsals; `read_build_settings` reads them, and the core calls it once,
// at its creation, and keeps the result. Plain values; any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qlm_base {

// What a feature shows when the setting it needs is empty.
inline constexpr std::string_view not_configured = "not configured";

struct BuildSettings {
  // The maker's download host, "https://host[/prefix]", from which the translation list, the demo
  // content, the converter and updates hang. Override: QLM_DOWNLOAD_BASE.
  std::string download_base;
  // The keys that sign the translation list and the demo manifest: "KEY-ID:KEY", the key as the
  // base64url of its 32 bytes, several separated by commas. Override: QLM_PACKS_KEYS.
  std::string packs_keys;
  // The key that signs the update listing, as the standard base64 of its 32 bytes. Override (taken
  // only while a feed is set): QLM_UPDATE_KEY.
  std::string update_key;
  // The relay that carries phone sessions over the Internet. No override: tests hand a relay to the
  // core they make.
  std::string relay_address;
  // The web host of the phone pages and pairing links. Override: QLM_WEB_HOST.
  std::string web_host;
  // The streaming speech service that Listen's cloud mode talks to.
  std::string listen_streaming_host;
  // The SHA-256 of Listen's retrieval model file, 64 lowercase hex digits. Empty: the built-in
  // model list carries no length or digest for it, and that model cannot be installed.
  std::string listen_retrieval_sha256;
  // The converter's download for each platform: "FILE SIZE SHA256", the file under the download
  // base's converter folder, its length in bytes and its SHA-256 in lowercase hex.
  std::string converter_pin_x86_64;
  std::string converter_pin_arm64;

  // Overrides with no compiled-in counterpart, read at the same moment.
  std::string update_feed;        // QLM_UPDATE_FEED: another update listing address
  std::string update_rehearsal;   // QLM_UPDATE_REHEARSAL: rehearse an update without installing
  std::string ffmpeg_helper;      // QLM_FFMPEG_HELPER: a converter program to use as it is
  std::string listen_manifest;    // QLM_LISTEN_MANIFEST: a model manifest file in place of the built-in
  std::string listen_cloud;       // QLM_LISTEN_CLOUD: a streaming endpoint and a token file
};

// The settings that this build was configured with, before any override.
[[nodiscard]] const BuildSettings& compiled_build_settings();

// The compiled settings with the environment's overrides applied. A variable that is set, even to
// an empty text, replaces its setting. `environment` looks a name up; it defaults to the process's.
[[nodiscard]] BuildSettings read_build_settings(
    const std::function<const char*(const char*)>& environment = {});

}  // namespace qlm_base
