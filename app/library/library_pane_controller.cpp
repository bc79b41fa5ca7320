/*
 * Runs the songs deck: it shows the library model's rows as cards, with a fold row before the
 * untitled songs, and passes clicks, keys and menu choices back to the model. Adding to the
 * playlist goes through the model's selection, so a song is selected before it is added. Published
 * state drives the view: setting the new-song prompt makes its field appear, and clearing it takes
 * the field away. The dock supplies the host's actions, the live state and the item menu.
 */
#include "app/library/library_pane_controller.h"

#include <QApplication>

#include "app/editor/page/held_keys.h"
#include "app/kit/kit.h"
#include "app/library/dock/companion_dock_controller.h"
#include "app/library/dock/sort_menu.h"
#include "app/library/library_cards.h"
#include "app/library/song_row_view.h"
#include "models/editor/document_ref.h"
#include "models/library/library_card_text.h"
#include "models/library/library_on_air.h"
#include "models/library/library_view_model.h"
#include "models/live/live_model.h"
#include "models/service/library_drag_item.h"

namespace qlm {
namespace {

using namespace ui;

// A song, or else the fold's own row.
using Entry = std::optional<LibraryRow>;

const QString newSongPlaceholder = "Song title";

std::vector<Entry> entriesOf(const LibraryViewModel& model) {
  std::vector<Entry> entries(model.rows->begin(), model.rows->end());
  // The fold goes right after the titled songs. With 3 titled songs and 5 rows, the list shows
  // songs 0 to 2, the fold, then songs 3 and 4. The model must therefore list titled songs first
  // and hold at least `titled` rows.
  if (model.layout->hasFold()) entries.insert(entries.begin() + model.layout->titled, std::nullopt);
  return entries;
}

LibraryCard::Fold foldOf(const LibraryViewModel& model) {
  return {model.layout->untitled, "song", model.layout->isOpen};
}

// Null unless the detail that the model holds belongs to this very song. Both `describe` and the
// painting ask here, so a row is tall exactly when there is a detail to paint in it.
const LibrarySongDetail* detailOf(const LibraryViewModel& model, const LibraryRow& song) {
  const auto& detail = model.selectedDetail();
  return detail && detail->song == song.song ? &*detail : nullptr;
}

// The row opens when its detail is there, not as soon as it is selected, so a selected song
// without one keeps the height of a plain card.
ItemInfo describe(const LibraryViewModel& model, const Entry& song) {
  if (!song) return foldOf(model).info();
  return {.id = "library-song-" + QString::number(song->song),
          .label = song->title,
          .value = song->cardLine(),
          .help = song->tooltip(),
          .height = detailOf(model, *song) ? SongRowView::openedRowHeight : LibraryCard::height,
          .isSelected = model.selectedSong() == song->song};
}

}  // namespace

LibraryPaneController::LibraryPaneController(LibraryViewModel& model, const CompanionDockController& dock)
    : model(model), dock_(dock) {
  // The host flag that makes the shows deck list slides decides here whether the model reads the
  // selected song's detail, and so whether rows can open.
  dock.hostActions.observe(
      this, [&model](const DeckHostActions& actions) { model.setReadsSelectedDetail(actions.listsShowSlides); });
  dock.live.state.onAir.observe(
      this, [this](const std::optional<pb::OnAir>& onAir) { songOnAir_ = LibraryOnAir::songTake(onAir); });
}

LibraryPaneController::~LibraryPaneController() = default;

QWidget* LibraryPaneController::view() {
  // The placeholder lies over the list rather than replacing it, so the list stays in place while
  // it has no rows to show.
  return column({.spacing = 6, .align = Align::fill}, newSongField(), overlay(songList(), placeholder()))
      .id("companion-dock-songs-slot");
}

QWidget* LibraryPaneController::songList() {
  const auto paint = [this](ItemPainter& card, const Entry& song) {
    if (!song) return foldOf(model).paint(card);
    // The add callback takes the song's id by value, because it runs on a later press, when the
    // entry painted here may be gone.
    SongRowView{.song = *song,
                .query = model.query(),
                .isInService = dock_.membership->containsSong(song->song),
                .onAirCaption = songOnAir_() && songOnAir_()->song == song->song
                                    ? std::optional(songOnAir_()->caption)
                                    : std::nullopt,
                .detail = detailOf(model, *song),
                .onAdd = [this, id = song->song] { addRow(id); }}
        .paint(card);
  };
  // `onSelect` reads the song without a test because the fold cannot be selected. The other
  // handlers that are given an entry can meet the fold, and check for it.
  return rowList<Entry>(
             {.rowHeight = LibraryCard::height}, [this] { return entriesOf(model); },
             std::bind_front(describe, std::cref(model)), paint)
      .onSelect([this](const Entry& song) { model.select(song->song); })
      .onItemClick([this](const Entry& song) { song ? model.pick(song->song) : model.toggleUntitled(); })
      .onActivate([this](const Entry& song) {
        if (!song) return;
        // The trigger acts on the model's selection, so the activated song has to be selected
        // first.
        model.select(song->song);
        model.triggerSelectedSong();
      })
      .itemMenu([this](const Entry& song) {
        return song ? dock_.itemMenu.items(TrashTarget::ofDocument(songRef(song->song)), song->title) : MenuItems();
      })
      .drags([](const std::vector<Entry>& songs) {
        // A drag carries the first entry alone; an empty value stands for a fold, which has
        // nothing to drag.
        return songs.front() ? std::any(LibraryDragItem::song(songs.front()->song)) : std::any();
      })
      .onReachEnd([this] { model.loadNextPage(); })
      .onKey([this](const QKeyEvent& key) {
        // Qt maps this modifier to Command on macOS by default. Other keys answer false, which
        // leaves them unhandled here.
        const bool adds = isKey(key, Qt::Key_Return, Qt::ControlModifier);
        if (adds) addSelectedSong();
        return adds;
      })
      .id("library-songs")
      .label("Library")
      .store(list_);
}

QWidget* LibraryPaneController::placeholder() {
  // Asked afresh on each use, so the caption, the action and the visibility of the link follow the
  // same current offer. The link hides when there is none, and the empty fallback covers a read in
  // that state.
  const auto offer = [this] { return model.placeholder->newSongTitle(); };
  return column({.spacing = 6, .padding = {10, 0}, .align = Align::center},
                text([this] { return model.placeholder->message(); }, tokens::textName, tokens::libraryText2)
                    .wrap(3)
                    .centered()
                    .id("library-placeholder"),
                button([=] { return LibraryCardText::newSongTitled(offer().value_or("")); },
                       [=, this] { model.createSong(offer().value_or("")); })
                    .look(looks::link)
                    .ink(tokens::textLink)
                    .id("library-new-song-link")
                    .visible([=] { return offer().has_value(); }))
      .visible([this] { return model.placeholder->kind != LibraryPlaceholder::Kind::rows; });
}

QWidget* LibraryPaneController::newSongField() {
  // The field exists while the prompt has a value. Its placeholder reads that same value, so a
  // refusal can change the wording without building the field again.
  return when([this] { return newSongPrompt_->has_value(); },
              [this] {
                return boundField(newSongTitle_)
                    .placeholder([this] { return newSongPrompt_->value_or(""); })
                    .onSubmit([this](const QString& title) { commitNewSong(title); })
                    .onCancel([this] { closeNewSongPrompt(); })
                    .id("library-new-song-title")
                    .autofocus()
                    .store(newSongField_);
              });
}

void LibraryPaneController::beginNewSong() {
  // With the prompt already open, autofocus will not run again, so the field is asked for the
  // keyboard directly. Setting the prompt below then puts the usual wording back after a refusal,
  // and what was typed stays.
  if (newSongPrompt_() && newSongField_) newSongField_->beginEditing();
  newSongPrompt_ = newSongPlaceholder;
}

// Ends in one of three ways: the song is made and the prompt closes, a title with text in it is
// refused and stays, or a blank title is cleared and the placeholder says why.
void LibraryPaneController::commitNewSong(const QString& title) {
  if (model.createSong(title)) {
    // The new song's page takes the keyboard a little later; what is typed meanwhile is its words.
    holdKeys();
    return closeNewSongPrompt();
  }
  QApplication::beep();
  // A title that the engine refused stays for another try; the status strip says why.
  if (!LibraryCardText::isBlank(title)) return;
  // A title of spaces would hide the placeholder, so the field is emptied before the refusal is
  // put there.
  newSongTitle_ = {};
  newSongPrompt_ = LibraryViewModel::emptyTitleRefusal;
}

void LibraryPaneController::closeNewSongPrompt() {
  // Focus goes to the list while the field still exists, since clearing the prompt removes it. If
  // the field is not being edited, the focus is elsewhere and is left alone.
  if (newSongField_ && newSongField_->isEditing()) list_->setFocus();
  newSongTitle_ = {};
  newSongPrompt_ = {};
}

void LibraryPaneController::addRow(std::uint64_t song) {
  // A song that the model has no row for is ignored, so the earlier selection is neither changed
  // nor added by mistake.
  if (!model.row(song)) return;
  model.select(song);
  addSelectedSong();
}

void LibraryPaneController::addSelectedSong() {
  model.addSelectedSong(dock_.live.playlist.playlistId(), ServiceDropPosition::end());
}

void LibraryPaneController::arrive(const QString& query) {
  // Coming back with the same text leaves the model as it was, instead of setting an equal query
  // again.
  if (query != model.query()) setQuery(query);
}

void LibraryPaneController::setQuery(const QString& query) { model.setQuery(query); }

// Answers true whether or not the selection could move, so the key counts as handled by this deck.
bool LibraryPaneController::moveSelection(int by) {
  model.moveSelection(by);
  return true;
}

bool LibraryPaneController::returnPressed() {
  model.triggerSelectedSong();
  return true;
}

MenuItems LibraryPaneController::sortMenu() {
  using Request = pb::ListSongsRequest;
  return sortMenuOf<Request::SongSort>(model, {{"Title", Request::SONG_SORT_TITLE},
                                               {"Recently edited", Request::SONG_SORT_RECENTLY_EDITED},
                                               {"Recently used", Request::SONG_SORT_RECENTLY_USED}});
}

Action LibraryPaneController::newItem() {
  return [this] { beginNewSong(); };
}

}  // namespace qlm
