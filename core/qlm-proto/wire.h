// Conversions between wire messages and domain values. `from_wire` checks what the wire leaves
// loose and throws ConversionError at the first fault; `to_wire` never fails. Pure: any thread.
#pragma once

#include <optional>
#include <vector>

#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-domain/show/show.h"
#include "core/qlm-proto/enums.h"

namespace qlm_proto {

// Geometry and colour.
qlm_domain::CanvasAspect from_wire(const pb::CanvasAspect& wire);
pb::CanvasAspect to_wire(const qlm_domain::CanvasAspect& value);
qlm_domain::Rect from_wire(const pb::Rect& wire);
pb::Rect to_wire(const qlm_domain::Rect& value);
qlm_domain::Rgba from_wire(const pb::Rgba& wire);
pb::Rgba to_wire(const qlm_domain::Rgba& value);
qlm_domain::Transform from_wire(const pb::Transform& wire);
pb::Transform to_wire(const qlm_domain::Transform& value);

// Transitions and playback.
qlm_domain::Transition from_wire(const pb::Transition& wire);
pb::Transition to_wire(const qlm_domain::Transition& value);
qlm_domain::SavedTransition from_wire(const pb::SavedTransition& wire);
pb::SavedTransition to_wire(const qlm_domain::SavedTransition& value);
qlm_domain::PlaybackState from_wire(const pb::PlaybackState& wire);
pb::PlaybackState to_wire(const qlm_domain::PlaybackState& value);
qlm_domain::LayerContent from_wire(const pb::LayerContent& wire);
pb::LayerContent to_wire(const qlm_domain::LayerContent& value);

// Text.
qlm_domain::FontRef from_wire(const pb::FontRef& wire);
pb::FontRef to_wire(const qlm_domain::FontRef& value);
qlm_domain::Shadow from_wire(const pb::TextEffects::Shadow& wire);
pb::TextEffects::Shadow to_wire(const qlm_domain::Shadow& value);
qlm_domain::Outline from_wire(const pb::TextEffects::Outline& wire);
pb::TextEffects::Outline to_wire(const qlm_domain::Outline& value);
qlm_domain::TextEffects from_wire(const pb::TextEffects& wire);
pb::TextEffects to_wire(const qlm_domain::TextEffects& value);
qlm_domain::TextStyle from_wire(const pb::TextStyle& wire);
pb::TextStyle to_wire(const qlm_domain::TextStyle& value);
qlm_domain::AutoFit from_wire(const pb::AutoFit& wire);
pb::AutoFit to_wire(const qlm_domain::AutoFit& value);
qlm_domain::InlineStyle from_wire(const pb::InlineStyle& wire);
pb::InlineStyle to_wire(const qlm_domain::InlineStyle& value);
qlm_domain::InlineRun from_wire(const pb::InlineRun& wire);
pb::InlineRun to_wire(const qlm_domain::InlineRun& value);
qlm_domain::DynamicToken from_wire(const pb::DynamicToken& wire);
pb::DynamicToken to_wire(const qlm_domain::DynamicToken& value);
qlm_domain::PlacedBox from_wire(const pb::PlacedBox& wire);
pb::PlacedBox to_wire(const qlm_domain::PlacedBox& value);
qlm_domain::TextElement from_wire(const pb::TextElement& wire);
pb::TextElement to_wire(const qlm_domain::TextElement& value);

// Slides.
qlm_domain::Element from_wire(const pb::Element& wire);
pb::Element to_wire(const qlm_domain::Element& value);
qlm_domain::Label from_wire(const pb::Label& wire);
pb::Label to_wire(const qlm_domain::Label& value);
qlm_domain::BlockLine from_wire(const pb::BlockLine& wire);
pb::BlockLine to_wire(const qlm_domain::BlockLine& value);
qlm_domain::StyleOverride from_wire(const pb::StyleOverride& wire);
pb::StyleOverride to_wire(const qlm_domain::StyleOverride& value);
qlm_domain::Slide from_wire(const pb::Slide& wire);
pb::Slide to_wire(const qlm_domain::Slide& value);
qlm_domain::Show from_wire(const pb::Show& wire);
pb::Show to_wire(const qlm_domain::Show& value);

// Themes.
qlm_domain::RoleStyle from_wire(const pb::RoleStyle& wire);
pb::RoleStyle to_wire(const qlm_domain::RoleStyle& value);
qlm_domain::SlideSplit from_wire(const pb::SlideSplit& wire);
pb::SlideSplit to_wire(const qlm_domain::SlideSplit& value);
qlm_domain::Theme from_wire(const pb::Theme& wire);
pb::Theme to_wire(const qlm_domain::Theme& value);

// Songs. A song is normalised as it is read; an arrangement alone is read by its ids.
qlm_domain::SectionLabel from_wire(const pb::SectionLabel& wire);
pb::SectionLabel to_wire(const qlm_domain::SectionLabel& value);
qlm_domain::LyricSection from_wire(const pb::LyricSection& wire);
pb::LyricSection to_wire(const qlm_domain::LyricSection& value);
qlm_domain::Arrangement from_wire(const pb::Arrangement& wire);
qlm_domain::Song from_wire(const pb::Song& wire);
pb::Song to_wire(const qlm_domain::Song& value);

// Scripture. A passage is normalised as it is read.
qlm_domain::ScriptureRef from_wire(const pb::ScriptureRef& wire);
pb::ScriptureRef to_wire(const qlm_domain::ScriptureRef& value);
qlm_domain::VerseRange from_wire(const pb::VerseRange& wire);
pb::VerseRange to_wire(const qlm_domain::VerseRange& value);
qlm_domain::VerseAt from_wire(const pb::VerseAt& wire);
pb::VerseAt to_wire(const qlm_domain::VerseAt& value);
qlm_domain::LibraryPassage from_wire(const pb::Passage& wire);
pb::Passage to_wire(const qlm_domain::LibraryPassage& value);

// Playlists.
qlm_domain::ItemTransitions from_wire(const pb::PlaylistItem::ItemTransitions& wire);
pb::PlaylistItem::ItemTransitions to_wire(const qlm_domain::ItemTransitions& value);
qlm_domain::PlaylistItem from_wire(const pb::PlaylistItem& wire);
pb::PlaylistItem to_wire(const qlm_domain::PlaylistItem& value);
qlm_domain::Playlist from_wire(const pb::Playlist& wire);
pb::Playlist to_wire(const qlm_domain::Playlist& value);
pb::ResolvedSlide to_wire(const qlm_domain::ResolvedSlide& value);
pb::ResolvedPlaylist to_wire(const qlm_domain::ResolvedPlaylist& value);

// Outputs and media.
qlm_domain::ScreenIdentity from_wire(const pb::ScreenIdentity& wire);
pb::ScreenIdentity to_wire(const qlm_domain::ScreenIdentity& value);
qlm_domain::OutputRouting from_wire(const pb::OutputRouting& wire);
pb::OutputRouting to_wire(const qlm_domain::OutputRouting& value);
pb::Output to_wire(const qlm_domain::Output& value);
qlm_domain::MediaRef from_wire(const pb::MediaRef& wire);
pb::MediaRef to_wire(const qlm_domain::MediaRef& value);
pb::MediaItem to_wire(const qlm_domain::MediaItem& value);

pb::ResolvedItem to_wire(const qlm_domain::ResolvedItem& item,
                         std::optional<std::uint32_t> advance_item_index);

// Gives each text box that has a role the frame, style and autofit that it lacks, so that a reader
// that does not know roles still draws it.
pb::Show show_with_role_defaults(pb::Show show);

// An arrangement step that names no section. Reading a song drops these; a write refuses them.
struct UnknownStep {
  std::size_t arrangement = 0;
  std::size_t step = 0;
  // Zero when the arrangement is given by position.
  std::uint32_t section_id = 0;
  bool operator==(const UnknownStep&) const = default;
};
std::optional<UnknownStep> first_unknown_step(const pb::Song& song);

// A message found under `field` of another.
template <typename Message>
auto message_field(const Message& wire, std::string_view field) {
  return under(field, [&] { return from_wire(wire); });
}

// `required_field(wire.has_frame(), wire.frame(), "frame")`.
template <typename Message>
auto required_field(bool present, const Message& wire, std::string_view field) {
  if (!present) refuse_missing(field);
  return message_field(wire, field);
}

template <typename Message>
auto optional_field(bool present, const Message& wire, std::string_view field) {
  return present ? std::optional(message_field(wire, field)) : std::nullopt;
}

template <typename Message>
auto repeated_field(const google::protobuf::RepeatedPtrField<Message>& wire, std::string_view field) {
  std::vector<decltype(from_wire(wire[0]))> values;
  values.reserve(wire.size());
  try {
    for (const Message& message : wire) values.push_back(from_wire(message));
  } catch (const ConversionError& error) {
    throw error.at_index(field, values.size());
  }
  return values;
}

// Appends every value to a repeated message field: `add_all(wire.mutable_slides(), show.slides)`.
template <typename Message, typename Values>
void add_all(google::protobuf::RepeatedPtrField<Message>* field, const Values& values) {
  for (const auto& value : values) field->Add(to_wire(value));
}

// A repeated field of numbers or strings.
template <typename Repeated>
std::vector<typename Repeated::value_type> to_vector(const Repeated& field) {
  return {field.begin(), field.end()};
}

}  // namespace qlm_proto
