// A configured destination for the picture, and the physical screen it belongs on. Plain values:
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/stage/layer.h"

namespace qlm_domain {

enum class OutputKind : std::uint8_t { Audience, Stage, Announcement, Stream, Preview };

// A screen's top-left corner in the desktop arrangement.
struct ScreenPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const ScreenPosition&) const = default;
};

// What finds a screen again after it is plugged back in.
struct ScreenIdentity {
  std::optional<std::array<std::uint8_t, 32>> edid_hash;
  std::string name;
  ScreenPosition position;
  Dimensions size;

  bool operator==(const ScreenIdentity&) const = default;
};

struct OutputRouting {
  LayerKindMask layers;
  // Only a stage display has one.
  ThemeId stage_theme;

  bool operator==(const OutputRouting&) const = default;
};

struct Output {
  OutputId id;
  // This output's bit in a layer's visibility mask, 0 to 63. Never handed out twice.
  std::uint8_t slot = 0;
  std::string name;
  OutputKind kind = OutputKind::Audience;
  // Absent for a headless output.
  std::optional<ScreenIdentity> screen;
  Dimensions resolution;
  CanvasFit canvas_fit = CanvasFit::Contain;
  // Whether it plays the sound of video.
  bool audio = false;
  OutputRouting routing;
  // The fill output that this one is the key of, if any.
  OutputId key_of;

  bool operator==(const Output&) const = default;
};

}  // namespace qlm_domain
