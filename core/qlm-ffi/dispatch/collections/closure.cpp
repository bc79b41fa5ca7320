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
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/document/references.h"
#include "core/qlm-store/media/catalogue.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi::collections {
namespace {

using qlm_store::DocKind;
using qlm_store::LibraryKind;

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
  // Reached when no kind is set. Every set kind has returned above, so the callers can count on a
  // valid pair.
  throw CommandError::invalid_arg(fmt::format("{} carries a document that names no kind", request));
}

// Built-in themes are treated in two ways: as a root they are refused with a sentence, and as
// something a document names they are passed over.
bool is_built_in_theme(DocKind kind, std::uint64_t id) {
  return kind == DocKind::Theme && qlm_domain::Theme::builtin_with_id(qlm_domain::ThemeId{id}) != nullptr;
}

// A document as the editor shows it: what it names and its title, and, when asked for, its whole
// file. Each is taken from the one message read, so nothing is decoded twice.
struct ShownDocument {
  std::vector<qlm_store::Ref> references;
  std::string name;
  std::optional<pb::Passage> passage;
  std::string file;
};

// Nothing when the library has no such document.
std::optional<ShownDocument> read_as_shown(LiveDispatcher& core, DocKind kind, std::uint64_t id, bool with_file) {
  // Runs the body with the wrapper type that belongs to the kind, so one piece of code reads every
  // sort of document.
  return qlm_store::with_document_type(kind, [&]<typename Wrapper>() -> std::optional<ShownDocument> {
    PayloadOf<Wrapper> payload;
    if constexpr (std::is_same_v<Wrapper, pb::TransitionDocument>) {
      // A saved transition is written whole and never opened, so its file is all there is.
      auto stored = find_stored<Wrapper>(core.library(), *core.db(), IdOf<Wrapper>{id});
      if (!stored) return std::nullopt;
      payload = payload_of(std::move(*stored), IdOf<Wrapper>{id});
    } else {
      auto shown = find_as_shown<Wrapper>(core, IdOf<Wrapper>{id});
      if (!shown) return std::nullopt;
      payload = std::move(shown->payload);
    }
    // Wraps the payload again as a whole document, from which the references, the name and the
    // file are all taken, so the three agree with each other.
    const auto stored = qlm_store::stamped<Wrapper>(std::move(payload));
    ShownDocument shown{.references = qlm_store::references(stored.document),
                        .name = display_name(kind, stored.payload())};
    if constexpr (std::is_same_v<Wrapper, pb::PassageDocument>) shown.passage = stored.payload();
    // Encoding is left out when the caller wants only the listing; file then stays empty.
    if (with_file) shown.file = qlm_store::encode_document(stored);
    return shown;
  });
}

std::uint32_t verses_of(const pb::Passage& passage, const qlm_search::Bible& bible) {
  std::uint64_t verses = 0;
  for (const auto& range : passage.ranges()) {
    // An end of 65535 is replaced by the chapter's verse count. A range from 3 to 65535 in a
    // chapter of 31 verses therefore counts 31 - 3 + 1 = 29.
    std::uint32_t to = range.to_verse();
    if (to == 65535)
      to = bible.verse_count(static_cast<std::uint8_t>(passage.book()), static_cast<std::uint16_t>(range.chapter()));
    // A range that ends before it starts, such as 5 to 4, adds nothing; the unsigned subtraction
    // would otherwise wrap round to a huge count.
    if (to >= range.from_verse()) verses += to - range.from_verse() + 1;
  }
  return qlm_base::saturating_cast<std::uint32_t>(verses);
}

// Prefers the file's own extension in lower case: "Clip.MP4" gives "mp4". One that is empty,
// longer than 8 characters or not purely alphanumeric gives way to the MIME subtype, cut to 8
// characters, so "video/quicktime" gives "quicktim". With no slash in the MIME type the result is
// empty.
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

// Walks from each root through the documents it names, depth first, and places a document only
// after those it needs. placed_ and media_seen_ last across roots, so a song that two playlists
// share is exported once. A refusal throws and abandons the whole gathering.
class Gatherer {
 public:
  Gatherer(LiveDispatcher& core, bool leave_out_media, std::string_view request, bool with_files)
      : core_(core), leave_out_media_(leave_out_media), with_files_(with_files), request_(request) {}

