/*
 * Makes a JPEG from a picture file or from a video's first frame, stores it in the cache and
 * records it in the item's row. `thumbnail_row` sorts out the items that can have none,
 * `thumbnail_jpeg` produces the bytes, and only then are the file, the row and the announcement
 * made, in that order.
 */
#include "core/qlm-store/media/pictures/thumbnails.h"

#include <fmt/format.h>

#include "core/qlm-base/image/encode.h"
#include "core/qlm-base/image/resize.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/pictures/clip_frames.h"
#include "core/qlm-store/media/pictures/stills.h"

namespace qlm_store::media {
namespace {

using qlm_base::Image;
using qlm_base::ImageError;
using qlm_base::ImageSize;

constexpr std::uint32_t thumbnail_width = 320;
// The size asked for when a video's row has a width or height of 0.
constexpr ImageSize unmeasured_video{thumbnail_width, 180};
constexpr int jpeg_quality = 85;

Image first_frame(ClipFrames& frames, const MediaItem& video, const std::filesystem::path& file) {
  const ImageSize full{video.dimensions.width, video.dimensions.height};
  const ImageSize size = full.pixels() == 0 ? unmeasured_video : qlm_base::size_within_width(full, thumbnail_width);
  auto frame = frames.frame(video.id, file, 0, {size.width, size.height});
  // The reason arrives as plain text. As an ImageError it is caught in `thumbnail_jpeg`, which
  // adds the file's name.
  if (!frame) throw ImageError(frame.error());
  const std::size_t bytes = size.pixels() * qlm_base::bytes_per_pixel;
  if (frame->rgba.size() < bytes) {
    throw ImageError(fmt::format("the decoder answered the wrong number of bytes for {}x{}", size.width, size.height));
  }
  frame->rgba.resize(bytes);
  return {size, std::move(frame->rgba)};
}

// For a video the library must have a `clip_frames` source, which is dereferenced unchecked here;
// `thumbnail_row` tests for it first.
std::string thumbnail_jpeg(const Library& library, const MediaItem& item) {
  const auto file = path_of(library, item);
  try {
    return qlm_base::encode_jpeg(item.kind == MediaKind::Video ? first_frame(*library.clip_frames(), item, file)
                                                               : decode_thumbnail(file, thumbnail_width),
                                 jpeg_quality);
  } catch (const ImageError& error) {
    throw StoreError::corrupt(fmt::format("thumbnail {}: {}", qlm_base::display(file), error.what()));
  }
}

}  // namespace

bool thumbnail_row(const Library& library, Db& db, StoreEvents& events, MediaId id) {
  const MediaItem item = get(db, id);
  if (item.kind == MediaKind::Audio || (item.kind == MediaKind::Video && !library.clip_frames())) return false;

  const std::string jpeg = thumbnail_jpeg(library, item);
  // Relative to the cache folder, because `thumbnail_of` joins it to that. Named by id, so a new
  // thumbnail takes the place of the old one.
  const std::string relative = fmt::format("thumbs/{}.jpg", id);
  const auto file = library.cache_dir() / relative;
  create_folder(file.parent_path());
  // Written before the row is updated, so that `thumb_path` does not name a file that is still to
  // come. If the update fails, the next run writes to the same name.
  with_files([&] { qlm_base::write_atomic(file, jpeg); });
  in_context(fmt::format("thumbnail media {}", id),
             [&] { db.execute("UPDATE media SET thumb_path = ?1 WHERE id = ?2", relative, id); });
  announce(events, id);
  return true;
}

}  // namespace qlm_store::media
