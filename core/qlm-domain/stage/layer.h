// The kinds of layer that make up what is on air, and what a layer can show. Plain values: any
// thread.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <variant>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/stage/playback.h"

namespace qlm_domain {

// The numbers are the bits of a stored LayerKindMask, so they never change.
enum class LayerKind : std::uint8_t {
  Background = 0,
  LiveVideo = 1,
  Slide = 2,
  Prop = 3,
  Mask = 4,
  Announcement = 5,
};

inline constexpr std::array all_layer_kinds{LayerKind::Background, LayerKind::LiveVideo,
                                            LayerKind::Slide,      LayerKind::Prop,
                                            LayerKind::Mask,       LayerKind::Announcement};

// The name that refusals use: "Background", "LiveVideo" and so on.
constexpr std::string_view name_of(LayerKind kind) {
  constexpr std::array names{"Background", "LiveVideo", "Slide", "Prop", "Mask", "Announcement"};
  return names[std::to_underlying(kind)];
}

struct LayerKindMask {
  std::uint8_t bits = 0;

  static constexpr LayerKindMask of(std::initializer_list<LayerKind> kinds) {
    LayerKindMask mask;
    for (const LayerKind kind : kinds) mask.bits |= 1U << std::to_underlying(kind);
    return mask;
  }
  static constexpr LayerKindMask all() { return {(1U << all_layer_kinds.size()) - 1}; }

  constexpr bool contains(LayerKind kind) const { return (bits & of({kind}).bits) != 0; }

  bool operator==(const LayerKindMask&) const = default;
};

enum class BlendMode : std::uint8_t { Normal, Add, Multiply, Screen };

struct EmptyContent {
  bool operator==(const EmptyContent&) const = default;
};

struct MediaContent {
  MediaId media;
  PlaybackState playback;

  bool operator==(const MediaContent&) const = default;
};

struct SlideContent {
  SlideId slide;

  bool operator==(const SlideContent&) const = default;
};

struct CaptureContent {
  CaptureDeviceId device;

  bool operator==(const CaptureContent&) const = default;
};

struct SolidContent {
  Rgba color;

  bool operator==(const SolidContent&) const = default;
};

using LayerContent = std::variant<EmptyContent, MediaContent, SlideContent, CaptureContent, SolidContent>;

}  // namespace qlm_domain
