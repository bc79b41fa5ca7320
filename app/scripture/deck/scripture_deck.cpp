/*
 * Connects the scripture model to the dock: it builds the deck's views and turns keys, clicks and
 * buttons into calls on the model, the live editor or the host. view() lays the resting lists and
 * the reading view over each other, and isResting() chooses between them. Typed text reaches the
 * model through look(), and the arrow and Return handlers finish that lookup before they act.
 * Where the host has set an action for a commit or an add, it replaces the deck's own handling.
 * The tape is created along with the view and is reached afterwards through tape_.
 */
#include "app/scripture/deck/scripture_deck.h"

#include "app/kit/kit.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/preview/pane_views.h"
#include "app/scripture/deck/reading_tape.h"
#include "app/scripture/deck/scripture_tab_views.h"
#include "app/scripture/deck/translation_strip_view.h"
#include "models/live/live_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int partSpacing = 8;
constexpr int noticeInset = 12;

}  // namespace

ScriptureDeck::ScriptureDeck(ScriptureDeckModel& model, CompanionDockController& dock)
    : model_(model), dock_(dock) {
  model.queryRewritten.connect(this, [this](const QString& query) {
    // The search field belongs to the dock and not to this deck, so a rewritten query is mirrored
    // there only while this deck is in front.
    if (isInFront()) dock_.search.mirror(query);
  });
  model.previewVerseChanged.connect(this, [this](const ScriptureVerseRow& verse) {
    if (isInFront() && dock_.hostActions->verseDrivesPreview && dock_.onPreviewSelection)
      dock_.onPreviewSelection(Preview::Words{verse.reference(), verse.text});
  });
}

QWidget* ScriptureDeck::view() {
  const View strip = translationStrip(model_, [this](const QString& code) { pickTranslation(code); }, onManage);
  // A copy of isResting() rather than the value itself, so that the effect below can act between
  // the change and the swap of views.
  const State<bool> showsRest(false);
  const View body =
      overlay(restView().visible(showsRest), readingView().visible([=] { return !showsRest(); }));
  body.expand().effect([=, this] {
    // The snapshot must be taken before the state is set, while the old view is still showing.
    if (isResting() != showsRest()) fadeOutSnapshot(body);
    showsRest.set(isResting());
  });
  return column({.spacing = partSpacing, .align = Align::fill}, strip, body)
      .id("companion-dock-scripture-slot");
}

View ScriptureDeck::restView() {
  const LiveModel& live = dock_.live;
  // The source holds callbacks instead of values, so the lists are worked out when read. They
  // refer to the dock's live model, which has to outlive the view.
  return scriptureRestView(
      {.recent =
           [this, &live](const QDateTime& now) {
             // The captions hook is tested at each call, so it may be set after the view is made.
             return ScriptureRest::recent(live.state.recentScripture(), model_.shelf(), now,
                                          suggestions.captions ? suggestions.captions() : std::vector<QString>());
           },
       .playlist = [this] { return playlistRows(); },
       .playlistName = [&live] { return live.catalogue.currentPlaylistName(); },
       .words =
           [this](const QString& query) {
             const auto found = model_.restLookup(query);
             // A lookup can succeed without verses, hence the second test before front().
             return found && !found->verses.empty() ? found->verses.front().text : QString();
           },
       .pick = [this](const ScriptureRest::Row& row) { dock_.search.setQuery(row.query); },
       .add = [this](const ScriptureRest::Row& row) { addRestRow(row); }});
}

View ScriptureDeck::readingView() {
  const auto caption = [this] { return this->caption(); };
  const auto placeholder = [this] {
    // A caption takes precedence, and the model's placeholder is asked for only when there is
    // none.
    return this->caption().isEmpty() ? model_.placeholder() : ScriptureDeckPlaceholder();
  };
  // Pressing a row disarms the suggestions, so that the next Return goes to the verses. The header
  // reads the top row through tape_, which is filled in here.
  const auto tape =
      make<ReadingTape>(model_, ReadingTape::Commits{.verse = [this](int index) { commitVerse(index); },
                                                     .hit = [this](const auto& hit) { commitHit(hit); },
                                                     .pressed = [this] { disarmSuggestions(); }})
          .visible([this] { return model_.search->showsHits() || !model_.tape().isEmpty(); })
          .id("scripture-deck-tape")
          .store(tape_);
  return column({.spacing = partSpacing, .align = Align::fill},
                text(caption, tokens::textBody, tokens::textSecondary)
                    .help(caption)
                    .visible([caption] { return !caption().isEmpty(); })
                    .id("scripture-deck-caption"),
                switchOn(placeholder, [this](const auto& shown) { return placeholderView(shown); }),
                readingHeader(), tape)
      .expand();
}

View ScriptureDeck::placeholderView(const ScriptureDeckPlaceholder& placeholder) {
  if (const auto* empty = std::get_if<ScriptureEmptyState>(&placeholder)) {
    return paneNotice({.title = empty->title, .text = empty->text})
        .margin({noticeInset, 0})
        .id("scripture-deck-notice");
  }
  if (const auto* missing = std::get_if<ScriptureBookMissing>(&placeholder)) {
    return scriptureBookMissingView(*missing, [this](const QString& code) { pickTranslation(code); })
        .margin({noticeInset, 0});
  }
  // Any other kind of placeholder gets no view.
  return nullptr;
}

