/*
 * Converts transition kinds to and from their names, and softness between a fraction and whole
 * thousandths.
 */
#include "core/qlm-domain/transition.h"

#include <algorithm>
#include <cmath>

#include "core/qlm-base/saturating.h"
#include "core/qlm-domain/enum_names.h"

namespace qlm_domain {
namespace {

// The names stand in the order of the enumerators, so a new kind needs its name at the same
// position.
constexpr EnumNames<TransitionKind, TransitionKind::SoftFocus> kind_names{
    {"none", "dissolve", "wipe", "push", "stinger", "through_black", "slide_over", "zoom", "soft_focus"}};

constexpr float softest = 1000;

}  // namespace

std::string_view name_of(TransitionKind kind) { return kind_names.of(kind); }

std::optional<TransitionKind> transition_kind_from_name(std::string_view name) {
  return kind_names.find(name);
}

Softness Softness::from_f32(float value) {
  // Rounds to the nearest step: 0.2504 is kept as 250 and reads back as 0.25.
  return {qlm_base::saturating_cast<std::uint16_t>(std::round(std::clamp(value, 0.0F, 1.0F) * softest))};
}

float Softness::to_f32() const { return static_cast<float>(thousandths) / softest; }

}  // namespace qlm_domain
