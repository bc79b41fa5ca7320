// How a playlist's media item plays: the choices, their titles and their wire values. Pure.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

using MediaItemRef = pb::PlaylistItem::MediaItemRef;

enum class MediaPlaysAs : std::uint8_t { behindTheWords, onItsOwn };
enum class MediaEnd : std::uint8_t { loop, hold, next, clear };
enum class MediaFit : std::uint8_t { fit, fill, stretch };

inline constexpr std::array allMediaPlaysAs{MediaPlaysAs::behindTheWords, MediaPlaysAs::onItsOwn};
inline constexpr std::array allMediaFits{MediaFit::fit, MediaFit::fill, MediaFit::stretch};

[[nodiscard]] QString titleOf(MediaPlaysAs playsAs);
[[nodiscard]] QString titleOf(MediaEnd end);
[[nodiscard]] QString titleOf(MediaFit fit);
[[nodiscard]] QString helpOf(MediaPlaysAs playsAs);
// The title after its glyph: "↻ Loop".
[[nodiscard]] QString segmentTitle(MediaEnd end);

[[nodiscard]] pb::LayerKind toWire(MediaPlaysAs playsAs);
[[nodiscard]] MediaItemRef::EndAction toWire(MediaEnd end);
[[nodiscard]] pb::Fit toWire(MediaFit fit);

// Nothing for a value that is none of the choices.
[[nodiscard]] std::optional<MediaPlaysAs> mediaPlaysAs(pb::LayerKind layer);
[[nodiscard]] std::optional<MediaEnd> mediaEnd(MediaItemRef::EndAction wire);
[[nodiscard]] std::optional<MediaFit> mediaFit(pb::Fit wire);

// The item with another file in it, keeping the settings that still make sense for that file.
[[nodiscard]] MediaItemRef replacing(MediaItemRef item, std::uint64_t media,
                                     const std::optional<pb::MediaItem>& file);

}  // namespace qlm
