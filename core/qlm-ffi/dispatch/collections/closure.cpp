// The documents that an export carries: the roots and, before each, what it names; and the media
// they use. Read as the editor shows them, so unsaved edits travel too.

#include <fmt/format.h>
#include <google/protobuf/reflection.h>

#include <algorithm>
#include <cctype>

#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-store/collection/refs.h"
#include "core/qlm-store/media/catalogue.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi::collections {
namespace {

using qlm_store::DocKind;
using qlm_store::LibraryKind;

std::optional<DocKind> doc_kind_of(LibraryKind kind) {
  for (const DocKind each : qlm_store::all_doc_kinds)
    if (info_of(each).library_kind == kind) return each;
  return std::nullopt;
}

std::pair<DocKind, std::uint64_t> named_by(const pb::DocumentRef& reference, std::string_view request) {
  switch (reference.kind_case()) {
    case pb::DocumentRef::kSong: return {DocKind::Song, reference.song()};
    case pb::DocumentRef::kShow: return {DocKind::Show, reference.show()};
    case pb::DocumentRef::kPlaylist: return {DocKind::Playlist, reference.playlist()};
    case pb::DocumentRef::kTheme: return {DocKind::Theme, reference.theme()};
    case pb::DocumentRef::kPassage: return {DocKind::Passage, reference.passage()};
    case pb::DocumentRef::kTransition: return {DocKind::Transition, reference.transition()};
    case pb::DocumentRef::KIND_NOT_SET: break;
  }
  throw CommandError::invalid_arg(fmt::format("{} carries a document that names no kind", request));
}

bool is_built_in_theme(DocKind kind, std::uint64_t id) {
  return kind == DocKind::Theme && qlm_domain::Theme::builtin_with_id(qlm_domain::ThemeId{id}) != nullptr;
}

// The document file as shown, or nothing when the library has no such document.
std::optional<std::string> file_as_shown(LiveDispatcher& core, DocKind kind, std::uint64_t id) {
  return qlm_store::with_document_type(kind, [&]<typename Wrapper>() -> std::optional<std::string> {
    if (!qlm_store::Docs<Wrapper>::entry(*core.db(), IdOf<Wrapper>{id})) return std::nullopt;
    if constexpr (std::is_same_v<Wrapper, pb::TransitionDocument>) {
      // A saved transition is written whole and never opened, so its file is all there is.
      auto stored = stored_payload<Wrapper>(core.library(), *core.db(), IdOf<Wrapper>{id});
      return qlm_store::encode_document(qlm_store::stamped<Wrapper>(std::move(stored)));
    } else {
      auto shown = as_shown<Wrapper>(core, IdOf<Wrapper>{id});
      return qlm_store::encode_document(qlm_store::stamped<Wrapper>(std::move(shown.payload)));
    }
  });
}

std::string_view wrapper_of(std::string_view file) { return file.substr(qlm_store::Header::size); }

std::uint32_t verses_of(const pb::Passage& passage, const qlm_search::Bible& bible) {
  std::uint64_t verses = 0;
  for (const auto& range : passage.ranges()) {
    std::uint32_t to = range.to_verse();
    if (to == 65535)
      to = bible.verse_count(static_cast<std::uint8_t>(passage.book()), static_cast<std::uint16_t>(range.chapter()));
    if (to >= range.from_verse()) verses += to - range.from_verse() + 1;
  }
  return qlm_base::saturating_cast<std::uint32_t>(verses);
}

std::string extension_of(const qlm_domain::MediaItem& item, const std::filesystem::path& file) {
  std::string extension = qlm_base::display(file.extension());
  if (!extension.empty()) extension.erase(0, 1);
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool plain = !extension.empty() && extension.size() <= 8 &&
                     std::ranges::all_of(extension, [](unsigned char c) { return std::isalnum(c) != 0; });
  if (plain) return extension;
  const auto slash = item.ref.mime.find('/');
  return slash == std::string::npos ? std::string() : item.ref.mime.substr(slash + 1, 8);
}

class Gatherer {
 public:
  Gatherer(LiveDispatcher& core, bool leave_out_media, std::string_view request)
      : core_(core), leave_out_media_(leave_out_media), request_(request) {}

  void root(DocKind kind, std::uint64_t id) {
    if (is_built_in_theme(kind, id)) {
      throw CommandError::invalid_arg(fmt::format(
          "{}: a built-in theme is in every library already, so it is never exported; duplicate it to export a copy",
          request_));
    }
    if (const auto at = placed_.find({kind, id}); at != placed_.end()) {
      auto& document = closure_.documents[at->second];
      if (!document.root) ++closure_.roots;
      document.root = true;
      return;
    }
    if (!visit(kind, id, true)) {
      throw CommandError::not_found(fmt::format("no {} with id {} in this library", info_of(kind).noun, id));
    }
  }

  Closure finish() && { return std::move(closure_); }

