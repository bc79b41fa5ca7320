// From a slide's stored elements to the text, shapes and pictures that are drawn.
#include <cmath>
#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-domain/qr.h"
#include "core/qlm-domain/show/layout.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {
namespace {

// The rest of a QR element's height is left for its caption.
constexpr float code_share_of_height = 0.85F;
// Counted on each side, so a code of 25 modules is laid out across 27.
constexpr float quiet_zone_modules = 1;

ShapeElement filled(const Rect& frame, const Rgba& color) { return {.frame = frame, .fill = color}; }

template <typename Picture>
void draw_picture(const Picture& picture, std::vector<Element>& drawn) {
  drawn.emplace_back(picture);
  if (picture.dim > 0) drawn.emplace_back(filled(picture.frame, black.with_alpha(picture.dim)));
}

void draw_code(const QrMatrix& code, const Rect& square, std::vector<Element>& drawn) {
  // The white square goes down first and serves as both the quiet zone and the light modules; the
  // dark ones are drawn over it.
  drawn.emplace_back(filled(square, white));
  const float modules = code.size + 2 * quiet_zone_modules;
  // The two steps differ as numbers because x is a share of the canvas width and y of its height,
  // although a module comes out square on screen.
  const float across = square.w / modules;
  const float down = square.h / modules;
  for (const ModuleRect& dark : code.dark_rects()) {
    drawn.emplace_back(
        filled({square.x + (dark.left + quiet_zone_modules) * across,
                square.y + (dark.top + quiet_zone_modules) * down, dark.width * across, dark.height * down},
               black));
  }
}

void draw_qr(const ResolvedTheme& theme, const QrElement& qr, std::vector<Element>& drawn) {
  TextElement caption = theme.roles[TextRole::Credit].text_element({});
  caption.frame = qr.frame;
  const auto code = QrMatrix::encode(qr.url);
  if (!code) {
    // An empty box, so that the editor can still select the element.
    drawn.emplace_back(std::move(caption));
    return;
  }
  if (theme.canvas.w == 0 || theme.canvas.h == 0) return;

  const float aspect = theme.canvas.ratio();
  // The side is measured in canvas heights, so the frame's width is converted first. On a 16:9
  // canvas a frame 0.3 wide and 0.4 high allows 0.533 and 0.34, which gives a side of 0.34 and a
  // width of 0.34 / 1.778 = 0.191.
  const float side = std::fmin(qr.frame.w * aspect, qr.frame.h * code_share_of_height);
  // Negated so that NaN is turned away as well as zero and negative sides.
  if (!(side > 0)) return;
  const float width = side / aspect;
  draw_code(*code, {layout::aligned_x(qr.frame, width, qr.align), qr.frame.y, width, side}, drawn);

  caption.content = qr.url;
  caption.style.align = qr.align;
  caption.style.valign = VAlign::Top;
  caption.frame.y += side;
  caption.frame.h -= side;
  drawn.emplace_back(std::move(caption));
}

// Where `rect` lands when `from` is moved and stretched onto `to`.
Rect scaled_into(const Rect& rect, const Rect& from, const Rect& to) {
  const float across = to.w / from.w;
  const float down = to.h / from.h;
  // A `from` without width or height makes a factor infinite or NaN, and the rect then stays where
  // it was.
  if (!std::isfinite(across) || !std::isfinite(down)) return rect;
  return {to.x + (rect.x - from.x) * across, to.y + (rect.y - from.y) * down, rect.w * across, rect.h * down};
}

void draw_lower_third(const ResolvedTheme& theme, const LowerThird& third, std::vector<Element>& drawn) {
  const RoleStyle& name_role = theme.roles[TextRole::LowerThirdName];
  const RoleStyle& title_role = theme.roles[TextRole::LowerThirdTitle];
  // Both lines are scaled against their joint area, so a custom frame keeps their relative places.
  // The built-in area is 0.12 high; a frame 0.06 high halves the height of each line.
  const Rect role_area = name_role.frame.united(title_role.frame);
  const auto line_of = [&](const RoleStyle& role, std::string words) {
    TextElement line = role.text_element(std::move(words));
    if (third.frame) line.frame = scaled_into(line.frame, role_area, *third.frame);
    line.style.align = third.align;
    // The band is drawn once behind both lines; a translucent fill left on the name would darken
    // it a second time.
    line.style.effects.background_fill.reset();
    return line;
  };
  // A line that is not shown stays as an empty box, so two text elements are appended in either
  // case and the band keeps the height of both lines.
  TextElement name = line_of(name_role, third.shows == LowerThirdShows::Title ? "" : third.name);
  TextElement title = line_of(title_role, third.shows == LowerThirdShows::Name ? "" : third.title);

  const auto band = third.band ? third.band : name_role.style.effects.background_fill;
  if (band && !(name.static_text()->empty() && title.static_text()->empty())) {
    const Rect lines = name.frame.united(title.frame);
    const float down = name_role.style.effects.padding;
    // Padding is a share of the canvas height; dividing by the ratio gives the same distance
    // sideways, 0.02 / 1.778 = 0.011 on 16:9.
    const float across = down / theme.canvas.ratio();
    drawn.emplace_back(
        filled({lines.x - across, lines.y - down, lines.w + 2 * across, lines.h + 2 * down}, *band));
  }
  drawn.emplace_back(std::move(name));
  drawn.emplace_back(std::move(title));
}

}  // namespace

