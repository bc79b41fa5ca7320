/*
 * Draws captured output frames and numbered element labels onto a PNG of a window. Composite::draw
 * decodes the picture, fits each pane's frame into its rectangle, outlines and numbers the
 * pressable elements, and encodes the result. Frames go on before labels, so labels stay on top. A
 * pane that can't be filled leaves a note and the rest goes on; an unusable window picture fails
 * the whole call. Element positions are turned into pixels with the composite's origin and scale,
 * and Canvas drops whatever falls outside the picture.
 */
#include "core/qlm-ffi/assistant/composite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/qlm-base/image/decode.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-text/label.h"

namespace qlm_ffi::assistant {

namespace {

using qlm_net::ui_snapshot::HandleSpot;
using qlm_net::ui_snapshot::is_pressable;
using qlm_net::ui_snapshot::PreviewPane;

// The decoder reads at most this much picture.
constexpr std::uint64_t max_canvas_bytes = std::uint64_t{64} << 20;

struct Colour {
  std::uint8_t r, g, b;
};
// Fills a pane whose frame can't be shown, while behind_frame colours the bars around a frame that
// doesn't fill its pane.
constexpr Colour unframed{24, 24, 24};
constexpr Colour behind_frame{0, 0, 0};
constexpr Colour outline{255, 45, 145};
constexpr Colour label_box{16, 16, 16};

// A rectangle in pixels; right and bottom are past its end.
struct Pixels {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] std::int64_t width() const { return right - left; }
  [[nodiscard]] std::int64_t height() const { return bottom - top; }
};

// Saturates because converting a double that doesn't fit the integer type is undefined behaviour.
std::int64_t to_pixel(double value) { return qlm_base::saturating_cast<std::int64_t>(value); }

// Draws straight into the image it is given, which must outlive it.
class Canvas {
 public:
  explicit Canvas(qlm_base::Image& image) : image_(image) {}

  [[nodiscard]] std::int64_t width() const { return image_.size.width; }
  [[nodiscard]] std::int64_t height() const { return image_.size.height; }

  // Pixels outside the image are ignored, so callers may pass positions that run over the edge.
  void set(std::int64_t x, std::int64_t y, Colour colour, std::uint8_t alpha = 255) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    std::uint8_t* at = image_.pixel(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
    at[0] = colour.r, at[1] = colour.g, at[2] = colour.b, at[3] = alpha;
  }

  // Clips before looping, so a rectangle far larger than the picture costs no more than the
  // picture itself.
  void fill(const Pixels& area, Colour colour) {
    const std::int64_t left = std::max<std::int64_t>(area.left, 0), right = std::min(area.right, width());
    const std::int64_t top = std::max<std::int64_t>(area.top, 0), bottom = std::min(area.bottom, height());
    for (std::int64_t y = top; y < bottom; ++y) {
      for (std::int64_t x = left; x < right; ++x) set(x, y, colour);
    }
  }

  // Draws one pixel wide, just inside the area: right and bottom are past the end, hence the - 1.
  // The area must not be empty, or those lines would land outside it.
  void frame_outline(const Pixels& area, Colour colour) {
    for (std::int64_t x = area.left; x < area.right; ++x) {
      set(x, area.top, colour);
      set(x, area.bottom - 1, colour);
    }
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
      set(area.left, y, colour);
      set(area.right - 1, y, colour);
    }
  }

 private:
  qlm_base::Image& image_;
};

}  // namespace

// Checks signature and size before decoding, so a picture whose header claims too much is refused
// before its pixels are unpacked. Failures come back as text, not as exceptions.
std::expected<qlm_base::Image, std::string> decode_canvas(std::string_view png) {
  qlm_base::ImageSize size;
  try {
    if (qlm_base::sniff_image_format(png) != qlm_base::ImageFormat::Png) {
      throw qlm_base::ImageError("the file does not start with a PNG signature");
    }
    size = qlm_base::measure_image(png);
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("the picture is not a PNG: {}", error.what()));
  }
  // The limit itself is accepted: at four bytes a pixel, 4096x4096 is exactly 64 MiB and passes.
  if (size.pixels() * qlm_base::bytes_per_pixel > max_canvas_bytes) {
    return std::unexpected(fmt::format("the picture could not be read: {}x{} pixels is more than {} MiB",
                                       size.width, size.height, max_canvas_bytes >> 20));
  }
  try {
    qlm_base::Image image = qlm_base::decode_image(png);
    // Later pixel reads rely on the buffer matching the stated size.
    if (image.rgba.size() != image.size.pixels() * qlm_base::bytes_per_pixel) {
      return std::unexpected(std::string("the picture is shorter than its size says"));
    }
    return image;
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("the picture could not be read: {}", error.what()));
  }
}

