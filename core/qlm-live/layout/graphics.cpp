/*
 * Turns a slide's elements into a flat list of rectangles, pictures and clips to draw, in element
 * order and each tagged with its element's index. Frames are fractions of the canvas, so a length
 * that must look equal both ways is measured against the height and divided by the aspect ratio
 * for use across. Pictures and videos share one fitting step, which settles both the frame and the
 * part of the source to sample. A still version is derived from the finished list, so it inherits
 * that fitting and swaps only the clips.
 */
#include "core/qlm-live/layout/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/qlm-base/overloaded.h"

namespace qlm_live {
namespace {

// Also turns away NaN and infinity, which the divisions in fit_picture can produce.
bool is_positive(double value) { return std::isfinite(value) && value > 0; }
// Checked before the ratio is used, since a canvas side of 0 has no usable ratio.
bool has_area(CanvasAspect canvas) { return canvas.w != 0 && canvas.h != 0; }
bool has_area(const Rect& frame) { return frame.w > 0 && frame.h > 0; }

Rect centred_on(Point centre, float width, float height) {
  return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// The turn is made in canvas fractions, without regard to aspect. Its callers correct stroke
// widths themselves.
Point turned(Point vector, float angle) {
  const float sine = std::sin(angle);
  const float cosine = std::cos(angle);
  return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine};
}

// The four sides lie inside the frame, and turn with it about its centre.
void add_outline(const ShapeElement& shape, CanvasAspect canvas, std::vector<PlacedRect>& rects) {
  const Rect& frame = shape.frame;
  const auto add_side = [&](Point from_centre, float width, float height) {
    // Drops the uprights when the top and bottom sides already fill the frame.
    if (width <= 0 || height <= 0) return;
    const Point offset = turned(from_centre, shape.rotation);
    const Point centre{frame.centre().x + offset.x, frame.centre().y + offset.y};
    rects.push_back({centred_on(centre, width, height), shape.stroke->color, shape.rotation});
  };
  // Each side is capped at half the frame, so opposite sides meet at most and never overlap. On a
  // canvas of ratio 2, a stroke of 0.02 is 0.02 high along the top but 0.01 wide down the sides.
  const float across = std::min(shape.stroke->width, frame.h / 2);
  const float upright = std::min(shape.stroke->width / canvas.ratio(), frame.w / 2);
  for (const float side : {-1.0F, 1.0F}) add_side({0, side * (frame.h - across) / 2}, frame.w, across);
  // The uprights stop short of the top and bottom sides, so no corner is painted twice, which
  // would show in a translucent stroke.
  for (const float side : {-1.0F, 1.0F}) {
    add_side({side * (frame.w - upright) / 2, 0}, upright, frame.h - 2 * across);
  }
}

// A line runs along its frame's diagonal, and is equally thick on screen at any angle.
void add_line(const ShapeElement& shape, CanvasAspect canvas, std::vector<PlacedRect>& rects) {
  // The diagonal already includes the shape's rotation, so the angle taken from it is final. A
  // frame with no height still gives a level line; one with neither width nor height gives
  // nothing.
  const Point along = turned({shape.frame.w, shape.frame.h}, shape.rotation);
  const float length = std::hypot(along.x, along.y);
  if (!is_positive(length)) return;
  const float angle = std::atan2(along.y, along.x);
  // Undoes the stretch between canvas fractions and the screen. At ratio 2, a stroke of 0.02 stays
  // 0.02 for a level line and becomes 0.01 for an upright one.
  const float thickness = shape.stroke->width * std::hypot(std::cos(angle), std::sin(angle) / canvas.ratio());
  rects.push_back({centred_on(shape.frame.centre(), length, thickness), shape.stroke->color, angle});
}

std::vector<PlacedRect> rects_of(const ShapeElement& shape, CanvasAspect canvas) {
  const bool stroked = shape.stroke && is_positive(shape.stroke->width) && has_area(canvas);
  std::vector<PlacedRect> rects;
  if (shape.kind == ShapeKind::Rectangle) {
    // The fill goes in first so that the outline lies over it. A line without a usable stroke
    // yields no rectangles, as do other kinds of shape.
    rects.push_back({shape.frame, shape.fill, shape.rotation});
    if (stroked && has_area(shape.frame)) add_outline(shape, canvas, rects);
  } else if (shape.kind == ShapeKind::Line && stroked) {
    add_line(shape, canvas, rects);
  }
  return rects;
}

PlaybackState from_in_point(const VideoElement& video) {
  PlaybackState playback = video.playback;
  playback.playing = !video.hold;
  playback.position_ns = playback.in_point_ns;
  playback.as_of_ns = 0;
  // Written as a negation so that a NaN rate becomes 1 as well as zero and negative ones.
  if (!(playback.rate > 0)) playback.rate = 1;
  return playback;
}

// A dark tile with a frame of film on it: a picture window between two rows of sprocket holes.
std::vector<PlacedRect> placeholder_tile(const Rect& frame, CanvasAspect canvas) {
  constexpr Rgba tile{0.11F, 0.11F, 0.12F, 1};
  constexpr Rgba film{0.42F, 0.42F, 0.45F, 1};
  constexpr float share_of_shorter_side = 0.24F;

  std::vector<PlacedRect> rects{{frame, tile}};
  if (!has_area(canvas) || !has_area(frame)) return rects;
  // The shorter side is compared in units of canvas height, which makes one unit look equally long
  // both ways. For a full frame at ratio 2 the units are 0.24 down and 0.12 across, so the film is
  // 0.156 wide and 0.24 high.
  const float unit_y = share_of_shorter_side * std::min(frame.w * canvas.ratio(), frame.h);
  const float unit_x = unit_y / canvas.ratio();
  const auto add = [&](Point at, float width, float height, Rgba color) {
    const Point centre{frame.centre().x + at.x * unit_x, frame.centre().y + at.y * unit_y};
    rects.push_back({centred_on(centre, width * unit_x, height * unit_y), color});
  };
  // Order matters: the window and the holes are tile-coloured patches laid over the film. The film
  // reaches 0.65 units from the centre and the window 0.37, which leaves room for holes between
  // 0.44 and 0.58.
  add({0, 0}, 1.3F, 1, film);
  add({0, 0}, 0.74F, 0.84F, tile);
  for (const float x : {-0.51F, 0.51F}) {
    for (const float y : {-0.345F, -0.115F, 0.115F, 0.345F}) add({x, y}, 0.14F, 0.14F, tile);
  }
  return rects;
}

// A one-to-one scramble, so a derived id is as unlikely to collide as any other.
MediaId derived_id(MediaId media, std::uint64_t salt) {
  std::uint64_t bits = media.value ^ salt;
  // Zero would pass through every step below as zero, so it gets a fixed value of its own.
  if (bits == 0) return MediaId{std::numeric_limits<std::uint64_t>::max()};
  // Odd multipliers and xor-shifts can each be undone in 64 bits, so different nonzero values stay
  // different.
  bits *= 0x100000001B3;
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
  return MediaId{bits ^ (bits >> 31)};
}

}  // namespace

FittedPicture fit_picture(Rect frame, Fit fit, std::optional<Dimensions> pixels, CanvasAspect canvas) {
  // Without a known size there is no shape to preserve, so the picture fills the frame as if
  // stretched.
  if (!pixels || fit == Fit::Stretch) return {frame};
  // Canvas pixels per picture pixel in each direction. The smaller scale is the one at which the
  // whole picture fits.
  const double scale_x = static_cast<double>(canvas.w) * frame.w / pixels->width;
  const double scale_y = static_cast<double>(canvas.h) * frame.h / pixels->height;
  if (!is_positive(scale_x) || !is_positive(scale_y)) return {frame};

  // On a 1600 by 800 canvas, a 400 by 400 picture in a full frame has scales 4 and 2, so the share
  // is 0.5. Contain narrows the frame to half its width; otherwise the frame stays and the middle
  // half of the picture's height is sampled.
  const auto share = static_cast<float>(std::min(scale_x, scale_y) / std::max(scale_x, scale_y));
  const bool wider_than_frame = scale_x < scale_y;
  if (fit == Fit::Contain) {
    return {wider_than_frame ? centred_on(frame.centre(), frame.w, frame.h * share)
                             : centred_on(frame.centre(), frame.w * share, frame.h)};
  }
  const Point middle = whole_canvas.centre();
  return {frame, wider_than_frame ? centred_on(middle, share, 1) : centred_on(middle, 1, share)};
}

SlideGraphics SlideGraphics::resolve(const ResolvedSlide& slide, CanvasAspect canvas) {
  const auto fitted = [&](const auto& picture) {
    return fit_picture(picture.frame, picture.fit, slide.intrinsic_size(picture.media), canvas);
  };
  std::vector<PlacedDrawable> drawables;
  // The index is that of the element, not of the drawable: an outlined rectangle can add five
  // drawables under one index. Elements of other types add nothing but still use up their index.
  for (std::uint32_t index = 0; index < slide.elements.size(); ++index) {
    qlm_base::match(
        slide.elements[index],
        [&](const ShapeElement& shape) {
          for (const PlacedRect& rect : rects_of(shape, canvas)) drawables.push_back({index, rect});
        },
        [&](const ImageElement& image) {
          const auto [frame, uv] = fitted(image);
          drawables.push_back({index, PlacedPicture{image.media, frame, uv}});
        },
        [&](const VideoElement& video) {
          const auto [frame, uv] = fitted(video);
          drawables.push_back({index, PlacedClip{video.media, frame, uv, from_in_point(video)}});
        },
        [](const auto&) {});
  }
  return {std::move(drawables)};
}

SlideGraphics SlideGraphics::stills(CanvasAspect canvas,
                                    const std::function<bool(MediaId)>& poster_ready) const {
  SlideGraphics still;
  for (const PlacedDrawable& drawable : drawables) {
    const auto* clip = std::get_if<PlacedClip>(&drawable.kind);
    if (clip == nullptr) {
      // Rectangles and pictures pass through unchanged, and clips are replaced in place, so the
      // stacking order holds.
      still.drawables.push_back(drawable);
    } else if (poster_ready(clip->media)) {
      // Readiness is asked by the clip's own id, while the picture goes by the poster's. The
      // clip's frame and crop are reused as they are.
      still.drawables.push_back(
          {drawable.element, PlacedPicture{poster_id(clip->media), clip->frame, clip->uv}});
    } else {
      for (const PlacedRect& rect : placeholder_tile(clip->frame, canvas)) {
        still.drawables.push_back({drawable.element, rect});
      }
    }
  }
  return still;
}

// Both ids depend on the clip alone, so they can be worked out again wherever they are needed. The
// separate salts tell a clip's still from its poster.
MediaId clip_still_id(MediaId clip) { return derived_id(clip, 0xFFBC3B88A23645E9); }
MediaId poster_id(MediaId clip) { return derived_id(clip, 0x78CDADED9D195B5D); }

}  // namespace qlm_live
