/*
 * Loads picture files whole into memory and hands the bytes to a decoder. The three public
 * functions differ only in the decoder they pass to `with_still`, which reads the file through
 * `read_still` and gives errors their context.
 */
#include "core/qlm-store/media/pictures/stills.h"

#include <fmt/format.h>

#include "core/qlm-base/image/decode.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_store::media {
namespace {

namespace fs = std::filesystem;
using qlm_base::ImageError;

// The largest picture that may be decoded, stored without compression at 16 bits a channel.
constexpr std::uint64_t max_still_bytes = qlm_base::max_image_pixels * qlm_base::bytes_per_pixel * 2;

// The decoders want the whole file in memory, which only a picture of a sane size deserves.
std::string read_still(const fs::path& path) {
  qlm_base::File file = open_regular(path);
  const std::uint64_t size = file.info().size;
  std::string bytes(std::min<std::uint64_t>(size, mebibyte), '\0');
  const std::size_t head = file.read(bytes);
  bytes.resize(head);
  // Either the head is the whole file, or it is no known picture format. A huge video named ".png"
  // thus costs one mebibyte, and the decoder is left to refuse it.
  if (head == size || !qlm_base::sniff_image_format(bytes)) return bytes;
  if (size > max_still_bytes) throw ImageError(fmt::format("it is {} bytes, too large for a picture", size));
  bytes.resize(size);
  // Reads on from where the head ended, then trims the buffer if the file turned out shorter than
  // its size said.
  bytes.resize(head + file.read(std::span(bytes).subspan(head)));
  return bytes;
}

// The file's bytes live only while `read` runs, so its result must not point into them.
template <typename Read>
auto with_still(std::string_view verb, const fs::path& path, Read read) {
  const std::string context = fmt::format("{} {}", verb, qlm_base::display(path));
  try {
    return in_context(context, [&] { return read(read_still(path)); });
  } catch (const ImageError& error) {
    throw StoreError::corrupt(fmt::format("{}: {}", context, error.what()));
  }
}

}  // namespace

qlm_base::ImageSize measure_still(const fs::path& path) { return with_still("measure", path, qlm_base::measure_image); }

qlm_base::Image decode_rgba8(const fs::path& path) { return with_still("decode", path, qlm_base::decode_image); }

// Import also calls this as a trial, dropping the picture and keeping only the failure.
qlm_base::Image decode_thumbnail(const fs::path& path, std::uint32_t max_width) {
  return with_still("thumbnail", path, [&](std::string_view file) { return qlm_base::decode_image_within_width(file, max_width); });
}

}  // namespace qlm_store::media
