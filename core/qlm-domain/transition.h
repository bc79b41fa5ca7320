// How one picture hands over to the next, and the cascade that decides it. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-domain/id.h"

namespace qlm_domain {

enum class TransitionKind : std::uint8_t {
  None,
  Dissolve,
  Wipe,
  Push,
  Stinger,
  ThroughBlack,
  SlideOver,
  Zoom,
  SoftFocus,
};

// The names that edit paths use: "dissolve", "through_black" and so on.
std::string_view name_of(TransitionKind kind);
std::optional<TransitionKind> transition_kind_from_name(std::string_view name);

// The way the incoming picture travels.
enum class TransitionDirection : std::uint8_t { Left, Right, Up, Down };

// A wipe's edge, from a hard line (0) to the softest (1000).
struct Softness {
  std::uint16_t thousandths = 0;

  // Clamps to 0..1; NaN is a hard line.
  static Softness from_f32(float value);
  float to_f32() const;

  bool operator==(const Softness&) const = default;
};

struct Transition {
  TransitionKind kind = TransitionKind::None;
  std::uint64_t duration_ns = 0;
  TransitionDirection direction = TransitionDirection::Right;
  Softness softness;

  bool operator==(const Transition&) const = default;
};

// A transition kept in the library under a name. Whatever takes it copies it.
struct SavedTransition {
  TransitionId id;
  std::string name;
  Transition transition;

  bool operator==(const SavedTransition&) const = default;
};

// Where a transition was stated. A later level beats an earlier one.
enum class TransitionLevel : std::uint8_t { Output, Theme, Item, Slide };

}  // namespace qlm_domain