TextElement ResolvedTheme::restyled(const TextElement& text) const {
  TextElement drawn = text;
  // For a placed box its own role counts and text.role is ignored, even if the placed one is
  // empty. Without a role the stored frame and style stay.
  if (const auto role = text.placed ? text.placed->role : text.role) {
    drawn.frame = roles[*role].frame;
    drawn.style = roles[*role].style;
    drawn.autofit = roles[*role].autofit;
  }
  if (text.placed) {
    drawn.frame = text.placed->frame.value_or(drawn.frame);
    // The role's style, adjusted for the level of the first line, is the base, and the box's own
    // settings go on top. The role must therefore be applied before this step.
    drawn.style = text.placed->laid_over(style_at_level(level_of_line(text.line_levels, 0), drawn.style));
    drawn.autofit = text.placed->autofit.value_or(drawn.autofit);
    drawn.placed.reset();
    drawn.line_levels.clear();
  }
  return drawn;
}

Element ResolvedTheme::restyled(const Element& element) const {
  const auto* text = std::get_if<TextElement>(&element);
  return text ? restyled(*text) : element;
}

void ResolvedTheme::expand(const Element& element, std::vector<Element>& drawn) const {
  qlm_base::match(
      element, [&](const TextElement& text) { drawn.emplace_back(restyled(text)); },
      [&](const ShapeElement& shape) { drawn.emplace_back(shape); },
      [&](const ImageElement& image) { draw_picture(image, drawn); },
      [&](const VideoElement& video) { draw_picture(video, drawn); },
      [&](const QrElement& qr) { draw_qr(*this, qr, drawn); },
      [&](const LowerThird& third) { draw_lower_third(*this, third, drawn); });
}

DrawnSlide ResolvedTheme::drawn_from(const Slide& slide, Arrange arrange) const {
  const auto arranged = arrange == Arrange::Yes ? arranged_from(slide) : std::nullopt;
  const std::vector<Element>& elements = arranged ? arranged->elements : slide.elements;
  DrawnSlide drawn;
  drawn.elements.reserve(elements.size());
  for (std::uint32_t i = 0; i < elements.size(); ++i) {
    expand(elements[i], drawn.elements);
    // Resizing gives each element just appended the same origin: a dimmed image at index 0
    // followed by a text yields 0, 0, 1. For an arranged slide the index is traced back to the
    // stored element.
    drawn.origins.resize(drawn.elements.size(), arranged ? arranged->origins[i] : i);
  }
  return drawn;
}

}  // namespace qlm_domain
