/*
 * Reads a GIF from memory through giflib and paints its first frame onto a picture the size of the
 * whole GIF screen. `GifReader` opens the data when constructed; `first_frame` then walks the
 * records, noting the transparent colour from extensions, until an image descriptor leads to
 * `read_frame`. Reading uses up the data, so a reader gives its frame once. Failures reported by
 * giflib become an ImageError through `fail`.
 */
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/qlm-base/image/codecs.h"

namespace qlm_base {
namespace {

struct RowPass {
  int first;
  int step;
};
constexpr std::array<RowPass, 1> sequential{{{0, 1}}};
// The order in which an interlaced file stores its rows. For a height of 10: 0 and 8, then 4, then
// 2 and 6, then 1, 3, 5, 7 and 9.
constexpr std::array<RowPass, 4> interlaced{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

[[noreturn]] void fail(int code) {
  // GifErrorString answers null for a code it does not know.
  const char* message = GifErrorString(code);
  throw ImageError(message != nullptr ? message : "the GIF is damaged");
}

class GifReader {
 public:
  explicit GifReader(codecs::FileBytes file) : unread_(file) {
    int error = 0;
    gif_.reset(DGifOpen(&unread_, take_bytes, &error));
    if (!gif_) fail(error);
  }
  // giflib holds the address of `unread_`, so a reader must stay where it was built. Deleting the
  // copies also leaves it without moves.
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  [[nodiscard]] ImageSize size() const {
    return {static_cast<std::uint32_t>(gif_->SWidth), static_cast<std::uint32_t>(gif_->SHeight)};
  }

  Image first_frame() {
    while (true) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      check(DGifGetRecordType(gif_.get(), &record));
      if (record == IMAGE_DESC_RECORD_TYPE) return read_frame();
      // What is left here is mainly the terminator: the file ended without a picture.
      if (record != EXTENSION_RECORD_TYPE) fail(D_GIF_ERR_NO_IMAG_DSCR);
      read_extension();
    }
  }

 private:
  struct Close {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
  };

  // Near the end of the data this gives fewer bytes than wanted, down to 0, which giflib reports
  // as a failed read.
  static int take_bytes(GifFileType* gif, GifByteType* out, int wanted) {
    auto& unread = *static_cast<codecs::FileBytes*>(gif->UserData);
    const std::size_t count = std::min(unread.size(), static_cast<std::size_t>(wanted));
    std::copy_n(unread.begin(), count, out);
    unread = unread.subspan(count);
    return static_cast<int>(count);
  }

  void check(int result) const {
    if (result == GIF_ERROR) fail(gif_->Error);
  }

  // Reads every sub-block up to the null that ends the list; otherwise the next record would be
  // looked for in the middle of this one.
  void read_extension() {
    int code = 0;
    GifByteType* block = nullptr;
    check(DGifGetExtension(gif_.get(), &code, &block));
    GraphicsControlBlock control{};
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
      // A later control block replaces an earlier one, and one without transparency sets the index
      // back to none.
      transparent_ = control.TransparentColor;
    }
    while (block != nullptr) check(DGifGetExtensionNext(gif_.get(), &block));
  }

  Image read_frame() {
    check(DGifGetImageDesc(gif_.get()));
    const GifImageDesc& frame = gif_->Image;
    // The frame's own palette goes before the shared one.
    const ColorMapObject* palette = frame.ColorMap != nullptr ? frame.ColorMap : gif_->SColorMap;
    if (palette == nullptr) fail(D_GIF_ERR_NO_COLOR_MAP);
    // The frame has a size of its own, apart from the screen's, and the row buffer is made from
    // it, so it is checked as well.
    codecs::require_decodable(
        {static_cast<std::uint32_t>(frame.Width), static_cast<std::uint32_t>(frame.Height)});

    Image image = codecs::allocate(size());
    std::vector<GifPixelType> row(static_cast<std::size_t>(frame.Width));
    using Passes = std::span<const RowPass>;
    for (const RowPass pass : frame.Interlace ? Passes(interlaced) : Passes(sequential)) {
      for (int y = pass.first; y < frame.Height; y += pass.step) {
        // Lines can only be decoded in turn, so rows that fall outside the picture are read too
        // and dropped in `paint`.
        check(DGifGetLine(gif_.get(), row.data(), frame.Width));
        paint(image, row, *palette, static_cast<std::size_t>(frame.Left),
              static_cast<std::size_t>(frame.Top + y));
      }
    }
    return image;
  }

  // A frame may reach outside the picture, and an index outside the palette.
  void paint(Image& image, std::span<const GifPixelType> row, const ColorMapObject& palette, std::size_t left,
             std::size_t y) const {
    if (y >= image.size.height) return;
    for (std::size_t i = 0; i < row.size() && left + i < image.size.width; ++i) {
      // Skipped pixels stay as `allocate` made them. With a palette of 4 colours, index 5 is
      // skipped.
      if (row[i] == transparent_ || row[i] >= palette.ColorCount) continue;
      const GifColorType color = palette.Colors[row[i]];
      std::ranges::copy(std::array<std::uint8_t, 4>{color.Red, color.Green, color.Blue, 255},
                        image.pixel(left + i, y));
    }
  }

  // Declared before `gif_`, so it outlives the handle that points to it.
  codecs::FileBytes unread_;
  std::unique_ptr<GifFileType, Close> gif_;
  // The starting value is -1, which no pixel byte can equal.
  int transparent_ = NO_TRANSPARENT_COLOR;
};

}  // namespace

// Answers the screen's size, not the first frame's, to match what `decode_gif` returns.
ImageSize codecs::measure_gif(FileBytes file) { return GifReader(file).size(); }

Image codecs::decode_gif(FileBytes file) { return GifReader(file).first_frame(); }

}  // namespace qlm_base
