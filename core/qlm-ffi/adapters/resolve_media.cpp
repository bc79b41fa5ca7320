/*
 * Finds the file behind a demanded id, then decodes it to RGBA pixels if it is a picture, or hands
 * on its path and stored size if it is not. The media catalogue is asked first and the logos
 * second.
 */
#include "core/qlm-ffi/adapters/resolve_media.h"

#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/logos/logos.h"
#include "core/qlm-store/media/catalogue.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/pictures/stills.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;

struct Located {
  std::filesystem::path file;
  MediaKind kind = MediaKind::Image;
  Dimensions size;
};

Located locate(const Library& library, Db& db, const qlm_live::MediaDemand& demand) {
  if (const auto item = media::try_get(db, demand.media)) {
    // A kind named in the demand overrides the catalogue's, and also decides whether a playing
    // copy is looked for.
    const MediaKind kind = demand.kind.value_or(item->kind);
    const auto copy = kind == MediaKind::Video ? optimize::playing_copy(library, db, item->id) : std::nullopt;
    return {copy.value_or(media::path_of(library, *item)), kind, item->dimensions};
  }
  const Logos logos(library, db);
  // The demand has only a media id, so its number is tried as a logo's. Where both exist, the
  // media item wins.
  const auto logo = logos.find(LogoId{demand.media.value});
  if (!logo) throw StoreError::not_found(fmt::format("media or logo {}", demand.media));
  return {logos.path_of(*logo), demand.kind.value_or(MediaKind::Image), logo->dimensions};
}

}  // namespace

qlm_live::MediaResource decoded_picture(MediaId id, const std::filesystem::path& file) {
  // The size comes from the decoded pixels, so it matches the buffer.
  qlm_base::Image picture = media::decode_rgba8(file);
  return {.media = id,
          .kind = MediaKind::Image,
          .pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(picture.rgba)),
          .size = {picture.size.width, picture.size.height}};
}

qlm_live::MediaResource resolve_media(LiveDispatcher& core, const qlm_live::MediaDemand& demand) {
  // The index handle is a temporary that ends with this statement. Giving it a name would keep the
  // index locked while the picture is decoded.
  const Located found = locate(core.library(), *core.db(), demand);
  if (found.kind == MediaKind::Image) return decoded_picture(demand.media, found.file);
  return {
      .media = demand.media, .kind = found.kind, .path = qlm_base::display(found.file), .size = found.size};
}

}  // namespace qlm_ffi
