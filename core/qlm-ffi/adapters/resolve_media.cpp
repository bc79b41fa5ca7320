#include "core/qlm-ffi/adapters/resolve_media.h"

#include <fmt/format.h>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/image/decode.h"
#include "core/qlm-store/error.h"
#include "core/qlm-store/logos/logos.h"
#include "core/qlm-store/media/media_rows.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::StoreError;

struct Located {
  std::filesystem::path file;
  MediaKind kind = MediaKind::Image;
  Dimensions size;
};

Located locate(LiveDispatcher& core, MediaId id) {
  const auto db = core.db();
  try {
    const MediaItem item = qlm_store::media::get_listed(*db, id).item;
    return {core.library().root() / item.ref.path_hint, item.kind, item.dimensions};
  } catch (const StoreError& error) {
    if (error.kind() != qlm_base::ErrorKind::not_found) throw;
  }
  const qlm_store::Logos logos(core.library(), *db);
  if (const auto logo = logos.find(LogoId(id.value))) return {logos.path_of(*logo)};
  throw StoreError::not_found(fmt::format("media or logo {}", id));
}

}  // namespace

qlm_live::MediaResource resolve_media(LiveDispatcher& core, const qlm_live::MediaDemand& demand) {
  const Located located = locate(core, demand.media);
  const MediaKind kind = demand.kind.value_or(located.kind);
  if (kind == MediaKind::Image) return decoded_picture(demand.media, located.file);
  return {.media = demand.media, .kind = kind, .path = located.file, .size = located.size};
}

qlm_live::MediaResource decoded_picture(MediaId id, const std::filesystem::path& file) {
  try {
    qlm_base::Image image = qlm_base::decode_image(qlm_base::read_file(file));
    return {.media = id,
            .kind = MediaKind::Image,
            .pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(image.rgba)),
            .size = {image.size.width, image.size.height}};
  } catch (const qlm_base::FileError& error) {
    throw StoreError::file(fmt::format("decode {}", qlm_base::display(file)), error);
  } catch (const qlm_base::ImageError& error) {
    throw StoreError::corrupt(fmt::format("decode {}: {}", qlm_base::display(file), error.what()));
  }
}

}  // namespace qlm_ffi
