// The six layers of what is on air, and the cover over them. Plain values whose large parts are
// shared and immutable: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-live/layout/graphics.h"
#include "core/qlm-live/layout/text_scene.h"

namespace qlm_live {

// None and Stinger hand over at once.
constexpr bool animates(TransitionKind kind) {
  return kind != TransitionKind::None && kind != TransitionKind::Stinger;
}

struct MediaFraming {
  // Without the picture's size it is stretched, whatever `fit` says.
  std::optional<Dimensions> size;
  float dim = 0;
  Fit fit = Fit::Stretch;

  bool operator==(const MediaFraming&) const = default;
};

// All that a frame needs to draw one side of a layer.
struct LayerPicture {
  LayerContent content;
  std::shared_ptr<const TextScene> text;
  std::shared_ptr<const SlideGraphics> graphics;
  std::optional<MediaFraming> framing;
  std::optional<MediaKind> media_kind;

  [[nodiscard]] bool is_empty() const { return std::holds_alternative<EmptyContent>(content); }
  // Null unless the content is a file.
  [[nodiscard]] const MediaContent* media() const { return std::get_if<MediaContent>(&content); }
  [[nodiscard]] MediaContent* media() { return std::get_if<MediaContent>(&content); }
  [[nodiscard]] bool shows(MediaId file) const { return media() != nullptr && media()->media == file; }
  [[nodiscard]] bool shows(SlideId slide) const { return content == LayerContent{SlideContent{slide}}; }
};

// The hand-over from what a layer showed before its last take.
struct ActiveTransition {
  LayerPicture outgoing;
  Transition transition;
  std::uint64_t started_ns = 0;
  // How long the old picture may outstay the transition while a new video has no frame yet.
  std::uint64_t hold_ns = 0;
};

using SlideSource = std::variant<SongId, ShowId, PassageId, ScriptureRef, MediaId>;

// Where something that was put on air outside a playlist came from.
struct PushedSlide {
  SlideSource source;
  std::uint32_t slide_index = 0;
  std::uint32_t slide_count = 0;
};

// The content is a cue runner's take.
struct CueOrigin {};

using LayerOrigin = std::variant<CueOrigin, PushedSlide>;

struct LayerSlot : LayerPicture {
  // Absent for what no take put there, such as the background under an item.
  std::optional<LayerOrigin> origin;
  // The slide as it was taken. It is laid out again from here, so its clocks keep running, and an
  // edit to its document waits for the next take.
  std::shared_ptr<const ResolvedSlide> slide;
  std::optional<ActiveTransition> transition;
  std::string label;
  // Bit i is set when the output in slot i draws the layer.
  std::uint64_t visible_on = ~std::uint64_t{0};
  float opacity = 0;
  // The operator's switch. A hidden layer keeps its content and keeps playing.
  bool visible = false;

  [[nodiscard]] bool is_cued() const { return origin && std::holds_alternative<CueOrigin>(*origin); }
  [[nodiscard]] const PushedSlide* pushed() const {
    return origin ? std::get_if<PushedSlide>(&*origin) : nullptr;
  }
};

class Layers {
 public:
  const LayerSlot& operator[](LayerKind kind) const { return slots_[std::to_underlying(kind)]; }
  LayerSlot& operator[](LayerKind kind) { return slots_[std::to_underlying(kind)]; }

  [[nodiscard]] auto begin() const { return slots_.begin(); }
  [[nodiscard]] auto end() const { return slots_.end(); }
  [[nodiscard]] auto begin() { return slots_.begin(); }
  [[nodiscard]] auto end() { return slots_.end(); }

 private:
  std::array<LayerSlot, all_layer_kinds.size()> slots_;
};

enum class Cover : std::uint8_t { None, Black, Logo };

// Black spares the announcements; the logo replaces only the background and the words.
constexpr bool covers(Cover cover, LayerKind layer) {
  if (cover == Cover::Black) return layer != LayerKind::Announcement;
  return cover == Cover::Logo && (layer == LayerKind::Background || layer == LayerKind::Slide);
}

struct CoverTransition {
  std::uint64_t started_ns = 0;
  Transition transition;
  Cover from = Cover::None;
  Cover to = Cover::None;
};

// What the logo cover shows. Its id shares the media's name space.
struct LogoPicture {
  MediaId media;
  std::optional<Dimensions> size;
};

}  // namespace qlm_live