  void root(DocKind kind, std::uint64_t id) {
    if (is_built_in_theme(kind, id)) {
      throw CommandError::invalid_arg(fmt::format(
          "{}: a built-in theme is in every library already, so it is never exported; duplicate it to export a copy",
          request_));
    }
    // An earlier root may have brought this document in already. It keeps its place and is only
    // marked: with roots P and S, where P names S, S is placed first as a dependency, then P, and
    // the second call raises the root count to 2. Naming S again changes nothing.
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

  // Moves the result out, so the gatherer is spent afterwards; the && makes callers say so with
  // std::move.
  Closure finish() && { return std::move(closure_); }

 private:
  // False when the library has no such document.
  bool visit(DocKind kind, std::uint64_t id, bool is_root) {
    // The visiting_ half stops cycles. If A names B and B names A, the inner visit to A returns at
    // once, B is placed, then A. Within a cycle one document must therefore come before something
    // it names.
    if (placed_.contains({kind, id}) || visiting_.contains({kind, id})) return true;
    std::optional<ShownDocument> shown = read_as_shown(core_, kind, id, with_files_);
    if (!shown) return false;
    visiting_.insert({kind, id});
    for (const qlm_store::Ref& ref : shown->references) {
      if (ref.kind == LibraryKind::Media) {
        add_media(qlm_domain::MediaId{ref.id});
      } else if (const auto needed = qlm_store::doc_kind_of(ref.kind);
                 needed && !is_built_in_theme(*needed, ref.id)) {
        // A name that points at nothing here is left as it stands.
        (void)visit(*needed, ref.id, false);
      }
    }
    visiting_.erase({kind, id});
    // Asked before the passage is placed, with the payload already in hand, so its ranges are
    // counted as the editor shows them.
    if (shown->passage) check_passage(id, *shown->passage);

    ClosureDocument document{.kind = kind, .id = id, .root = is_root};
    document.name = std::move(shown->name);
    document.file = std::move(shown->file);
    if (is_root) ++closure_.roots;
    // The size before push_back is the index of the new entry, so these two lines must stay in
    // this order. root() finds the document again by that index.
    placed_.emplace(std::pair{kind, id}, closure_.documents.size());
    closure_.documents.push_back(std::move(document));
    return true;
  }

  void check_passage(std::uint64_t id, const pb::Passage& passage) {
    if (passage.translation().empty()) return;
    // Noted before the shelf is searched, so the closure lists the code even when this library
    // does not hold that Bible.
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
    // insert reports whether the id was new, so a picture used by many documents is looked up and
    // listed once.
    if (!media_seen_.insert(id.value).second) return;
    // An id that the catalogue does not know is left out of the list altogether.
    const auto item = qlm_store::media::try_get(*core_.db(), id);
    if (!item) return;
    ClosureMedia media{.item = *item, .file = qlm_store::media::path_of(core_.library(), *item)};
    media.extension = extension_of(*item, media.file);
    const auto info = qlm_base::file_info(media.file);
    // Media that stays behind is still listed, with its item and extension. Its bytes travel only
    // if media was wanted, the file is there as a regular file and the catalogue does not call it
    // missing.
    media.included = !leave_out_media_ && info && info->is_regular() &&
                     item->status != qlm_domain::MediaStatus::Missing;
    if (media.included) media.size = info->size;
    closure_.media.push_back(std::move(media));
  }

  LiveDispatcher& core_;
  const bool leave_out_media_;
  const bool with_files_;
  // A copy of its own, so the text stays valid whatever the caller's view points at.
  const std::string request_;
  Closure closure_;
  // Where each finished document stands in closure_.documents. Entries there are only ever
  // appended, which keeps these positions right.
  std::map<std::pair<DocKind, std::uint64_t>, std::size_t> placed_;
  // The documents on the current path from the root, whose own references are still being
  // followed.
  std::set<std::pair<DocKind, std::uint64_t>> visiting_;
  std::set<std::uint64_t> media_seen_;
};

}  // namespace

std::string display_name(DocKind kind, const google::protobuf::Message& payload) {
  const std::string word(info_of(kind).noun);
  // The cast gives null for every other type. A passage is named by its translation, so "abc"
  // becomes "ABC passage", and one without a translation gets the plain word for its kind.
  if (const auto* passage = google::protobuf::DynamicCastToGenerated<pb::Passage>(&payload)) {
    if (passage->translation().empty()) return word;
    std::string code = passage->translation();
    std::ranges::transform(code, code.begin(), [](unsigned char c) { return std::toupper(c); });
    return code + " passage";
  }
  const auto* descriptor = payload.GetDescriptor();
  // Looks the field up by name, "title" before "name", so any document type with either one works
  // without a case of its own.
  const auto* field = descriptor->FindFieldByName("title");
  if (field == nullptr) field = descriptor->FindFieldByName("name");
  // Reading by reflection as a single string is allowed only for a field of that type, so anything
  // else falls back to the kind's word before GetString is called.
  if (field == nullptr || field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_STRING ||
      field->is_repeated())
    return word;
  std::string title = payload.GetReflection()->GetString(payload, field);
  // all_of holds for an empty text as well, so a missing title and one made of spaces both give
  // the kind's word.
  const bool blank = std::ranges::all_of(title, [](unsigned char c) { return std::isspace(c) != 0; });
  return blank ? word : title;
}

std::uint32_t Closure::media_included() const {
  return static_cast<std::uint32_t>(std::ranges::count_if(media, &ClosureMedia::included));
}

std::uint64_t Closure::media_bytes() const {
  std::uint64_t bytes = 0;
  // Adds only what will travel; items left behind count as 0.
  for (const auto& each : media) bytes += each.included ? each.size : 0;
  return bytes;
}

Closure gather(LiveDispatcher& core, const std::vector<pb::DocumentRef>& roots, bool leave_out_media,
               std::string_view request, Files files) {
  if (roots.empty()) throw CommandError::invalid_arg(fmt::format("{} names nothing to export", request));
  // One gatherer serves all the roots, which is what lets later roots find documents that earlier
  // ones placed.
  Gatherer gatherer(core, leave_out_media, request, files == Files::read);
  for (const auto& reference : roots) {
    const auto [kind, id] = named_by(reference, request);
    // Id 0 is refused here for every kind, before the built-in check or any reading of the
    // library.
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
