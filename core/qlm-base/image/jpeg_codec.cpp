// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <array>
#include <cstdlib>
#include <limits>

#include "core/qlm-base/image/codecs.h"
#include "core/qlm-base/image/encode.h"
#include "core/qlm-base/image/orientation.h"

namespace qlm_base {
namespace {

// Exif travels in the APP1 segment, the only kind that the reader asks libjpeg to keep.
constexpr int exif_marker = JPEG_APP0 + 1;
// A segment states its length in two bytes, so a limit of 65,535 never cuts one short.
constexpr unsigned whole_marker = 0xffff;
constexpr unsigned strongest_reduction = 8;

// libjpeg is written to be left from this callback; its state is released by jpeg_destroy.
[[noreturn]] void throw_message(j_common_ptr codec) {
  // The array lives only in this call; the exception keeps its own copy of the text.
  std::array<char, JMSG_LENGTH_MAX> message{};
  codec->err->format_message(codec, message.data());
  throw ImageError(message.data());
}

// libjpeg only warns about a file that ends before its picture does, and paints the rest grey.
// A file that merely lacks its end marker is whole.
struct Errors : jpeg_error_mgr {
  // Tells the two cases apart. Running out of input sets it; if the decoder then still wants
  // picture data, it reports a hit marker, and the two together mean that rows are missing. A file
  // short of only its end marker gives just the first warning and passes.
  bool file_ended = false;

  Errors() : jpeg_error_mgr{} {
    // Fills in every handler, so the two replacements below must come after it.
    jpeg_std_error(this);
    error_exit = throw_message;
    // Takes the place of libjpeg's own handler, so no warning is printed. A marker met early while
    // input remains does not throw, and such a picture is still decoded.
    emit_message = [](j_common_ptr codec, int /*level*/) {
      auto& errors = static_cast<Errors&>(*codec->err);
      if (errors.msg_code == JWRN_JPEG_EOF) errors.file_ended = true;
      if (errors.msg_code == JWRN_HIT_MARKER && errors.file_ended) throw_message(codec);
    };
  }
};

// Adobe's writers, the only ones met in practice, store the inks inverted.
void inks_to_light(Image& image) {
  // Inverted, 255 means no ink, so a colour's light is its own byte scaled by the black one: 200
  // with black 128 gives 200 * 128 / 255 = 100. The black byte becomes the opaque alpha only after
  // all three colours have used it.
  for (std::size_t i = 0; i < image.rgba.size(); i += bytes_per_pixel) {
    std::uint8_t* pixel = &image.rgba[i];
    for (int channel = 0; channel < 3; ++channel)
      pixel[channel] = static_cast<std::uint8_t>(pixel[channel] * pixel[3] / 255);
    pixel[3] = 255;
  }
}

// One JPEG being decoded. The constructor takes in the header, after which `size` may be asked
// freely and `read` called once. libjpeg reads straight from the caller's bytes, which must
// outlive the reader.
class JpegReader {
 public:
  explicit JpegReader(codecs::FileBytes file) : JpegReader() {
    jpeg_mem_src(&info_, file.data(), file.size());
    // Must precede the header: libjpeg saves a segment only if asked before passing it.
    jpeg_save_markers(&info_, exif_marker, whole_marker);
    jpeg_read_header(&info_, TRUE);
    for (auto* marker = info_.marker_list; marker != nullptr; marker = marker->next) {
      // A segment without an orientation leaves the earlier answer alone, so the last one that
      // states it wins.
      orientation_ = Orientation::from_exif({marker->data, marker->data_length}).value_or(orientation_);
    }
  }
  // `info_` points at `errors_` in the same object, so a copy would report to the wrong one.
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
  ~JpegReader() { jpeg_destroy_decompress(&info_); }

  [[nodiscard]] ImageSize size() const {
    return orientation_.upright(ImageSize{info_.image_width, info_.image_height});
  }

