/*
 * Carries one show's reads, edits, undo steps and playlist actions to the engine, and folds the
 * answers back into published state. `open` subscribes to events and then calls `reread`, which
 * loads the show and renders its words and style from it. `sendEdits`, `undoStep` and `redoStep`
 * end in the same reread, while `setTitle` and `setTheme` patch the held show instead. Two
 * counters keep this consistent: `revision_` lets `handle` pass over the echo of an edit made
 * here, and `answersAge_` marks answers kept elsewhere as stale.
 */
#include "models/show/editor/show_editor_model.h"

#include <cmath>

#include "models/chrome/toast_model.h"
#include "models/client/lost_events.h"
#include "models/editor/document_ref.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_preview_source.h"
#include "platform/strings.h"

namespace qlm {

const ShowBlockChoices ShowEditorModel::dimChoices{
    {"0", "None"}, {"0.15", "15%"}, {"0.3", "30%"}, {"0.5", "50%"}};

QString ShowEditorModel::hex(const pb::Rgba& colour) { return hexOf(colour); }

std::optional<pb::Rgba> ShowEditorModel::rgba(const QString& hex) { return rgbaFromHex(hex); }

QString ShowEditorModel::dimId(float level) {
  for (const ShowBlockChoice& choice : dimChoices) {
    bool ok = false;
    const float value = choice.id.toFloat(&ok);
    // An id that is not a number stands as -1, which no level from 0 up can match. A level of
    // 0.3004 gives "0.3", and 0.31 gives "custom".
    if (std::abs((ok ? value : -1.0F) - level) < 0.0005F) return choice.id;
  }
  return customDim;
}

QString ShowEditorModel::coalesceKey(std::uint64_t show, const QString& field) {
  return qformat("show:{}:{}", show, field);
}

ShowEditorModel::ShowEditorModel(CoreClient& core, std::uint64_t showId, WorkQueue* workQueue)
    : EditorPageDocument(core, EditorPageKind::show, showId), workQueue_(workQueue) {}

ShowEditorModel::~ShowEditorModel() {
  // The stage and the strip hold this editor, so they go first.
  strip_.reset();
  stage_.reset();
}

std::shared_ptr<ShowPreviewSource> ShowEditorModel::previewSource() {
  if (!previewSource_) previewSource_ = std::make_shared<ShowPreviewSource>(*this);
  return previewSource_;
}

void ShowEditorModel::setWordsCaretHost(ShowWordsCaretHost* host, const QObject* lifetime) {
  caretHost_ = host;
  caretHostLifetime_ = host ? lifetime : nullptr;
}

ShowWordsCaretHost* ShowEditorModel::wordsCaretHost() const {
  // The host is a plain pointer, so it is handed out only while its lifetime object exists; the
  // QPointer turns null when that object is destroyed. A host registered without a lifetime reads
  // as none.
  return caretHostLifetime_ ? caretHost_ : nullptr;
}

std::optional<int> ShowEditorModel::panelSlide() const {
  if (!wordsCaretHost() && currentSlide() >= 0) return currentSlide();
  return words.focusedWordsSlide();
}

bool ShowEditorModel::open() {
  // Subscribing comes before the read, so a change made in between still arrives as an event.
  // Opening again does not subscribe twice.
  if (!isStarted())
    events_ = core().subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  if (reread()) return true;
  // A failed read also ends the subscription, so `isStarted` answers false and `open` can be tried
  // again from the start.
  events_.disconnect();
  return false;
}

bool ShowEditorModel::load() {
  pb::GetShowRequest request;
  request.set_show(showId());
  auto answer = ask(std::move(request));
  if (!answer) return false;
  // The loaded flag, the age and the revision are set before `show` is replaced, so whatever
  // reacts to the new show finds them up to date.
  const bool wasLoaded = std::exchange(isLoaded_, true);
  ++answersAge_;
  noteRevision(answer->revision());
  show = answer->has_show() ? std::move(*answer->mutable_show()) : pb::Show();
  // The history is asked for on the first load only; after that `handle` follows it from events.
  if (!wasLoaded) refreshUndoState();
  if (partners.keep) partners.keep();
  if (partners.showRead) partners.showRead();
  return true;
}

bool ShowEditorModel::reread() {
  if (!load()) return false;
  words.renderWords();
  styles.readStyle();
  return true;
}

namespace {

bool changesDocument(const pb::Request& request) {
  return request.has_apply_edit() || request.has_undo() || request.has_redo();
}

}  // namespace

std::optional<pb::Response> ShowEditorModel::send(pb::Request request) {
  // The age grows before the request goes and whether or not it is accepted. A refused edit costs
  // a needless new read at most, while a late increase could let a stale answer pass as current.
  if (changesDocument(request)) ++answersAge_;
  auto answer = core().callFoldingRefusal(std::move(request), onRefusal);
  if (!answer) return std::nullopt;
  return std::move(*answer);
}

std::optional<pb::Response> ShowEditorModel::call(pb::Request request) {
  if (changesDocument(request)) ++answersAge_;
  try {
    return core().call(core().numbered(std::move(request)));
  } catch (const CoreError& error) {
    // Only a CoreError becomes an empty answer here; a refusal by the engine comes back inside the
    // response.
    if (onRefusal) onRefusal(CommandRefusal::transport(error));
    return std::nullopt;
  }
}

bool ShowEditorModel::sendEdits(const std::vector<pb::EditOp>& ops, const QString& label,
                                const std::optional<QString>& coalesce) {
  pb::ApplyEditRequest request;
  *request.mutable_document() = showRef();
  request.mutable_ops()->Add(ops.begin(), ops.end());
  request.set_label(utf8(label));
  // Without a key an empty one is sent.
  request.set_coalesce_key(utf8(coalesce.value_or(QString())));
  const auto answer = ask(std::move(request));
  if (!answer) return false;
  // Noted before the reread, so the event that echoes this edit is passed over even if the reread
  // fails. The answer is true either way, since the edit itself was accepted.
  noteRevision(answer->revision());
  reread();
  return true;
}

const pb::SlideBlocks* ShowEditorModel::slideBlocksAt(int slide) const {
  const auto& all = slideBlocks();
  // A current slide of -1 gives null like any other index out of range. The pointer is into the
  // published list, so it must not be kept across a read.
  return slide >= 0 && slide < std::ssize(all) ? &all[std::size_t(slide)] : nullptr;
}

const pb::Slide* ShowEditorModel::storedSlide(int slide) const {
  const auto& slides = show->slides();
  return slide >= 0 && slide < slides.size() ? &slides[slide] : nullptr;
}

void ShowEditorModel::handle(const pb::Event& event) {
  if (saysEventsWereLost(event)) {
    refreshUndoState();
    return;
  }
  if (event.has_output_topology_changed()) return changeLook(PreviewLookChange::outputs);
  if (event.has_library_changed()) {
    if (event.library_changed().kind() != pb::LibraryChanged::KIND_THEME) return;
    // The style is read before the signal goes out, so previews drawn in answer to it use the new
    // theme.
    styles.readStyle();
    return changeLook(PreviewLookChange::theme);
  }
  // Any theme's change counts, since its id is not compared with the show's own. For this show the
  // revision decides: with `revision_` at 8, an event at 8 is dropped and one at 9 rereads.
  if (event.has_document_changed()) {
    const auto& changed = event.document_changed();
    if (changed.has_theme()) {
      styles.readStyle();
      changeLook(PreviewLookChange::theme);
    } else if (changed.has_show() && changed.show() == showId() && changed.revision() > revision_) {
      // An equal revision is the echo of an edit made here.
      reread();
    }
    return;
  }
  followHistory(event);
  // For an event of another kind this is the default message, which names no show, so nothing
  // happens.
  if (const auto& save = event.save_state_changed(); save.has_show() && save.show() == showId())
    setSaveError(save.state(), qs(save.error()));
}

void ShowEditorModel::changeLook(PreviewLookChange change) {
  // Raised before the signal, so listeners that ask again do not reuse answers from the old look.
  ++answersAge_;
  lookChanged.emit(change);
}

bool ShowEditorModel::refreshUndoState() {
  if (!refreshHistory()) return false;
  // The answer carries no error text.
  setSaveError(saveState(), {});
  return true;
}

void ShowEditorModel::setSaveError(pb::SaveState state, const QString& error) {
  // An error is kept only for a failed save that came with text; every other state clears it.
  saveError = state == pb::SAVE_STATE_FAILED && !error.isEmpty() ? std::optional(error) : std::nullopt;
}

bool ShowEditorModel::setTitle(const QString& title) {
  if (!isLoaded_ || title == qs(show->title())) return false;
  pb::Value value;
  value.set_string_value(utf8(title));
  pb::EditOp op;
  op.mutable_set_property()->set_path("title");
  *op.mutable_set_property()->mutable_value() = std::move(value);
  pb::ApplyEditRequest request;
  *request.mutable_document() = showRef();
  *request.add_ops() = std::move(op);
  request.set_label(utf8(titleLabel));
  // Typing sends one edit after another under the same key, such as "show:42:title", so quick
  // changes merge into one undo step.
  request.set_coalesce_key(utf8(coalesceKey(showId(), "title")));
  const auto answer = ask(std::move(request));
  if (!answer) return false;
  noteRevision(answer->revision());
  // The effect of a title is known, so it is patched in place, and only once the engine has
  // accepted it. The words and the style are not read again.
  show.update([&](pb::Show& shown) { shown.set_title(utf8(title)); });
  return true;
}

bool ShowEditorModel::setTheme(std::uint64_t theme) {
  if (!isLoaded_ || theme == show->theme()) return false;
  pb::ApplyEditRequest request;
  *request.mutable_document() = showRef();
  auto& op = *request.add_ops()->mutable_set_theme();
  op.set_theme(theme);
  op.set_target(pb::EditOp::SetTheme::THEME_TARGET_DOCUMENT);
  request.set_label(utf8(theme != 0 ? changeThemeLabel : clearThemeLabel));
  const auto answer = ask(std::move(request));
  if (!answer) return false;
  noteRevision(answer->revision());
  show.update([&](pb::Show& shown) { shown.set_theme(theme); });
  // The style depends on the theme, so it must be read again although the show itself was only
  // patched.
  styles.readStyle();
  return true;
}

std::vector<pb::ListThemesResponse::ThemeSummary> ShowEditorModel::themeChoices() {
  auto answer = ask(pb::ListThemesRequest());
  // A failed request looks the same to the caller as having no themes.
  if (!answer) return {};
  return {answer->themes().begin(), answer->themes().end()};
}

bool ShowEditorModel::editTheme() { return isLoaded_ && openThemeEditor && openThemeEditor(show->theme()); }

bool ShowEditorModel::sendRetrySave() {
  pb::RetrySaveRequest request;
  *request.mutable_document() = showRef();
  const auto answer = ask(std::move(request));
  if (!answer) return false;
  observeSaveState(answer->save_state());
  setSaveError(answer->save_state(), {});
  return true;
}

void ShowEditorModel::retrySave() {
  saveBanner.update([](SaveFailureBanner& banner) { banner.retry(); });
  // If the request is refused, `sendRetrySave` returns before touching the save state, so the old
  // error is still there to be shown again below.
  sendRetrySave();
  // A refused retry still stands failed, and says so again with the error it had.
  if (saveState() == pb::SAVE_STATE_FAILED && !saveBanner->isShowing) {
    const QString error = saveError().value_or(QString());
    observeSaveState(pb::SAVE_STATE_FAILED, error);
    setSaveError(pb::SAVE_STATE_FAILED, error);
  }
}

bool ShowEditorModel::undoStep() {
  // The label checked next must belong to the newest step, so the history is read first. The step
  // that made the show is not undone from here.
  refreshUndoState();
  if (undoState->nextUndoLabel == newShowLabel) return false;
  pb::UndoRequest request;
  *request.mutable_document() = showRef();
  const auto answer = ask(std::move(request));
  if (!answer || !answer->undone()) return false;
  reread();
  return true;
}

bool ShowEditorModel::redoStep() {
  pb::RedoRequest request;
  *request.mutable_document() = showRef();
  const auto answer = ask(std::move(request));
  if (!answer || !answer->redone()) return false;
  reread();
  return true;
}

bool ShowEditorModel::undo() {
  // Falls through to the show's history when no stage has set the hook, or when no box is open for
  // typing.
  if (partners.undoInBox && partners.undoInBox(false)) return true;
  return undoStep();
}

bool ShowEditorModel::redo() {
  if (partners.undoInBox && partners.undoInBox(true)) return true;
  return redoStep();
}

QString ShowEditorModel::pageTitle() const {
  const QString title = qs(show->title()).trimmed();
  return title.isEmpty() ? titlePlaceholder : title;
}

std::optional<QString> ShowEditorModel::addToPlaylistRefusal() const {
  if (playlistTarget->playlist != 0) return std::nullopt;
  return "Choose a playlist first — there is nowhere to add this show to yet.";
}

bool ShowEditorModel::addToPlaylistHidden() const {
  return playlistTarget->playlist != 0 && playlistMembership->contains(pageMember());
}

QString ShowEditorModel::addedPlace(const QString& playlist) {
  const QString trimmed = playlist.trimmed();
  return trimmed.isEmpty() ? "this playlist" : trimmed;
}

QString ShowEditorModel::alreadyIn(const QString& playlist) {
  return "Already in " + addedPlace(playlist) + ".";
}

EditorPageAddState ShowEditorModel::pageAddState() const {
  if (auto refusal = addToPlaylistRefusal())
    return EditorPageAddState::add(addToPlaylistLabel, std::move(refusal));
  if (addToPlaylistHidden())
    return EditorPageAddState::add(addToPlaylistLabel, alreadyIn(playlistTarget->name));
  return EditorPageAddState::add(addToPlaylistLabel);
}

bool ShowEditorModel::addToPlaylist() {
  if (playlistTarget->playlist == 0 || addToPlaylistHidden() || !playlistWriter) return false;
  // Copied before the writer runs, so the toast and its Undo keep to the playlist that was added
  // to even if the target changes meanwhile.
  const PlaylistTarget target = playlistTarget();
  if (!playlistWriter(showId())) return false;
  // The show is already added by now, so a missing toast only means that no Undo is offered.
  if (!toast) return true;
  // The Undo takes back this add only, not whatever the playlist's newest step is by then.
  pb::GetUndoStateRequest history;
  *history.mutable_document() = playlistRef(target.playlist);
  const auto after = ask(std::move(history));
  // Read after the add, so the depth counts it: a playlist 4 steps deep now answers 5, and the
  // Undo asks for exactly that. If the history can't be read the depth is 0, which `undoAdd` turns
  // down.
  const std::uint32_t depth = after ? after->undo_depth() : 0;
  const QString label = after ? qs(after->next_undo_label()) : QString();
  // The toast may outlast the editor, so its Undo holds the editor weakly and does nothing once it
  // has gone.
  toast->show({.lead = addedLead,
               .name = addedPlace(target.name),
               .undo = [editor = QPointer(this), playlist = target.playlist, depth, label] {
                 if (editor) editor->undoAdd(playlist, depth, label);
               }});
  return true;
}

bool ShowEditorModel::undoAdd(std::uint64_t playlist, std::uint32_t depth, const QString& label) {
  // Without a depth to check against, undoing would take whatever step is newest.
  if (playlist == 0 || depth == 0) return false;
  pb::UndoRequest request;
  *request.mutable_document() = playlistRef(playlist);
  request.set_expect_depth(depth);
  request.set_expect_label(utf8(label));
  const auto answer = ask(std::move(request));
  // False both when the request failed and when the engine answered that nothing was undone.
  return answer && answer->undone();
}

}  // namespace qlm
