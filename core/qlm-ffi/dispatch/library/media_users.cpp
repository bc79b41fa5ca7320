/*
 * Finds which documents refer to a media item by scanning every song, show and theme and
 * collecting the names of those that do. Nothing is cached, so each call reads them all again.
 */
#include "core/qlm-ffi/dispatch/library/media_users.h"

#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/document/references.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;

// Themes have a name where the others have a title; this exact overload wins over the generic one.
const std::string& title_of(const pb::Theme& theme) { return theme.name(); }
const std::string& title_of(const auto& document) { return document.title(); }

template <typename Wrapper>
void add_users(const Library& library, Db& db, const Unsaved& unsaved, const Ref& media,
               std::vector<std::string>& names) {
  for (const auto& entry : Docs<Wrapper>::list(db)) {
    // An unsaved edit takes the place of the stored document, which is then not read.
    const auto edited = unsaved.get<ValueOf<Wrapper>>(entry.id);
    const PayloadOf<Wrapper> shown =
        edited ? qlm_proto::to_wire(*edited) : Docs<Wrapper>::get(library.root(), db, entry.id).payload();
    // Tested once per document, so one that uses the media twice is named once.
    if (std::ranges::count(references(shown), media) == 0) continue;
    // A blank title gives way to the word for its kind.
    names.push_back(qlm_base::is_blank(title_of(shown)) ? kind_word(entry.id) : title_of(shown));
  }
}

}  // namespace

std::vector<std::string> media_users(const Library& library, Db& db, const Unsaved& unsaved,
                                     qlm_domain::MediaId media) {
  const Ref wanted{LibraryKind::Media, media.value};
  std::vector<std::string> names;
  add_users<pb::SongDocument>(library, db, unsaved, wanted, names);
  add_users<pb::ShowDocument>(library, db, unsaved, wanted, names);
  add_users<pb::ThemeDocument>(library, db, unsaved, wanted, names);
  return names;
}

}  // namespace qlm_ffi