 private:
  // False when the library has no such document.
  bool visit(DocKind kind, std::uint64_t id, bool is_root) {
    if (placed_.contains({kind, id}) || visiting_.contains({kind, id})) return true;
    std::optional<std::string> file = file_as_shown(core_, kind, id);
    if (!file) return false;
    visiting_.insert({kind, id});
    const auto named = qlm_store::collection::references(kind, wrapper_of(*file));
    if (!named) throw CommandError::invalid_arg(fmt::format("{}: {}", request_, named.error()));
    for (const qlm_store::Ref& ref : *named) {
      if (ref.kind == LibraryKind::Media) {
        add_media(qlm_domain::MediaId{ref.id});
      } else if (const auto needed = doc_kind_of(ref.kind); needed && !is_built_in_theme(*needed, ref.id)) {
        // A name that points at nothing here is left as it stands.
        (void)visit(*needed, ref.id, false);
      }
    }
    visiting_.erase({kind, id});
    if (kind == DocKind::Passage) check_passage(id, wrapper_of(*file));

    ClosureDocument document{.kind = kind, .id = id, .root = is_root};
    const auto payload = payload_bytes(kind, wrapper_of(*file));
    document.name = display_name(kind, payload);
    document.file = std::move(*file);
    if (is_root) ++closure_.roots;
    placed_.emplace(std::pair{kind, id}, closure_.documents.size());
    closure_.documents.push_back(std::move(document));
    return true;
  }

  static std::string payload_bytes(DocKind kind, std::string_view wrapper) {
    return qlm_store::with_document_type(kind, [&]<typename Wrapper>() {
      Wrapper decoded;
      (void)decoded.ParseFromArray(wrapper.data(), static_cast<int>(wrapper.size()));
      return qlm_store::DocTraits<Wrapper>::payload(decoded).SerializeAsString();
    });
  }

  void check_passage(std::uint64_t id, std::string_view wrapper) {
    pb::PassageDocument document;
    if (!document.ParseFromArray(wrapper.data(), static_cast<int>(wrapper.size()))) return;
    const pb::Passage& passage = document.passage();
    if (passage.translation().empty()) return;
    closure_.translations.insert(passage.translation());
    const auto shelf = core_.bibles();
    const qlm_search::Bible* bible = shelf->get(passage.translation());
    if (bible == nullptr) return;
    if (const auto permitted = bible->translation().permits_export(verses_of(passage, *bible)); !permitted) {
      throw CommandError::invalid_arg(
          fmt::format("{}: passage {} cannot be exported: {}", request_, id, permitted.error().sentence));
    }
  }

  void add_media(qlm_domain::MediaId id) {
    if (!media_seen_.insert(id.value).second) return;
    const auto item = qlm_store::media::try_get(*core_.db(), id);
    if (!item) return;
    ClosureMedia media{.item = *item, .file = qlm_store::media::path_of(core_.library(), *item)};
    media.extension = extension_of(*item, media.file);
    const auto info = qlm_base::file_info(media.file);
    media.included = !leave_out_media_ && info && info->is_regular() &&
                     item->status != qlm_domain::MediaStatus::Missing;
    if (media.included) media.size = info->size;
    closure_.media.push_back(std::move(media));
  }

  LiveDispatcher& core_;
  const bool leave_out_media_;
  const std::string request_;
  Closure closure_;
  std::map<std::pair<DocKind, std::uint64_t>, std::size_t> placed_;
  std::set<std::pair<DocKind, std::uint64_t>> visiting_;
  std::set<std::uint64_t> media_seen_;
};

}  // namespace

std::string display_name(DocKind kind, std::string_view payload) {
  const std::string word(info_of(kind).noun);
  return qlm_store::with_document_type(kind, [&]<typename Wrapper>() -> std::string {
    PayloadOf<Wrapper> message;
    if (!message.ParseFromArray(payload.data(), static_cast<int>(payload.size()))) return word;
    if constexpr (std::is_same_v<Wrapper, pb::PassageDocument>) {
      if (message.translation().empty()) return word;
      std::string code = message.translation();
      std::ranges::transform(code, code.begin(), [](unsigned char c) { return std::toupper(c); });
      return code + " passage";
    } else {
      const auto* descriptor = message.GetDescriptor();
      const auto* field = descriptor->FindFieldByName("title");
      if (field == nullptr) field = descriptor->FindFieldByName("name");
      if (field == nullptr) return word;
      std::string title = message.GetReflection()->GetString(message, field);
      const bool blank = std::ranges::all_of(title, [](unsigned char c) { return std::isspace(c) != 0; });
      return blank ? word : title;
    }
  });
}

std::uint32_t Closure::media_included() const {
  return static_cast<std::uint32_t>(std::ranges::count_if(media, &ClosureMedia::included));
}

std::uint64_t Closure::media_bytes() const {
  std::uint64_t bytes = 0;
  for (const auto& each : media) bytes += each.included ? each.size : 0;
  return bytes;
}

Closure gather(LiveDispatcher& core, const std::vector<pb::DocumentRef>& roots, bool leave_out_media,
               std::string_view request) {
  if (roots.empty()) throw CommandError::invalid_arg(fmt::format("{} names nothing to export", request));
  Gatherer gatherer(core, leave_out_media, request);
  for (const auto& reference : roots) {
    const auto [kind, id] = named_by(reference, request);
    if (id == 0) throw CommandError::not_found(fmt::format("no {} with id 0 in this library", info_of(kind).noun));
    gatherer.root(kind, id);
  }
  return std::move(gatherer).finish();
}

void refuse_while_live(LiveDispatcher& core, std::string_view request) {
  if (core.live().playlists.copy().service) {
    throw CommandError::busy(fmt::format("{} is not available while a playlist is live. Go dark first.", request));
  }
}

}  // namespace qlm_ffi::collections
