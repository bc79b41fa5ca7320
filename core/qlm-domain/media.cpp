#include "core/qlm-domain/media.h"

#include <string_view>

namespace qlm_domain {

std::string MediaItem::shown_title() const {
  if (!title.empty()) return title;
  std::string_view name = ref.path_hint;
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.empty()) return ref.path_hint;
  // A leading dot starts a hidden name, not an extension.
  const auto dot = name.rfind('.');
  return std::string(dot == 0 ? name : name.substr(0, dot));
}

}  // namespace qlm_domain
