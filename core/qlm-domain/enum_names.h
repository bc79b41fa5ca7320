// The names of an enumeration whose values count up from zero. Pure: any thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace qlm_domain {

template <typename Enum, Enum Last>
struct EnumNames {
  std::array<std::string_view, std::size_t{std::to_underlying(Last)} + 1> names;

  constexpr std::string_view of(Enum value) const { return names[std::to_underlying(value)]; }

  constexpr std::optional<Enum> find(std::string_view name) const {
    const auto found = std::ranges::find(names, name);
    if (found == names.end()) return std::nullopt;
    return static_cast<Enum>(found - names.begin());
  }
};

}  // namespace qlm_domain
