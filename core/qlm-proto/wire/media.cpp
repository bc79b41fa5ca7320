/*
 * Converts playback states, layer contents, media references and media items. Media content nests
 * a playback state and a media item nests a reference, so the checks made for the inner value hold
 * for the outer one too. Media items are only written here. An absent digest travels as empty
 * bytes.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

PlaybackState from_wire(const pb::PlaybackState& wire) {
  // A wire float can hold NaN or infinity, which this refuses. Zero and negative rates pass.
  if (!std::isfinite(wire.rate())) {
    refuse("rate", "expected a finite rate, got " + qlm_base::shortest_float(wire.rate()));
  }
  // Beyond the rate, only the volume is checked. The times are copied as they come, with no order
  // demanded between in point and out point.
  return {
      .playing = wire.playing(),
      .position_ns = wire.position_ns(),
      .as_of_ns = wire.as_of_ns(),
      .rate = wire.rate(),
      .looping = wire.looping(),
      .in_point_ns = wire.in_point_ns(),
      .out_point_ns = wire.out_point_ns(),
      .volume = fraction(wire.volume(), "volume"),
      .duration_ns = wire.duration_ns(),
  };
}

pb::PlaybackState to_wire(const PlaybackState& value) {
  pb::PlaybackState wire;
  wire.set_playing(value.playing);
  wire.set_position_ns(value.position_ns);
  wire.set_as_of_ns(value.as_of_ns);
  wire.set_rate(value.rate);
  wire.set_looping(value.looping);
  wire.set_in_point_ns(value.in_point_ns);
  wire.set_out_point_ns(value.out_point_ns);
  wire.set_volume(value.volume);
  wire.set_duration_ns(value.duration_ns);
  return wire;
}

LayerContent from_wire(const pb::LayerContent& wire) {
  switch (wire.kind_case()) {
    // An empty layer is an arm of its own and must be stated; a message with no arm set is refused
    // below.
    case pb::LayerContent::kEmpty: return EmptyContent{};
    case pb::LayerContent::kMedia:
      return MediaContent{
          id_field<MediaId>(wire.media().media(), "media.media"),
          required_field(wire.media().has_playback(), wire.media().playback(), "media.playback")};
    case pb::LayerContent::kSlide:
      return SlideContent{id_field<SlideId>(wire.slide().slide(), "slide.slide")};
    case pb::LayerContent::kCapture:
      return CaptureContent{id_field<CaptureDeviceId>(wire.capture().device(), "capture.device")};
    case pb::LayerContent::kSolid:
      return SolidContent{required_field(wire.solid().has_color(), wire.solid().color(), "solid.color")};
    case pb::LayerContent::KIND_NOT_SET: break;
  }
  refuse_missing("kind");
}

pb::LayerContent to_wire(const LayerContent& value) {
  pb::LayerContent wire;
  // `mutable_empty` is called only to select its arm. Without it the message would have no kind,
  // and reading it would fail.
  qlm_base::match(
      value, [&](const EmptyContent&) { wire.mutable_empty(); },
      [&](const MediaContent& content) {
        wire.mutable_media()->set_media(content.media.value);
        *wire.mutable_media()->mutable_playback() = to_wire(content.playback);
      },
      [&](const SlideContent& content) { wire.mutable_slide()->set_slide(content.slide.value); },
      [&](const CaptureContent& content) { wire.mutable_capture()->set_device(content.device.value); },
      [&](const SolidContent& content) { *wire.mutable_solid()->mutable_color() = to_wire(content.color); });
  return wire;
}

MediaRef from_wire(const pb::MediaRef& wire) {
  // Empty bytes count as absent here and any other length but 32 is refused at once, so 12 bytes
  // fail on this line and 0 bytes on the next check.
  const auto head_hash = optional_digest(wire.head_hash(), "head_hash");
  if (!head_hash)
    refuse("head_hash", "expected 32 bytes of BLAKE3, got none: head_hash is always present (D-014)");
  return {*head_hash, optional_digest(wire.full_hash(), "full_hash"), wire.size(), wire.path_hint(),
          wire.mime()};
}

pb::MediaRef to_wire(const MediaRef& value) {
  pb::MediaRef wire;
  wire.set_head_hash(digest_bytes(value.head_hash));
  // Without a full hash this writes empty bytes, which `from_wire` reads back as absent.
  wire.set_full_hash(digest_bytes(value.full_hash));
  wire.set_size(value.size);
  wire.set_path_hint(value.path_hint);
  wire.set_mime(value.mime);
  return wire;
}

pb::MediaItem to_wire(const MediaItem& value) {
  pb::MediaItem wire;
  wire.set_id(value.id.value);
  *wire.mutable_ref() = to_wire(value.ref);
  wire.set_kind(to_wire(value.kind));
  wire.set_duration_ns(value.duration_ns);
  wire.mutable_dimensions()->set_width(value.dimensions.width);
  wire.mutable_dimensions()->set_height(value.dimensions.height);
  // A missing thumbnail path and an empty one look the same on the wire.
  wire.set_thumbnail_path(value.thumbnail_path.value_or(""));
  wire.set_status(to_wire(value.status));
  wire.set_title(value.title);
  return wire;
}

}  // namespace qlm_proto