// Adds the @e number when the pane's element was among those printed, so a note can be matched to
// it; otherwise the label stands alone.
std::string named(const PreviewPane& pane, const std::vector<HandleSpot>& handles) {
  const auto printed = std::ranges::find(handles, pane.token, &HandleSpot::node_token);
  const std::string label = qlm_net::ui_snapshot::quote(pane.label);
  if (printed != handles.end()) return fmt::format("@e{} preview {}", printed->handle, label);
  return fmt::format("preview {}", label);
}

// The returned notes say, pane by pane, why a frame is absent; an error is returned only when the
// window's own picture can't be read or written.
std::expected<Composed, std::string> Composite::draw(const std::string& png, const FrameSource& frames,
                                                     const std::vector<PreviewPane>& panes,
                                                     std::optional<Labels> labels) const {
  static const std::vector<HandleSpot> no_handles;
  const std::vector<HandleSpot>& handles = labels ? labels->handles : no_handles;
  Composed composed;
  const bool any_output =
      std::ranges::any_of(panes, [](const PreviewPane& pane) { return pane.mirrors != 0; });
  // With nothing to draw, the PNG goes back byte for byte, neither decoded nor checked.
  if (!any_output && !labels) {
    composed.png = png;
    for (const PreviewPane& pane : panes) {
      composed.notes.push_back(fmt::format("{}: no frame (drawn on the GPU)", named(pane, handles)));
    }
    return composed;
  }

  auto decoded = decode_canvas(png);
  if (!decoded) return std::unexpected(fmt::format("Quillmere's picture was unusable: {}.", decoded.error()));
  qlm_base::Image& image = *decoded;
  Canvas canvas(image);
  const double s = scale;
  // Rounds outwards so that partly covered pixels count, and treats a negative size as zero. With
  // origin 0 and scale 2, x 10.3 and width 20 give left 20 and right 61.
  const auto to_pixels = [&](const pb::UiRect& r) {
    return Pixels{to_pixel(std::floor((r.x() - origin_x) * s)), to_pixel(std::floor((r.y() - origin_y) * s)),
                  to_pixel(std::ceil((r.x() + std::max(r.width(), 0.0) - origin_x) * s)),
                  to_pixel(std::ceil((r.y() + std::max(r.height(), 0.0) - origin_y) * s))};
  };

  for (const PreviewPane& pane : panes) {
    const std::string name = named(pane, handles);
    if (pane.mirrors == 0) {
      composed.notes.push_back(fmt::format("{}: no frame (drawn on the GPU)", name));
      continue;
    }
    if (!pane.frame) {
      composed.notes.push_back(fmt::format("{}: no frame (the capture failed: the pane has no frame)", name));
      continue;
    }
    const Pixels area = to_pixels(*pane.frame);
    // Greys out the pane as well as noting the reason, so stale or empty content isn't taken for
    // the output.
    const auto no_frame = [&](std::string_view reason) {
      canvas.fill(area, unframed);
      composed.notes.push_back(fmt::format("{}: no frame ({})", name, reason));
    };
    // Checked before `frames` is called, so nothing is captured without the permission.
    if (!outputs_allowed) {
      no_frame("needs Run the playlist");
      continue;
    }
    // Asks for at least 1 and at most max_pane_frame pixels a side; the frame is scaled to the
    // pane below in any case.
    const auto side = [](std::int64_t pixels) {
      return static_cast<std::uint32_t>(std::clamp<std::int64_t>(pixels, 1, max_pane_frame));
    };
    const auto captured = frames(pane.mirrors, side(area.width()), side(area.height()));
    if (!captured) {
      no_frame(captured.error());
      continue;
    }
    const auto frame = decode_canvas(*captured);
    if (!frame) {
      no_frame(fmt::format("the capture failed: {}", frame.error()));
      continue;
    }
    canvas.fill(area, behind_frame);
    const std::int64_t pw = area.width(), ph = area.height();
    const std::int64_t fw = frame->size.width, fh = frame->size.height;
    // Guards the divisions below against an empty pane or frame.
    if (pw <= 0 || ph <= 0 || fw <= 0 || fh <= 0) continue;
    // Fits the whole frame with its proportions kept, comparing by cross-multiplication to stay in
    // integers. A 1920x1080 frame in a 400x300 pane: 300 * 1920 is not below 400 * 1080, so the
    // height becomes 400 * 1080 / 1920 = 225. The minimum of 1 keeps very thin frames visible.
    std::int64_t fitted_w = pw, fitted_h = ph;
    if (ph * fw < pw * fh) {
      fitted_w = std::max<std::int64_t>(ph * fw / fh, 1);
    } else {
      fitted_h = std::max<std::int64_t>(pw * fh / fw, 1);
    }
    // Centres the frame; in that example it starts (300 - 225) / 2 = 37 pixels down.
    const std::int64_t left = area.left + (pw - fitted_w) / 2, top = area.top + (ph - fitted_h) / 2;
    for (std::int64_t r = 0; r < fitted_h; ++r) {
      const std::int64_t y = top + r;
      if (y < 0 || y >= canvas.height()) continue;
      // Takes the nearest source row, rounded down. The last row, 224 * 1080 / 225 = 1075, stays
      // within the frame, and columns work the same way.
      const std::int64_t sy = r * fh / fitted_h;
      for (std::int64_t c = 0; c < fitted_w; ++c) {
        const std::uint8_t* from =
            frame->pixel(static_cast<std::size_t>(c * fw / fitted_w), static_cast<std::size_t>(sy));
        // Alpha is not copied, so the frame is drawn opaque.
        canvas.set(left + c, y, {from[0], from[1], from[2]});
      }
    }
  }

  if (labels) {
    bool drawn_any = false;
    bool face_missing = false;
    for (const HandleSpot& handle : handles) {
      if (handle.window_token != labels->window_token || !is_pressable(handle.role) || handle.offscreen ||
          !handle.frame) {
        continue;
      }
      // Set once an element qualifies, even if its outline is empty or its text can't be drawn, so
      // the closing note speaks only of finding no element.
      drawn_any = true;
      const Pixels area = to_pixels(*handle.frame);
      if (area.width() > 0 && area.height() > 0) canvas.frame_outline(area, outline);
      const auto text =
          qlm_text::label_coverage(fmt::format("[{}]", handle.handle), 11.0F * static_cast<float>(s));
      if (!text) {
        face_missing = true;
        continue;
      }
      // Leaves 2 * scale pixels on each side of the text.
      const std::int64_t box_w = std::int64_t{text->width} + 4 * std::int64_t{scale};
      const std::int64_t box_h = text->height;
      // Pulls the box back inside the picture: with width 800 and a box of 40, an element at 790
      // gets its label at 760. A box wider than the picture starts at 0 and is cut off.
      const std::int64_t box_left = std::max<std::int64_t>(std::min(area.left, canvas.width() - box_w), 0);
      const std::int64_t box_top = std::max<std::int64_t>(std::min(area.top, canvas.height() - box_h), 0);
      canvas.fill({box_left, box_top, box_left + box_w, box_top + box_h}, label_box);
      const std::int64_t text_left = box_left + 2 * std::int64_t{scale};
      for (std::uint32_t y = 0; y < text->height; ++y) {
        for (std::uint32_t x = 0; x < text->width; ++x) {
          const unsigned a = text->bytes[std::size_t{y} * text->width + x];
          if (a == 0) continue;
          // Blends white text over the box's grey of 16, so the 16 must match label_box. Coverage
          // 255 gives 255 and 128 gives 135; zero is skipped because the box is already there.
          const auto v = static_cast<std::uint8_t>((16 * (255 - a) + 255 * a) / 255);
          canvas.set(text_left + x, box_top + y, {v, v, v});
        }
      }
    }
    if (face_missing) composed.notes.emplace_back("labels: not drawn (the bundled face did not load)");
    if (!drawn_any) {
      // No element qualified, so one that passes these three tests can only have failed on its
      // window.
      const bool elsewhere = std::ranges::any_of(handles, [](const HandleSpot& handle) {
        return is_pressable(handle.role) && !handle.offscreen && handle.frame;
      });
      composed.notes.push_back(fmt::format(
          "labels: none drawn ({})", elsewhere ? "none of the printed elements is in the pictured window"
                                               : "nothing printed is interactive, on screen and framed"));
    }
  }

  try {
    composed.png = qlm_base::encode_png(image);
  } catch (const std::exception& error) {
    return std::unexpected(
        fmt::format("Quillmere's picture was unusable: the picture could not be written: {}.", error.what()));
  }
  return composed;
}

}  // namespace qlm_ffi::assistant
