// The editors show a song or a show as one text and send it back unparsed.

#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/text/text_edits.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-import/lyric_sheet.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;

// `ops_for` sees the open copy, which is a Kind.
template <typename Kind, typename Request, typename OpsFor>
pb::AnswerTo<Request> apply_text(LiveDispatcher& core, const Request& request, std::uint64_t raw_id,
                                 const std::string& usual_label, OpsFor ops_for) {
  // The type of Kind's own id field turns the raw number into a SongId or a ShowId, so the key
  // always names the kind that std::get expects below.
  const auto key = qlm_store::key_of(named_id<decltype(Kind::id)>(raw_id));
  // The operations are worked out inside the callback, from the very document being edited, so
  // their slide indexes and section ids fit its current state.
  const auto [changed, revision] = edit_document_checked(core, key, [&](const auto& document) {
    return qlm_store::Edit{ops_for(std::get<Kind>(*document)),
                           request.label().empty() ? usual_label : request.label(), request.coalesce_key()};
  });

  pb::AnswerTo<Request> answer;
  answer.set_changed(changed);
  answer.set_revision(revision);
  // A text that changes nothing still gets a revision back, but names no touched document.
  if (changed) answer.add_touched_ids(key.id);
  return answer;
}

// Reads the text without touching the library, so an editor can show the result before anything is
// applied.
pb::ParseSongTextResponse parse_song_text(LiveDispatcher&, const pb::ParseSongTextRequest& request) {
  const qlm_import::lyrics::Sheet sheet = qlm_import::lyrics::parse_sheet(request.text());
  pb::ParseSongTextResponse answer;
  qlm_proto::add_all(answer.mutable_sections(), sheet.sections);
  pb::Arrangement& arrangement = *answer.mutable_arrangement();
  arrangement.set_name(sheet.arrangement.name);
  for (const std::uint32_t id : sheet.arrangement.section_ids) {
    arrangement.add_section_ids(id);
    // Section ids count from 1 and the sequence holds positions from 0: ids 1, 2, 1 become 0, 1,
    // 0. This relies on the parser numbering sections in their order.
    arrangement.add_sequence(id - 1);
  }
  answer.set_tagged(sheet.tagged);
  answer.set_had_chords(sheet.had_chords);
  answer.set_guessed_chorus(sheet.guessed_chorus);
  return answer;
}

pb::ApplySongTextResponse apply_song_text(LiveDispatcher& core, const pb::ApplySongTextRequest& request) {
  // Both functions have the same signature; a paste starts afresh from the sheet, while an edit is
  // worked out against the present song.
  const auto edit = request.paste() ? paste_edit : song_text_edit;
  return apply_text<Song>(core, request, request.song(), request.paste() ? "Paste lyrics" : "Edit lyrics",
                          [&](const Song& song) { return edit(song, request.text()); });
}

pb::ApplyShowTextResponse apply_show_text(LiveDispatcher& core, const pb::ApplyShowTextRequest& request) {
  return apply_text<Show>(core, request, request.show(), "Edit slides", [&](const Show& show) {
    // Passed as a callback so that an id is minted only for a slide that is really new.
    return show_text_edit(show, request.text(), [&] { return core.mint<SlideId>(); });
  });
}

}  // namespace

void add_text_routes(Router& router) {
  router.add(parse_song_text);
  router.add(apply_song_text);
  router.add(apply_show_text);
}

}  // namespace qlm_ffi
