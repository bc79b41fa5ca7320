/*
 * Edits one library passage: its verse range, its translation and where its slides break. The
 * engine holds the passage, and this keeps a copy that is read again after each edit, undo or redo
 * that succeeds. `open` loads that copy and then subscribes to events, through which changes made
 * elsewhere arrive. The revision of the last load tells those apart from changes already read. The
 * slides are derived by the engine, so a split or join is sent as a new list of joined verses and
 * the result is read back.
 */
#include "models/scripture/passage/passage_editor_model.h"

#include <algorithm>

#include "models/scripture/passage/bad_reference.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// What the undo history calls each edit.
constexpr auto rangeLabel = "Change verses";
constexpr auto splitLabel = "Split slide";
constexpr auto joinLabel = "Join slides";
constexpr auto translationLabel = "Change translation";

std::vector<PassageBodySlide> bodySlides(const pb::ListDerivedSlidesResponse& derived) {
  std::vector<PassageBodySlide> slides;
  for (int index = 0; const pb::DerivedSlide& slide : derived.slides()) {
    PassageBodySlide& body = slides.emplace_back(index++);
    for (const auto& verse : slide.verses()) {
      const bool isJoined = verse.starts_by() == pb::PassageVerse::STARTS_BY_JOINED;
      body.verses.push_back({verse.chapter(), verse.verse(), qs(verse.text()), isJoined});
    }
    // A slide can be joined to the one above only if its first verse begins a slide by being a new
    // verse. The empty test comes first because `verses(0)` needs a verse.
    body.joinsAbove = !body.verses.empty() && slide.verses(0).starts_by() == pb::PassageVerse::STARTS_BY_VERSE;
  }
  return slides;
}

pb::ApplyEditRequest editLabelled(const char* label) {
  pb::ApplyEditRequest edit;
  edit.set_label(label);
  return edit;
}

}  // namespace

PassageEditorModel::PassageEditorModel(CoreClient& core, std::uint64_t passageId, std::uint64_t themePlaylist)
    : EditorPageDocument(core, EditorPageKind::passage, passageId), themePlaylist_(themePlaylist) {}

// Only a failed load makes this return false, and it does so before subscribing. If the
// translations cannot be listed, the page still opens and the shelf keeps its earlier value.
bool PassageEditorModel::open() {
  stop();
  if (!load()) return false;
  events_ = core().subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  refreshHistory();
  if (const auto listed = core().ask<pb::ListTranslationsRequest>({}, onRefusal))
    shelf = TranslationShelf::from(*listed);
  themeName = readThemeName();
  return true;
}

bool PassageEditorModel::load() {
  pb::GetLibraryPassageRequest request;
  request.set_passage(pageId());
  const auto answer = core().ask(std::move(request), onRefusal);
  if (!answer) return false;
  // The revision never goes down, so an older answer cannot make `handle` reload for a change it
  // has already read.
  revision_ = std::max(revision_, answer->revision());
  passage = answer->passage();
  title = qs(answer->title());
  readSlides();
  return true;
}

void PassageEditorModel::readSlides() {
  const auto answer = askAboutDocument<pb::ListDerivedSlidesRequest>();
  if (!answer) return;
  slides = bodySlides(*answer);
  // `step(0)` brings the focus back into range: with slide 4 focused and three slides left it
  // becomes 2. With no focus it picks the first slide, and with no slides it fails and the focus
  // is cleared.
  if (!step(0)) focusedSlide = std::nullopt;
}

// Goes from the playlist to its theme number and from there to the name. A 0 at either stage, a
// refused request or a theme missing from the list gives the library default.
QString PassageEditorModel::readThemeName() {
  if (themePlaylist_ == 0) return libraryDefault;
  pb::GetPlaylistRequest request;
  request.set_playlist(themePlaylist_);
  const auto playlist = core().ask(std::move(request), onRefusal);
  const std::uint64_t theme = playlist ? playlist->playlist().theme() : 0;
  if (theme == 0) return libraryDefault;
  const auto listed = core().ask<pb::ListThemesRequest>({}, onRefusal);
  if (!listed) return libraryDefault;
  const auto found = std::ranges::find(listed->themes(), theme, &pb::ListThemesResponse::ThemeSummary::theme);
  return found == listed->themes().end() ? libraryDefault : qs(found->name());
}

void PassageEditorModel::handle(const pb::Event& event) {
  followHistory(event);
  const pb::DocumentChanged& changed = event.document_changed();
  // A message field that is not set reads as zeros, so without the test for 0 a model with no
  // playlist would match every event that names none, and would read the theme again each time.
  const bool themeMayDiffer = event.library_changed().kind() == pb::LibraryChanged::KIND_THEME ||
                              changed.has_theme() ||
                              (themePlaylist_ != 0 && changed.playlist() == themePlaylist_);
  if (themeMayDiffer) {
    themeName = readThemeName();
    lookChanged.emit(PreviewLookChange::theme);
  } else if (event.has_output_topology_changed()) {
    lookChanged.emit(PreviewLookChange::outputs);
  } else if (changed.passage() == pageId() && changed.revision() > revision_) {
    // Reached only for a newer revision. An edit made here has been reloaded by `apply`, so an
    // event carrying that same revision does not load it twice.
    load();
  }
}

QString PassageEditorModel::translation() const { return qs(passage->translation()); }

// Falls back to the code in capitals when the translation is not on the shelf.
QString PassageEditorModel::translationName() const {
  const ScriptureTranslation* installed = shelf->find(translation());
  return installed ? installed->displayName() : translation().toUpper();
}

