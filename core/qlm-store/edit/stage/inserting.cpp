// The Insert menu's new elements.
#include "core/qlm-domain/show/text_slide.h"
#include "core/qlm-store/edit/stage/stage.h"

namespace qlm_store::edit {
namespace {

// Fractions of the canvas: x, y, width, height. This one is centred, as 0.30 + 0.40 / 2 and 0.40 +
// 0.20 / 2 are both 0.5.
constexpr Rect text_box{0.30F, 0.40F, 0.40F, 0.20F};
constexpr Rect shape_box{0.35F, 0.35F, 0.30F, 0.30F};
constexpr Rect media_box{0.55F, 0.18F, 0.38F, 0.44F};
// Square on a 16:9 canvas: 0.225 × 16 and 0.40 × 9 are both 3.6.
constexpr Rect qr_corner{0.72F, 0.10F, 0.225F, 0.40F};
constexpr Rect countdown_corner{0.72F, 0.10F, 0.22F, 0.40F};
constexpr Rect countdown_centre{0.05F, 0.10F, 0.90F, 0.80F};
constexpr Rgba smoked_black = black.with_alpha(0.8F);
constexpr float text_box_size = 0.05F;

// The index counts the prepared slide, not the stage's: if preparing made two elements into four,
// the new one goes in at 4. Its edit must therefore follow the preparing edits.
StageExpansion on_top(const Stage& stage, Prepared ready, Element element) {
  const auto top = static_cast<std::uint32_t>(ready.slide.elements.size());
  ready.edits.emplace_back(InsertElement{stage.slide_index, top, std::move(element)});
  return {std::move(ready.edits), {top}};
}

// A block leaves a text slide to its layout.
StageExpansion as_block(const Stage& stage, Element element) {
  return on_top(stage, {.slide = stage.slide}, std::move(element));
}

// A box ends the layout's rule, so whatever the layout was placing needs a place of its own.
StageExpansion as_box(const Stage& stage, Element element) {
  // No box is named, so there are no indices to carry over to the separated slide.
  Prepared ready = stage.separated({});
  // Separating that changes something replaces the whole slide. Only when it made no edits are the
  // codes looked through here.
  if (ready.edits.empty()) {
    for (std::uint32_t index = 0; index < ready.slide.elements.size(); ++index) {
      const auto* qr = std::get_if<QrElement>(&ready.slide.elements[index]);
      // A code without width or height is one left to the layout, as expand makes it on a text
      // slide. It gets the corner, while a code with a size stays where it is.
      if (qr && !(qr->frame.w > 0 && qr->frame.h > 0))
        ready.edits.emplace_back(stage.set(index, "qr.frame", qr_corner));
    }
  }
  return on_top(stage, std::move(ready), std::move(element));
}

StageExpansion insert_media(const Stage& stage, const InsertNewElement& op) {
  if (!op.media) throw StageOpError::not_offered();
  const bool is_video = op.kind == StageElementKind::Video;
  // A box goes on top and ends the layout's rule. A background skips that step: it goes in at 0,
  // under everything, and covers the canvas.
  if (op.placement == Placement::Element)
    return as_box(stage, new_media(op.media, is_video, media_box, Fit::Cover));
  // Asked only on this path, since a media box may join a slide that has a background.
  if (background_index(stage.slide)) throw StageOpError::refused(BackgroundRefusal::BackgroundHeld);
  return {{InsertElement{stage.slide_index, 0, new_media(op.media, is_video, whole_canvas, Fit::Cover)}},
          {0}};
}

TextElement new_countdown(TimerId timer, bool laid_out) {
  // A countdown cannot be made without a timer to count.
  if (!timer) throw StageOpError::not_offered();
  TextElement countdown{.content = CountdownToken{timer},
                        .frame = laid_out ? countdown_centre : countdown_corner,
                        .autofit = ShrinkToFit{},
                        .role = TextRole::Lyrics};
  // Where the layout arranges the slide it places the countdown. Elsewhere a bare role would draw
  // it over the whole words area, on top of the boxes already there, so it keeps its corner.
  if (!laid_out) countdown.placed = PlacedBox{.role = TextRole::Lyrics, .frame = countdown_corner};
  return countdown;
}

}  // namespace

// Serves plain words and the clock alike, which differ only in content. The same rect is given
// twice, as the frame and as the box's own place, so the box does not depend on a layout.
TextElement new_text_box(TextContent content) {
  return {
      .content = std::move(content),
      .frame = text_box,
      .style = {.size = text_box_size},
      .autofit = ShrinkToFit{},
      .placed = PlacedBox{.role = TextRole::Lyrics, .frame = text_box},
  };
}

StageExpansion expand(const Stage& stage, const InsertNewElement& op) {
  using Kind = StageElementKind;
  if (is_insert_refused(stage.slide, op.kind))
    throw StageOpError::refused("the slide has its one of this kind already");
  // A placement must come with a picture or video and with nothing else: a picture without one is
  // turned away, and so is a shape that has one.
  if (op.placement.has_value() != (op.kind == Kind::Picture || op.kind == Kind::Video))
    throw StageOpError::not_offered();

  // Read from the slide as it is before the insertion. It decides the frame of a countdown and of
  // a code.
  const bool laid_out = read_text_slide(stage.slide).has_value();
  switch (op.kind) {
    case Kind::Picture:
    case Kind::Video: return insert_media(stage, op);
    case Kind::Countdown:
      return as_block(stage, new_countdown(op.timer, laid_out));
    // An empty frame leaves the code to the layout, and as_box later knows it by that.
    case Kind::Qr: return as_block(stage, QrElement{.frame = laid_out ? Rect{} : qr_corner});
    case Kind::LowerThird: return as_block(stage, LowerThird{.band = smoked_black});
    case Kind::Text: return as_box(stage, new_text_box(std::string()));
    // A default style has neither choice set, so a new clock starts as "%H:%M".
    case Kind::Clock: return as_box(stage, new_text_box(ClockToken{ClockStyle{}.format()}));
    case Kind::Shape: return as_box(stage, ShapeElement{.frame = shape_box, .fill = smoked_black});
  }
  std::unreachable();
}

}  // namespace qlm_store::edit
