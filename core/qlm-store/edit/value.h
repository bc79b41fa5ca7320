// The value that a property edit writes. Plain values: any thread.
#pragma once

#include "core/qlm-store/edit/document.h"

namespace qlm_store::edit {

// An empty optional clears its property, which then falls back to what the cascade gives.
using Value =
    std::variant<bool, std::int32_t, std::uint32_t, float, std::string, Rgba, Rect, std::vector<std::string>,
                 std::uint64_t, std::optional<Transition>, std::vector<InlineRun>, std::optional<Shadow>,
                 std::optional<Outline>, std::optional<Rgba>, std::optional<SlideSplit>,
                 std::optional<CanvasAspect>, std::optional<LayerContent>, std::optional<RoleStyle>,
                 std::optional<float>, std::optional<PlacedBox>, std::optional<Rect>>;

// What refusals call this kind of value.
inline std::string_view kind_name(const Value& value) {
  constexpr std::array names{
      "bool",        "int",    "uint",       "float",       "text",           "color",      "frame",
      "text list",   "u64",    "transition", "inline runs", "shadow",         "outline",    "fill",
      "slide split", "canvas", "background", "role",        "background dim", "placed box", "optional frame"};
  static_assert(names.size() == std::variant_size_v<Value>);
  return names[value.index()];
}

}  // namespace qlm_store::edit