// Fills in the document, so callers set only the label and the operations. The copy is read again
// before returning; a refused edit leaves it as it was.
Result<pb::ApplyEditResponse> PassageEditorModel::apply(pb::ApplyEditRequest edit, const RefusalHandler& report) {
  *edit.mutable_document() = pageDocument();
  auto answer = core().ask(std::move(edit), report);
  if (answer) load();
  return answer;
}

bool PassageEditorModel::setTitleText(const QString& text) {
  titleDraft = text;
  pb::ApplyEditRequest edit = editLabelled(rangeLabel);
  // The key is the same for every text typed into this passage's range, such as "passage:12:range"
  // for passage 12, so successive keystrokes share it.
  edit.set_coalesce_key(fmt::format("passage:{}:range", pageId()));
  edit.add_ops()->mutable_set_passage_range()->set_text(utf8(text));
  const auto answer = apply(std::move(edit), exceptBadReferences(onRefusal));
  // The mark changes only when the engine has judged the text. Any other failure says nothing
  // about the reference, so the earlier mark stays. `error()` is read only when there is no
  // answer.
  if (answer || isBadReference(answer.error())) titleIsBad = !answer;
  return answer.has_value();
}

void PassageEditorModel::endTitleEditing() {
  titleDraft = std::nullopt;
  titleIsBad = false;
}

bool PassageEditorModel::setTranslation(const QString& code) {
  // False also means there was nothing to change; no edit is sent, so the undo history gains no
  // empty step.
  if (code == translation()) return false;
  pb::ApplyEditRequest edit = editLabelled(translationLabel);
  auto& property = *edit.add_ops()->mutable_set_property();
  property.set_path("translation");
  property.mutable_value()->set_string_value(utf8(code));
  return apply(std::move(edit), onRefusal).has_value();
}

// The operation replaces the whole list of joins, so the others are copied and this verse is left
// out. A shorter copy means it was joined: with 3:16 and 3:17 joined, splitting 3:17 copies one of
// two and sends 3:16 alone. `verse` may refer into `slides`, which `apply` reloads, so it must not
// be read after that call.
bool PassageEditorModel::setJoined(const PassageBodyVerse& verse, bool isJoined) {
  pb::ApplyEditRequest edit = editLabelled(isJoined ? joinLabel : splitLabel);
  auto& joins = *edit.add_ops()->mutable_set_passage_joins();
  for (const pb::VerseAt& join : passage->joins()) {
    if (join.chapter() != verse.chapter || join.verse() != verse.verse) *joins.add_joins() = join;
  }
  const bool wasJoined = joins.joins_size() < passage->joins_size();
  if (wasJoined == isJoined) return false;
  if (isJoined) {
    pb::VerseAt& added = *joins.add_joins();
    added.set_chapter(verse.chapter);
    added.set_verse(verse.verse);
  }
  return apply(std::move(edit), onRefusal).has_value();
}

bool PassageEditorModel::joinsAbove(int slide) const {
  return slide >= 0 && slide < std::ssize(slides()) && slides()[slide].joinsAbove;
}

// `front()` needs a verse, and `bodySlides` sets `joinsAbove` only on a slide that has one. The
// range check there also covers `joinWithNext` on the last slide.
bool PassageEditorModel::joinToSlideAbove(int slide) {
  return joinsAbove(slide) && setJoined(slides()[slide].verses.front(), true);
}

bool PassageEditorModel::joinWithNext() { return focusedSlide() && joinToSlideAbove(*focusedSlide() + 1); }

bool PassageEditorModel::selectSlide(int index) {
  if (index < 0 || index >= std::ssize(slides())) return false;
  focusedSlide = index;
  return true;
}

// Stops at the ends where `selectSlide` would refuse: on the last of five slides, `step(1)` stays
// at 4 and still returns true. With nothing focused it counts from the first slide.
bool PassageEditorModel::step(int by) {
  const int last = static_cast<int>(slides->size()) - 1;
  return last >= 0 && selectSlide(std::clamp(focusedSlide->value_or(0) + by, 0, last));
}

EditorPageAddState PassageEditorModel::pageAddState() const {
  const PlaylistTarget& target = playlistTarget();
  if (isInTargetPlaylist()) return EditorPageAddState::inPlaylist(target.displayName());
  if (target.playlist != 0) return EditorPageAddState::add("Add to " + target.displayName());
  return EditorPageAddState::add("Add to Playlist",
                                 "Choose a playlist first — there is nowhere to add this passage to yet.");
}

bool PassageEditorModel::addToPlaylist() {
  // The tests run left to right, so the writer is called only when it is set, a playlist is chosen
  // and the passage is not in it yet.
  return playlistTarget->playlist != 0 && !isInTargetPlaylist() && playlistWriter && playlistWriter(pageId());
}

bool PassageEditorModel::undo() {
  const auto answer = askAboutDocument<pb::UndoRequest>();
  return reloadAfterStep(answer && answer->undone());
}

bool PassageEditorModel::redo() {
  const auto answer = askAboutDocument<pb::RedoRequest>();
  return reloadAfterStep(answer && answer->redone());
}

// The result tells whether the engine took the step, not whether the reload after it worked.
bool PassageEditorModel::reloadAfterStep(bool stepped) {
  if (!stepped) return false;
  // A draft would go on showing the reference that was just taken back.
  endTitleEditing();
  load();
  return true;
}

}  // namespace qlm
