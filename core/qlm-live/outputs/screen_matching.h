// How a remembered screen is recognised among those attached now. Pure: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/qlm-domain/stage/output.h"
#include "core/qlm-live/vocabulary.h"

namespace qlm_live {

// From the surest to the weakest.
enum class ScreenMatch : std::uint8_t { Identity, Name, Position };

// A screen that reports an identity hash is known by nothing else.
[[nodiscard]] std::optional<ScreenMatch> match_screen(const ScreenIdentity& remembered,
                                                      const ScreenIdentity& attached);

// Left to right, top to bottom, then by name.
[[nodiscard]] bool screen_precedes(const ScreenIdentity& a, const ScreenIdentity& b);

// The index of the attached screen that matches best.
[[nodiscard]] std::optional<std::size_t> resolve_screen(const ScreenIdentity& remembered,
                                                        std::span<const ScreenIdentity> attached);

}  // namespace qlm_live
