/*
 * Turns each change of a song's details into one edit for the editor's apply, pairing the op that
 * is sent with the same change to the local copy. Single values go through setSingle and coalesce
 * by property; lists and the theme are undo steps of their own. The key picker also keeps a major
 * or minor choice for while the song has no key.
 */
#include "models/song/editor/song_properties.h"

#include "models/song/editor/song_edit.h"
#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_details.h"
#include "models/song/song_key.h"
#include "models/song/song_texts.h"
#include "models/theme/theme_row_text.h"

namespace qlm {
namespace {

// A pointer to one of the song's mutable accessors, so that one helper can write any field of that
// type.
template <class Field>
using FieldOf = Field* (pb::Song::*)();

bool setSingle(SongEditorViewModel& editor, const QString& path, const auto& value, const QString& label,
               std::function<void(pb::Song&)> change) {
  // The path serves as the coalesce key too, so quick edits of one property undo together and
  // never merge with those of another.
  return editor.apply({{setPropertyOp(path, value)}, label, editor.coalesceKey(path), std::move(change)});
}

bool setText(SongEditorViewModel& editor, FieldOf<std::string> field, const QString& path, const QString& text,
             const QString& label) {
  // The change refers to this call's arguments, so it must not be run after apply has returned.
  return setSingle(editor, path, text, label, [&](pb::Song& song) { *(song.*field)() = utf8(text); });
}

bool setList(SongEditorViewModel& editor, FieldOf<WireStrings> field, const QString& path,
             const QStringList& list, const QString& label) {
  const pb::EditOp op = setPropertyOp(path, list);
  // Copies the values out of the op itself, so that the local list is exactly the one sent.
  const auto change = [&](pb::Song& song) { *(song.*field)() = op.set_property().value().string_list().values(); };
  return editor.apply({.ops = {op}, .label = label, .change = change});
}

}  // namespace

bool SongProperties::setTitle(const QString& title) {
  return setText(editor_, &pb::Song::mutable_title, "title", title, "Edit title");
}

bool SongProperties::setCopyright(const QString& copyright) {
  return setText(editor_, &pb::Song::mutable_copyright, "copyright", copyright, "Change copyright");
}

bool SongProperties::setCcli(const QString& number) {
  return setText(editor_, &pb::Song::mutable_ccli, "ccli", number, "Change CCLI number");
}

bool SongProperties::setTempo(std::uint32_t beatsPerMinute) {
  // The tempo already set is not sent, and the answer is false.
  return beatsPerMinute != editor_.song->tempo_bpm() &&
         setSingle(editor_, "tempo_bpm", beatsPerMinute, "Change tempo",
                   [&](pb::Song& song) { song.set_tempo_bpm(beatsPerMinute); });
}

bool SongProperties::setTimeSignature(const QString& signature) {
  return signature != qs(editor_.song->time_signature()) &&
         setText(editor_, &pb::Song::mutable_time_signature, "time_signature", signature, "Change time signature");
}

bool SongProperties::setCreditPlacement(pb::CreditPlacement placement) {
  const auto& choices = SongDetails::creditPlacementChoices();
  // A placement that is not among the choices is refused. The listed entry also supplies the name
  // to send, while the copy stores the enum value.
  const auto choice = std::ranges::find(choices, placement, &SongDetails::CreditChoice::placement);
  return choice != choices.end() && placement != SongDetails::creditPlacement(editor_.song()) &&
         setSingle(editor_, "credit_placement", choice->wireName, "Change where the credit shows",
                   [&](pb::Song& song) { song.set_credit_placement(placement); });
}

bool SongProperties::commitProperty(SongPropertyField field, const QString& text) {
  switch (field) {
    case SongPropertyField::authors: {
      const auto authors = SongChipList::commaList(text);
      // An unchanged list counts as committed and answers true without an edit. The other fields
      // answer what their setter does, so committing the same tempo answers false.
      return authors == stringList(editor_.song->authors()) || setAuthors(authors);
    }
    case SongPropertyField::ccli: return setCcli(text.trimmed());
    case SongPropertyField::tempo: return setTempo(SongDetails::tempo(text));
    case SongPropertyField::copyright: return setCopyright(text);
    default: return false;
  }
}

bool SongProperties::setAuthors(const QStringList& authors) {
  return setList(editor_, &pb::Song::mutable_authors, "authors", authors, "Edit authors");
}

bool SongProperties::addAuthor(const QString& typed) {
  const auto authors = SongChipList::adding(typed, stringList(editor_.song->authors()));
  // No list means that there is nothing to add, and then nothing is sent.
  return authors && setAuthors(*authors);
}

bool SongProperties::removeAuthor(int index) {
  const auto authors = SongChipList::removing(index, stringList(editor_.song->authors()));
  // Removal works on a copy of the list and sends what is left whole, not the index.
  return authors && setAuthors(*authors);
}

bool SongProperties::setTags(const QStringList& tags) {
  return setList(editor_, &pb::Song::mutable_tags, "tags", tags, "Edit tags");
}

bool SongProperties::addTag(const QString& typed) {
  const auto tags = SongChipList::adding(typed, stringList(editor_.song->tags()));
  return tags && setTags(*tags);
}

bool SongProperties::removeTag(int index) {
  const auto tags = SongChipList::removing(index, stringList(editor_.song->tags()));
  return tags && setTags(*tags);
}

bool SongProperties::setKey(const QString& key) {
  return setText(editor_, &pb::Song::mutable_key, "key", key, "Change key");
}

bool SongProperties::clearKey() {
  if (editor_.song->key().empty()) return false;
  // Must be read before the key is cleared. Afterwards keyPickerIsMinor answers from this field,
  // so the picker stays on minor when a minor key is cleared.
  unsetKeyMinor_ = keyPickerIsMinor();
  return setKey({});
}

bool SongProperties::keyPickerIsMinor() const {
  // The song's own key decides whenever there is one; the remembered choice counts only without
  // it.
  return editor_.song->key().empty() ? unsetKeyMinor_() : SongKey::isMinor(qs(editor_.song->key()));
}

bool SongProperties::chooseKeyMinor(bool minor) {
  const QString key = qs(editor_.song->key());
  const auto switched = SongKey::switching(key, minor);
  // With no switched key to set, the choice is only remembered, and the next root picked uses it.
  // The answer is then false, as no edit was made.
  if (!switched) unsetKeyMinor_ = minor;
  return switched && switched != key && setKey(*switched);
}

// Joins the root to the mode that the picker shows, so a new root keeps the song minor if it was.
bool SongProperties::pickKeyRoot(const QString& root) { return setKey(SongKey::value(root, keyPickerIsMinor())); }

bool SongProperties::setTheme(std::uint64_t theme) {
  pb::EditOp op;
  op.mutable_set_theme()->set_theme(theme);
  // The second call reaches the same message as the first, so the op carries both the theme and
  // its target.
  op.mutable_set_theme()->set_target(pb::EditOp::SetTheme::THEME_TARGET_DOCUMENT);
  // Theme 0 clears the song's own theme, and the label says so.
  return editor_.apply({.ops = {op},
                        .label = theme == 0 ? "Clear theme" : "Change theme",
                        .change = [theme](pb::Song& song) { song.set_theme(theme); }});
}

std::vector<pb::ListThemesResponse::ThemeSummary> SongProperties::themeChoices() const {
  const auto answer = editor_.ask(pb::ListThemesRequest());
  // A refused request gives an empty list, which looks the same as having no themes.
  if (!answer) return {};
  return {answer->themes().begin(), answer->themes().end()};
}

std::optional<std::uint64_t> SongProperties::libraryDefaultTheme() const {
  pb::ResolveThemeRequest request;
  *request.mutable_document() = editor_.pageDocument();
  // The operator did not ask for this, and hears nothing if it fails.
  const auto answer = editor_.core().ask(request);
  // Worked out from the themes that contribute to this song and the song's own theme. None if the
  // request fails.
  return answer ? ThemeRowText::defaultTheme(answer->contributing_ids(), editor_.song->theme()) : std::nullopt;
}

}  // namespace qlm
