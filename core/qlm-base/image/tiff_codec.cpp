/*
 * Decodes the first page of a TIFF held in memory. libtiff does its input through callbacks that
 * read and seek within the caller's bytes, with the reader itself as their handle. Messages reach
 * the same object, so a failure is thrown with libtiff's own text. The page arrives as packed
 * pixels with multiplied alpha, which are unpacked and divided back into straight RGBA.
 */
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#include "core/qlm-base/image/codecs.h"
#include "core/qlm-base/image/decode.h"

namespace qlm_base {
namespace {

// libtiff hands out colours multiplied by their alpha.
std::array<std::uint8_t, 4> straight_rgba(std::uint32_t packed) {
  const std::uint32_t alpha = TIFFGetA(packed);
  const auto straight = [alpha](std::uint32_t channel) {
    // With alpha 128, a channel of 64 becomes (64 * 255 + 64) / 128 = 128; the added half of alpha
    // rounds. Zero alpha would divide by zero and gives black, and the cap holds a channel larger
    // than its alpha.
    return static_cast<std::uint8_t>(alpha == 0 ? 0 : std::min(255U, (channel * 255 + alpha / 2) / alpha));
  };
  return {straight(TIFFGetR(packed)), straight(TIFFGetG(packed)), straight(TIFFGetB(packed)),
          static_cast<std::uint8_t>(alpha)};
}

// libtiff keeps the address of this object, so it can be neither copied nor moved. The file's
// bytes must outlive it.
class Reader {
 public:
  explicit Reader(codecs::FileBytes file) : file_(file) {
    const std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                                   TIFFOpenOptionsFree);
    // Set before opening, so that errors from the opening itself are caught too.
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_message, &error_);
    // The null in place of a string marks warnings, which are dropped.
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), keep_message, nullptr);
    // Caps any one allocation at the bytes of the largest picture accepted, whatever the file
    // claims.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), max_image_pixels * bytes_per_pixel);
    // "m" turns memory mapping off, which is why the two mapping callbacks may be null. Closing
    // does nothing, as the bytes belong to the caller.
    tiff_.reset(TIFFClientOpenExt(
        "TIFF", "rm", this, read, [](thandle_t, void*, tmsize_t) -> tmsize_t { return 0; }, seek,
        [](thandle_t) { return 0; },
        [](thandle_t self) -> toff_t { return static_cast<Reader*>(self)->file_.size(); }, nullptr, nullptr,
        options.get()));
    if (!tiff_) throw ImageError(error_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  [[nodiscard]] ImageSize size() const {
    // Starts at zero, which a missing tag leaves in place.
    ImageSize size;
    TIFFGetField(tiff_.get(), TIFFTAG_IMAGEWIDTH, &size.width);
    TIFFGetField(tiff_.get(), TIFFTAG_IMAGELENGTH, &size.height);
    return size;
  }

  Image first_page() {
    Image image = codecs::allocate(size());
    std::vector<std::uint32_t> raster(image.size.pixels());
    // Asks for the top row first, the order `Image` keeps. Stopping on errors makes a damaged part
    // fail the call instead of leaving a gap.
    if (TIFFReadRGBAImageOriented(tiff_.get(), image.size.width, image.size.height, raster.data(),
                                  ORIENTATION_TOPLEFT,
                                  /*stop_on_error=*/1) == 0) {
      throw ImageError(error_);
    }
    auto out = image.rgba.begin();
    for (const std::uint32_t packed : raster) out = std::ranges::copy(straight_rgba(packed), out).out;
    return image;
  }

 private:
  struct Close {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
  };

  // Answering 1 keeps libtiff from printing the message itself.
  [[gnu::format(printf, 4, 0)]] static int keep_message(TIFF*, void* text, const char*, const char* format,
                                                        va_list arguments) {
    if (text == nullptr) return 1;
    std::array<char, 256> message{};
    // Cuts a long message to 255 characters. Each error replaces the one before, so the last is
    // thrown.
    std::vsnprintf(message.data(), message.size(), format, arguments);
    *static_cast<std::string*>(text) = message.data();
    return 1;
  }

  static tmsize_t read(thandle_t handle, void* out, tmsize_t wanted) {
    auto& self = *static_cast<Reader*>(handle);
    // A seek may have gone past the end; the position is clamped here, giving an empty rest and a
    // count of 0.
    const auto rest = self.file_.subspan(std::min<toff_t>(self.position_, self.file_.size()));
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(wanted));
    std::copy_n(rest.begin(), count, static_cast<std::uint8_t*>(out));
    self.position_ += count;
    return static_cast<tmsize_t>(count);
  }

  static toff_t seek(thandle_t handle, toff_t offset, int whence) {
    auto& self = *static_cast<Reader*>(handle);
    const toff_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self.position_ : self.file_.size();
    // `toff_t` is unsigned, so a step backwards arrives as a huge number and the sum wraps round
    // to the right place.
    return self.position_ = origin + offset;
  }

  codecs::FileBytes file_;
  toff_t position_ = 0;
  // Stands in when a call fails without any message.
  std::string error_ = "the TIFF is damaged";
  // Declared last and so closed first, while the members that the callbacks use still exist.
  std::unique_ptr<TIFF, Close> tiff_;
};

}  // namespace

ImageSize codecs::measure_tiff(FileBytes file) { return Reader(file).size(); }

Image codecs::decode_tiff(FileBytes file) { return Reader(file).first_page(); }

}  // namespace qlm_base