View ScriptureDeck::readingHeader() {
  // Without a known top row the title is that of row 0.
  const auto title = [this] { return tape_ ? model_.headerTitle(tape_->topRow->value_or(0)) : QString(); };
  // The button's title and state are read even when there is no button to offer. The default state
  // serves then, while the visibility test hides it.
  const auto state = [this] { return addButtonState().value_or(ScriptureAddButton::State{}); };
  return row({.spacing = partSpacing},
             text(title, tokens::textName, tokens::textPrimary, Weight::semibold)
                 .id("scripture-deck-reading-title"),
             spacer(),
             scriptureHeaderButton([state] { return state().title; }, [state] { return state().isPrimary; },
                                   [this] { pressAdd(); })
                 .enabled([state] { return state().isEnabled; })
                 .visible([this] { return addButtonState().has_value(); })
                 .id("scripture-add-button"))
      .height(scriptureButtonHeight)
      .visible([this] { return !model_.search->showsHits() && !model_.tape().isEmpty(); })
      .id("scripture-deck-reading-header");
}

bool ScriptureDeck::isInFront() const { return dock_.deck() == DockDeck::scripture; }

bool ScriptureDeck::isResting() const {
  // With neither recent readings nor playlist readings the resting lists would be blank, so the
  // reading view and its placeholder show instead. One entry in either list is enough to rest.
  return model_.atRest() &&
         !(dock_.live.state.recentScripture->empty() && dock_.membership->scriptureItems.empty());
}

std::vector<ScriptureRest::Row> ScriptureDeck::playlistRows() const {
  const LiveModel& live = dock_.live;
  return ScriptureRest::playlist(dock_.membership->scriptureItems,
                                 ScriptureRest::onScreenItem(live.state.onAir(), live.playlist.playlistId()),
                                 model_.shelf());
}

// A notice from the model hides the search caption.
QString ScriptureDeck::caption() const { return model_.notice->value_or(model_.search->caption()); }

std::optional<ScriptureAddButton::State> ScriptureDeck::addButtonState() const {
  using enum ScriptureAddButton::View;
  // A host that takes additions itself gets the editor's form of the button, and one that does not
  // gets the console's.
  return model_.addButtonState(dock_.hostActions->addSelection ? editor : console,
                               dock_.live.playlist.isOpen());
}

// Unlike setQuery(), this leaves an armed suggestion alone.
void ScriptureDeck::arrive(const QString& query) {
  model_.arrive();
  model_.look(query);
}

void ScriptureDeck::setQuery(const QString& query) {
  disarmSuggestions();
  model_.look(query);
}

bool ScriptureDeck::moveSelection(int by) {
  disarmSuggestions();
  // Completes the lookup of what was just typed, so the step starts from that verse. If it ended
  // in hits, the key is reported as not handled.
  model_.finishLookup();
  return !model_.search->showsHits() && model_.moveSelection(by);
}

// Return that follows the typing at once must take the typed verse, not the one from before.
bool ScriptureDeck::returnPressed() {
  // An armed suggestion comes first, then the host's own Return, and last the selection going
  // live. Only the last can report that nothing was done.
  if (suggestions.takeArmed && suggestions.takeArmed()) return true;
  model_.finishLookup();
  if (const Action hostReturn = dock_.hostActions->scriptureReturn) {
    hostReturn();
    return true;
  }
  return !model_.search->showsHits() && model_.takeSelectionLive();
}

// False when the hook is unset or nothing was armed.
bool ScriptureDeck::escapePressed() { return suggestions.dismissArmed && suggestions.dismissArmed(); }

void ScriptureDeck::disarmSuggestions() const {
  if (suggestions.disarm) suggestions.disarm();
}

void ScriptureDeck::pickTranslation(const QString& code) {
  if (code == model_.translation()) return;
  // Taken before the translation changes, so the old words fade out. tape_ is used without a test,
  // so view() must have run.
  fadeOutSnapshot(tape_);
  // Passes the verse at the top edge, or none while the tape is hidden.
  model_.setTranslation(code, tape_->isVisible() ? tape_->topRow() : std::nullopt);
}

void ScriptureDeck::pressAdd() {
  // Comes first because both ways of adding work from the selection.
  model_.selectOpenReading();
  if (const Action hostAdd = dock_.hostActions->addSelection) {
    hostAdd();
  } else if (!dock_.live.editor.addScriptures(model_.selectionRunRefs())) {
    // A refused addition keeps the selection, so the operator can press again.
    return;
  }
  model_.clearSelection();
}

void ScriptureDeck::addRestRow(const ScriptureRest::Row& row) {
  // A row that carries its target needs no lookup. Otherwise its query is resolved, and a row that
  // resolves to nothing is ignored.
  const auto found = row.target ? ScriptureLookup{*row.target} : model_.restLookup(row.query);
  if (!found) return;
  if (const auto hostCommit = dock_.hostActions->commitHit) return hostCommit(found->reference);
  dock_.live.editor.addScriptures({found->reference});
}

void ScriptureDeck::commitVerse(int index) {
  const Action hostCommit = dock_.hostActions->commitVerses;
  if (!hostCommit) {
    model_.takeLive(index);
    return;
  }
  // The host's action takes no index and works from the selection, so the row has to be in it.
  // With rows 3 to 6 selected, committing row 4 leaves all four selected, whereas row 9 replaces
  // them.
  if (!model_.selection().contains(index)) model_.clickVerse(index, VerseClick::plain);
  hostCommit();
}

void ScriptureDeck::commitHit(const pb::ScriptureRef& hit) {
  const DeckHostActions host = dock_.hostActions();
  // A host's hit action wins. A host with only a verse action gets nothing from a hit, and without
  // either the hit is fired by the model.
  if (host.commitHit) return host.commitHit(hit);
  if (!host.commitVerses) model_.fire(hit);
}

}  // namespace qlm
