/*
 * Derives the catalogue, demo and converter addresses from one download base with its trailing
 * slashes removed, and pins the converter archive for the platform it runs on.
 */
#include "core/qlm-packs/setup.h"

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/text/text.h"

namespace qlm_packs {

PacksSetup PacksSetup::from(const qlm_base::BuildSettings& settings) {
  PacksSetup setup{.keyring = Keyring::from_setting(settings.packs_keys)};
  std::string base(qlm_base::trim(settings.download_base));
  while (base.ends_with('/')) base.pop_back();
  if (!base.empty()) {
    setup.list_url = base + "/packs/catalogue.json";
    setup.demo_manifest = base + "/demo/manifest.json";
    setup.converter_base = base + "/ffmpeg-helper/1";
    const std::string_view platform = helper::this_platform();
    // Any platform other than linux-arm64 gets the x86_64 setting here; from_setting is still
    // given the real platform name.
    const std::string& pinned = platform == "linux-arm64" ? settings.converter_pin_arm64 : settings.converter_pin_x86_64;
    if (const auto artefact = helper::Artefact::from_setting(platform, pinned)) {
      setup.converter = artefact->pin(*setup.converter_base);
    }
  }
  return setup;
}

}  // namespace qlm_packs
