// Scenes that show what an output would, built away from the live thread and without touching its
// state. Any thread, given a text layout that belongs to it. A builder answers nothing for a slide
// that the deck does not have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-domain/stage/clock.h"
#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-live/stage/backdrop.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_live::preview {

inline constexpr OutputId preview_output{~std::uint64_t{0}};

// What clocks and countdowns read.
struct LiveFacts {
  Timers timers;
  std::optional<TimeOfDay> clock;
  std::uint64_t now = 0;
};

// One document as the resolver derived it. The slides are borrowed.
struct DeckView {
  std::span<const ResolvedSlide> slides;
  std::span<const SlideOrigin> origins;
  Attributes attributes;
  LiveFacts live;
};

// By default no medium is known and none has a poster.
struct MediaLookups {
  std::function<bool(MediaId)> poster_ready = [](MediaId) { return false; };
  std::function<std::optional<MediaKind>(MediaId)> kind_of = [](MediaId) { return std::nullopt; };
};

struct PreviewScene {
  SceneSnapshot scene;
  PublishedOutput output;
  // When to evaluate it, which matters only with a transition.
  std::uint64_t clock_ns = 0;
};

// A video is drawn as its poster.
[[nodiscard]] std::optional<PreviewScene> build(const DeckView& deck, std::size_t index,
                                                const ResolvedTheme& theme, Dimensions size,
                                                const MediaLookups& media, qlm_text::TextLayout& layout);

// The stage display while that slide is on air.
[[nodiscard]] std::optional<PreviewScene> build_stage(const DeckView& deck, std::size_t index,
                                                      const ResolvedTheme& stage_theme,
                                                      ThemeId stage_theme_id, Dimensions size,
                                                      const MediaLookups& media,
                                                      qlm_text::TextLayout& layout);

// One frame of a clip, filling the picture: a paused video under `clip_still_id`, which the caller
// lends the clip's file as. Nothing for an empty size.
[[nodiscard]] std::optional<PreviewScene> build_clip_still(MediaId clip, std::uint64_t position_ns,
                                                           Dimensions size);

// One text element as it is laid out.
struct TextLines {
  std::vector<qlm_text::LineBox> lines;
  std::uint32_t element = 0;
  // After autofit, which multiplied the style's size by `scale`.
  float size = 0;
  float scale = 1;
};

[[nodiscard]] std::optional<std::vector<TextLines>> slide_text_lines(const DeckView& deck, std::size_t index,
                                                                     const ResolvedTheme& theme,
                                                                     qlm_text::LayoutEngine& engine);

// The words of each text element, with its token resolved.
[[nodiscard]] std::optional<std::vector<std::string>> document_texts(const DeckView& deck, std::size_t index);

// When the topmost element that hides all beneath it is a video, takes it and them off the slide.
std::optional<MediaId> lift_backdrop_clip(ResolvedSlide& slide);

// What the wall would still show under a take that leaves its background alone.
[[nodiscard]] LiveBackdrop live_backdrop(const SceneSnapshot& scene);

}  // namespace qlm_live::preview
