// What a build brings to the packs: the addresses on the maker's download host and the key that
// signs what it serves. Plain values; any thread.
#pragma once

#include <optional>
#include <string>

#include "core/qlm-packs/helper.h"
#include "core/qlm-packs/keys.h"

namespace qlm_base {
struct BuildSettings;
}

namespace qlm_packs {

struct PacksSetup {
  std::optional<std::string> list_url;       // the translation list
  std::optional<std::string> demo_manifest;  // the demo content's manifest
  std::optional<std::string> converter_base; // the folder of the converter's archives
  Keyring keyring;
  // This computer's converter archive, when the build carries a pin for it.
  std::optional<helper::Pin> converter;

  // From the download base and the trusted keys; a build without a base has no addresses.
  [[nodiscard]] static PacksSetup from(const qlm_base::BuildSettings& settings);
};

}  // namespace qlm_packs
