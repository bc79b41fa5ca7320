/*
 * Converts a slide element between the wire's oneof and the domain's variant. Reading switches on
 * the arm that is set and hands it to the `read` overload for its message, or for text to the
 * public `from_wire`; both run under the arm's name. Writing visits the variant, and the `write`
 * overload for the held type fills its own arm of the one message passed to it. Optional parts
 * stay unset when the domain has none, so they read back as absent.
 */
#include "core/qlm-proto/wire/fields.h"

namespace qlm_proto {

using namespace qlm_domain;

namespace {

ShapeElement read(const pb::ShapeElement& wire) {
  ShapeElement shape{.rotation = wire.rotation(), .kind = enum_field<ShapeKind>(wire.kind(), "kind")};
  // The kind is read first because it decides this check: a line may come without a fill, any
  // other shape is refused.
  if (shape.kind != ShapeKind::Line && !wire.has_fill()) refuse_missing("fill");
  // For a line without a fill this reads protobuf's default message. The absence is not kept,
  // since writing a shape sets its fill every time.
  shape.fill = from_wire(wire.fill());
  shape.frame = required_field(wire.has_frame(), wire.frame(), "frame");
  if (wire.has_stroke()) {
    const auto& stroke = wire.stroke();
    // The stroke has no conversion of its own, so the dotted name supplies the path. A stroke that
    // is present must carry a colour; its width is taken as it comes.
    shape.stroke = Stroke{stroke.width(), required_field(stroke.has_color(), stroke.color(), "stroke.color")};
  }
  return shape;
}

ImageElement read(const pb::ImageElement& wire) {
  // Braced initialisers run from top to bottom, so with several faults the topmost field is the
  // one reported: media before frame, frame before fit.
  return {
      .media = id_field<MediaId>(wire.media(), "media"),
      .frame = required_field(wire.has_frame(), wire.frame(), "frame"),
      .fit = enum_field<Fit>(wire.fit(), "fit"),
      .dim = dim(wire.dim(), "dim"),
  };
}

VideoElement read(const pb::VideoElement& wire) {
  return {
      .media = id_field<MediaId>(wire.media(), "media"),
      .frame = required_field(wire.has_frame(), wire.frame(), "frame"),
      .fit = enum_field<Fit>(wire.fit(), "fit"),
      .playback = required_field(wire.has_playback(), wire.playback(), "playback"),
      .dim = dim(wire.dim(), "dim"),
      .hold = wire.hold(),
  };
}

QrElement read(const pb::QrElement& wire) {
  // A missing alignment becomes Centre and is written back as an explicit Centre. The size has no
  // such fallback.
  return {
      .url = wire.url(),
      .frame = required_field(wire.has_frame(), wire.frame(), "frame"),
      .size = enum_field<QrSize>(wire.size(), "size"),
      .align = optional_enum_field<Align>(wire.align(), "align").value_or(Align::Centre),
  };
}

LowerThird read(const pb::LowerThirdElement& wire) {
  return {
      .name = wire.name(),
      .title = wire.title(),
      .align = enum_field<Align>(wire.align(), "align"),
      .band = optional_field(wire.has_band(), wire.band(), "band"),
      .frame = optional_field(wire.has_frame(), wire.frame(), "frame"),
      .shows = enum_field<LowerThirdShows>(wire.shows(), "shows"),
  };
}

// Names inside a `read` are relative to its arm, such as "frame"; running it under the arm's name
// is what tells an image's frame from a video's.
template <typename Message>
Element read_arm(const Message& wire, std::string_view arm) {
  return under(arm, [&] { return read(wire); });
}

void write(const TextElement& text, pb::Element& element) { *element.mutable_text() = to_wire(text); }

void write(const ShapeElement& shape, pb::Element& element) {
  auto& wire = *element.mutable_shape();
  *wire.mutable_frame() = to_wire(shape.frame);
  wire.set_rotation(shape.rotation);
  wire.set_kind(to_wire(shape.kind));
  *wire.mutable_fill() = to_wire(shape.fill);
  // `mutable_stroke` marks the stroke present even if nothing is set in it, and a stroke without a
  // colour is refused on reading, so it is touched only when there is one.
  if (shape.stroke) {
    wire.mutable_stroke()->set_width(shape.stroke->width);
    *wire.mutable_stroke()->mutable_color() = to_wire(shape.stroke->color);
  }
}

// Works for any pair of types that share these four member names; what a video has beyond them is
// left to its caller.
template <typename Picture, typename Message>
void write_picture(const Picture& picture, Message& wire) {
  wire.set_media(picture.media.value);
  *wire.mutable_frame() = to_wire(picture.frame);
  wire.set_fit(to_wire(picture.fit));
  wire.set_dim(picture.dim);
}

void write(const ImageElement& image, pb::Element& element) {
  write_picture(image, *element.mutable_image());
}

void write(const VideoElement& video, pb::Element& element) {
  auto& wire = *element.mutable_video();
  write_picture(video, wire);
  *wire.mutable_playback() = to_wire(video.playback);
  wire.set_hold(video.hold);
}

void write(const QrElement& qr, pb::Element& element) {
  auto& wire = *element.mutable_qr();
  wire.set_url(qr.url);
  *wire.mutable_frame() = to_wire(qr.frame);
  wire.set_size(to_wire(qr.size));
  wire.set_align(to_wire(qr.align));
}

void write(const LowerThird& lower_third, pb::Element& element) {
  auto& wire = *element.mutable_lower_third();
  wire.set_name(lower_third.name);
  wire.set_title(lower_third.title);
  wire.set_align(to_wire(lower_third.align));
  // The accessors are called only for parts that exist, since calling one would make an absent
  // band or frame read back as a default one.
  if (lower_third.band) *wire.mutable_band() = to_wire(*lower_third.band);
  if (lower_third.frame) *wire.mutable_frame() = to_wire(*lower_third.frame);
  wire.set_shows(to_wire(lower_third.shows));
}

}  // namespace

Element from_wire(const pb::Element& wire) {
  switch (wire.kind_case()) {
    case pb::Element::kText: return message_field(wire.text(), "text");
    case pb::Element::kShape: return read_arm(wire.shape(), "shape");
    case pb::Element::kImage: return read_arm(wire.image(), "image");
    case pb::Element::kVideo: return read_arm(wire.video(), "video");
    case pb::Element::kQr: return read_arm(wire.qr(), "qr");
    case pb::Element::kLowerThird: return read_arm(wire.lower_third(), "lower_third");
    // Protobuf also reports this case when the sender used an arm that this build does not know,
    // so such an element is refused and not skipped.
    case pb::Element::KIND_NOT_SET: break;
  }
  refuse_missing("kind");
}

pb::Element to_wire(const Element& value) {
  pb::Element wire;
  // The held type picks the overload, so a new alternative does not compile until a `write`
  // accepts it.
  std::visit([&](const auto& kind) { write(kind, wire); }, value);
  return wire;
}

}  // namespace qlm_proto
