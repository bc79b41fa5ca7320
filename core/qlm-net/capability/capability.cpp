#include "core/qlm-net/capability/capability.h"

#include <algorithm>

namespace qlm_net::capability {

std::uint8_t permission_in(std::span<const Row> rows, std::string_view name) {
  // string_view compares by char_traits<char>, which orders as unsigned bytes.
  const auto found = std::ranges::lower_bound(rows, name, {}, &Row::name);
  return found != rows.end() && found->name == name ? found->permission : 0;
}

std::uint8_t permission_of(std::string_view name) { return permission_in(capability_table(), name); }

}  // namespace qlm_net::capability