  Image read(std::uint32_t min_width) {
    // Judged by the full size in the header, before any row is decoded, even when a reduced
    // picture is wanted.
    codecs::require_decodable(size());
    // libjpeg does not turn inks into RGB. It is asked for plain CMYK, which also fills four bytes
    // a pixel, and the rows are converted in place afterwards.
    const bool inks = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    // Halves while the result stays at least `min_width` wide, measured upright. For 4000 pixels
    // and a minimum of 900, 2000 and 1000 pass but 500 does not, so the picture is decoded at a
    // quarter.
    while (info_.scale_denom < strongest_reduction && size().width / (info_.scale_denom * 2) >= min_width) {
      info_.scale_denom *= 2;
    }
    jpeg_start_decompress(&info_);
    // The output size is known only once decompression has started. It is the stored shape; the
    // turn comes last.
    Image image = codecs::allocate({info_.output_width, info_.output_height});
    while (info_.output_scanline < info_.output_height) {
      JSAMPROW row = image.pixel(0, info_.output_scanline);
      jpeg_read_scanlines(&info_, &row, 1);
    }
    if (inks) inks_to_light(image);
    return orientation_.upright(std::move(image));
  }

 private:
  // Delegated to, so that the destructor runs when reading the header throws.
  JpegReader() {
    // Needed before the create call, which already reports its failures through it.
    info_.err = &errors_;
    jpeg_create_decompress(&info_);
  }

  Errors errors_;
  jpeg_decompress_struct info_{};
  Orientation orientation_;
};

// Collects the encoder's output in a vector.
struct Destination : jpeg_destination_mgr {
  static constexpr std::size_t chunk = 32 * 1024;
  std::vector<std::uint8_t> file;

  Destination() : jpeg_destination_mgr{} {
    init_destination = [](j_compress_ptr codec) { of(codec).grow(); };
    // libjpeg calls this when the buffer is full and counts all of it as written, so the next
    // chunk simply follows.
    empty_output_buffer = [](j_compress_ptr codec) -> boolean {
      of(codec).grow();
      return TRUE;
    };
    term_destination = [](j_compress_ptr codec) {
      // Cuts off the unused tail: 70,000 bytes take three chunks, or 98,304, with 28,304 free.
      of(codec).file.resize(of(codec).file.size() - codec->dest->free_in_buffer);
    };
  }

  static Destination& of(j_compress_ptr codec) { return static_cast<Destination&>(*codec->dest); }

  void grow() {
    file.resize(file.size() + chunk);
    // Resizing may move the storage, so the pointer is taken afresh each time.
    next_output_byte = &file[file.size() - chunk];
    free_in_buffer = chunk;
  }
};

// The encoder's state with its error handler and output in one object. It points into itself,
// hence no copies.
struct Writer : jpeg_compress_struct {
  Errors errors;
  Destination destination;

  Writer() : jpeg_compress_struct{} {
    err = &errors;
    jpeg_create_compress(this);
    // Set after the create call, which clears every field but `err`.
    dest = &destination;
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { jpeg_destroy_compress(this); }
};

}  // namespace

ImageSize codecs::measure_jpeg(FileBytes file) { return JpegReader(file).size(); }

Image codecs::decode_jpeg(FileBytes file) {
  // No halved width can reach this minimum, so the picture keeps its full size.
  return JpegReader(file).read(std::numeric_limits<std::uint32_t>::max());
}

Image codecs::decode_jpeg_reduced(FileBytes file, std::uint32_t min_width) {
  return JpegReader(file).read(min_width);
}

std::string encode_jpeg(const Image& image, int quality) {
  codecs::require_whole(image);
  Writer writer;
  writer.image_width = image.size.width;
  writer.image_height = image.size.height;
  writer.input_components = bytes_per_pixel;
  // The fourth byte is skipped: alpha is dropped, not blended against a background.
  writer.in_color_space = JCS_EXT_RGBX;
  // Reads the colour space set above, and would overwrite the quality and sampling set below.
  jpeg_set_defaults(&writer);
  jpeg_set_quality(&writer, quality, TRUE);
  // The default halves the colour resolution both ways; a factor of 1 keeps colour as fine as
  // brightness.
  writer.comp_info[0].h_samp_factor = 1;
  writer.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&writer, TRUE);
  while (writer.next_scanline < writer.image_height) {
    auto* row = const_cast<JSAMPROW>(image.pixel(0, writer.next_scanline));  // only read
    jpeg_write_scanlines(&writer, &row, 1);
  }
  // Flushes the last bytes and trims the vector, so `file` is complete only after this.
  jpeg_finish_compress(&writer);
  return {writer.destination.file.begin(), writer.destination.file.end()};
}

}  // namespace qlm_base
