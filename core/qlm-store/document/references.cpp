/*
 * Collects the ids that a message refers to by walking its set fields through protobuf reflection.
 * A table keyed by full field name decides which scalar fields are references, and nested messages
 * are walked in turn. A single result vector is passed down the recursion, so duplicates are
 * dropped across the whole document.
 */
#include "core/qlm-store/document/references.h"

#include <google/protobuf/reflection.h>

#include <algorithm>
#include <map>

namespace qlm_store {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// A field missing here is silently passed over by the walk. Each entry must be a singular uint64
// field, because `collect` reads it with GetUInt64.
const std::map<std::string_view, LibraryKind>& reference_fields() {
  using enum LibraryKind;
  static const std::map<std::string_view, LibraryKind> fields{
      {"quillmere.domain.Song.theme", Theme},
      {"quillmere.domain.Show.theme", Theme},
      {"quillmere.domain.Playlist.theme", Theme},
      {"quillmere.domain.Slide.theme", Theme},
      {"quillmere.domain.Slide.audio_cue", Media},
      {"quillmere.domain.ImageElement.media", Media},
      {"quillmere.domain.VideoElement.media", Media},
      {"quillmere.domain.LayerContent.MediaContent.media", Media},
      {"quillmere.domain.PlaylistItem.SongItem.song", Song},
      {"quillmere.domain.PlaylistItem.ShowItem.show", Show},
      {"quillmere.domain.PlaylistItem.PassageItem.passage", Passage},
      {"quillmere.domain.PlaylistItem.MediaItemRef.media", Media},
  };
  return fields;
}

}  // namespace

std::optional<LibraryKind> reference_kind(const FieldDescriptor& field) {
  const auto kind = reference_fields().find(field.full_name());
  if (kind == reference_fields().end()) return std::nullopt;
  return kind->second;
}

namespace {

void collect(const Message& message, std::vector<Ref>& found) {
  const auto& reflection = *message.GetReflection();
  std::vector<const FieldDescriptor*> set_fields;
  // ListFields gives only the fields that are set, ordered by field number, which fixes the order
  // of the results.
  reflection.ListFields(message, &set_fields);

  for (const FieldDescriptor* field : set_fields) {
    // A null message type means a scalar or enum field.
    if (field->message_type() == nullptr) {
      const auto kind = reference_kind(*field);
      if (!kind) continue;
      const Ref ref{*kind, reflection.GetUInt64(message, field)};
      // The first occurrence keeps its place: songs 11, 12, 11 give 11, 12. The kind is compared
      // too, so theme 11 would stay separate.
      if (std::ranges::find(found, ref) == found.end()) found.push_back(ref);
    } else if (field->is_repeated()) {
      for (const Message& each : reflection.GetRepeatedFieldRef<Message>(message, field))
        collect(each, found);
    } else {
      collect(reflection.GetMessage(message, field), found);
    }
  }
}

}  // namespace

std::vector<Ref> references(const Message& document) {
  std::vector<Ref> found;
  collect(document, found);
  return found;
}

}  // namespace qlm_store
