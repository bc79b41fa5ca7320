// A theme cascade with every field decided: the one value through which slides are drawn. Pure:
// any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-domain/slide/slide.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_domain {

struct SlideFrames;
struct TextSlide;

// A style for every role.
class RoleStyles {
 public:
  const RoleStyle& operator[](TextRole role) const { return styles_[std::to_underlying(role)]; }
  RoleStyle& operator[](TextRole role) { return styles_[std::to_underlying(role)]; }

  bool operator==(const RoleStyles&) const = default;

 private:
  std::array<RoleStyle, all_text_roles.size()> styles_;
};

// The level of the cascade that each transition came from.
struct MomentSources {
  TransitionLevel words = TransitionLevel::Output;
  TransitionLevel background = TransitionLevel::Output;
  TransitionLevel next_item = TransitionLevel::Output;

  bool operator==(const MomentSources&) const = default;
};

// Elements in drawing order, each with the index of the stored element that it came from.
struct DrawnSlide {
  std::vector<Element> elements;
  std::vector<std::uint32_t> origins;

  bool operator==(const DrawnSlide&) const = default;
};

// Whether a text slide's layout places its words and blocks.
enum class Arrange : bool { No, Yes };

struct ResolvedTheme {
  LayerContent background;
  std::vector<TextElement> stage_elements;
  std::vector<TextElement> stage_idle_elements;
  Transition transition;
  Transition background_transition;
  Transition next_item_transition;
  RoleStyles roles;
  CanvasAspect canvas;
  float background_dim = 0;
  SlideSplit slide_split;
  MomentSources moment_sources;

  [[nodiscard]] ResolvedTheme styled(const StyleOverride& style) const;
  // The theme that one slide of a show is drawn under; lyrics turn dark on a light background.
  [[nodiscard]] ResolvedTheme styled_slide(const StyleOverride& deck, const Slide& slide) const;

  // A text box with its role and its placed box applied; any other element unchanged.
  TextElement restyled(const TextElement& text) const;
  Element restyled(const Element& element) const;
  // Appends what `element` draws: itself, and its veil, code, caption or band.
  void expand(const Element& element, std::vector<Element>& drawn) const;
  DrawnSlide drawn_from(const Slide& slide, Arrange arrange) const;

  SlideFrames frames_of(const TextSlide& slide, std::optional<LayoutKind> stored) const;
  // A text slide's elements where its layout puts them; nothing for any other slide.
  std::optional<DrawnSlide> arranged_from(const Slide& slide) const;
  // A text slide with each line a placed box, standing just where the layout drew it; nothing
  // for a slide that is not a text slide with words. `layout::tidied` is the way back.
  std::optional<Slide> separated(const Slide& slide) const;

  bool operator==(const ResolvedTheme&) const = default;
};

namespace theme {

// Lays the themes that are given over `floor`, the last one deepest.
// Moves and restyles the stage boxes that show one of these roles (the words, the next slide's label
// and words, the notes, the clock and the video's time, the title and the band) from the role's
// built-in place and style to the stated ones. Boxes of other roles stay as they are.
void place_stage_roles(std::vector<TextElement>& boxes, const std::map<TextRole, RoleStyle>& stated);

ResolvedTheme resolve(const Theme& floor, const Theme* first = nullptr, const Theme* second = nullptr,
                      const Theme* slide = nullptr);

}  // namespace theme
}  // namespace qlm_domain
