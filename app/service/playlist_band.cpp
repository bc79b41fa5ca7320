/*
 * Shows the open playlist in a strip as a button, and swaps in a text field of the same height
 * while it is renamed; isRenaming_ decides which of the two is visible. The button opens a popover
 * whose picks and menu acts come back to this object and go on to the live model's catalogue.
 * view() has to run before the other methods, because it fills the strip, button and field
 * pointers that they use. Acts that make or copy a playlist end in openAndName, which opens the
 * result and starts naming it.
 */
#include "app/service/playlist_band.h"

#include "app/kit/kit.h"
#include "app/service/playlist_switcher.h"
#include "models/live/live_model.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;

// Used for the strip's padding and again for the switcher's width, so that the popover matches the
// button: a strip 300 wide gives 300 - 2 * 16 = 268.
constexpr int sideInset = 16;
constexpr int controlHeight = 24;
const QString noPlaylistBandName = "Choose a playlist";

QColor borderOf(ActHighlight highlight) {
  switch (highlight) {
    case ActHighlight::hover: return tokens::accentGreen;
    case ActHighlight::armed: return withAlpha(tokens::accentAmber, 0.85);
    case ActHighlight::none: break;
  }
  return tokens::borderSubtle;
}

}  // namespace

View PlaylistBand::view(QWidget* accessories) {
  return row({.spacing = 6, .padding = {sideInset, 0}}, titleButton(), nameField(), accessories)
      .height(height)
      .store(strip_);
}

View PlaylistBand::titleButton() {
  const auto name = [this] {
    const QString current = live_.catalogue.currentPlaylistName();
    return current.isEmpty() ? noPlaylistBandName : current;
  };
  // A playlist with no service date yields an empty string, so the label simply shows nothing.
  const auto date = [this] {
    return PlaylistSwitcher::serviceDateText(live_.catalogue.currentPlaylistServiceDate()).value_or(QString());
  };
  // Both must hold: the open playlist is the live one, and the service is on the wall.
  const auto isOnAir = [this] { return live_.playlist.isLive() && live_.state.isServiceOnWall(); };

  return pressable(row({.spacing = 7}, text(name, 11.5, tokens::textSecondary, Weight::semibold),
                       text("● ON AIR", 11, tokens::accentRedText, Weight::semibold).rigid().visible(isOnAir),
                       text(date, 11, tokens::textTertiary).rigid(), spacer(), icon("menu-down", 9)),
                   [this] { openSwitcher(); })
      .look(looks::standard)
      .height(controlHeight)
      .ink(tokens::textTertiary)
      .hoverInk(tokens::textSecondary)
      .border([this] { return borderOf(actHighlight()); },
              [this] { return actHighlight() == ActHighlight::none ? 1.0 : 1.5; })
      .visible([this] { return !isRenaming_(); })
      .id("service-list-band")
      .label(name)
      .store(button_);
}

View PlaylistBand::nameField() {
  return textField([this] { return live_.catalogue.currentPlaylistName(); })
      .placeholder("Playlist name")
      .onCommit([this](const QString& typed) {
        // The commit can arrive after another playlist has been opened, and renamePlaylist takes
        // no id. If naming began on 7 and 8 is open now, the typed text is dropped.
        if (renamingPlaylist_ == live_.playlist.playlistId()) live_.catalogue.renamePlaylist(typed);
      })
      .onCancel([this] { isRenaming_ = false; })
      .onEditing([this](bool isEditing) {
        // However editing ends, the flag falls and the button comes back in the field's place.
        if (!isEditing) isRenaming_ = false;
      })
      .height(controlHeight)
      .visible(isRenaming_)
      .id("service-list-rename")
      .store(field_);
}

// Builds the menu groups afresh for each opening. The enabled flags and help texts are values read
// at that moment, while the run actions read the model when they are chosen.
std::vector<MenuItems> PlaylistBand::acts() {
  const bool isOpen = live_.playlist.isOpen();
  std::vector<MenuItems> acts{{{.title = "New",
            .run = [this] { newPlaylist(); },
            .id = "playlist-new",
            .help = PlaylistSwitcher::newPlaylistText,
            .shortcut = worded("⌥⌘N"),
            .icon = "add"},
           {.title = "Duplicate",
            .run = [this] { openAndName(live_.catalogue.duplicatePlaylist()); },
            .id = "playlist-duplicate",
            .isEnabled = isOpen,
            .help = "Duplicate playlist"}},
          {{.title = "Rename…",
            .run = [this] { beginRenaming(); },
            .id = "playlist-rename",
            .isEnabled = isOpen,
            .help = "Rename playlist"},
           {.title = "Delete…",
            .run = [this] { confirmDeletion(); },
            .id = "playlist-delete",
            .isEnabled = live_.catalogue.canDeletePlaylist(),
            .help = live_.playlist.isLive() ? PlaylistCatalogue::deletePlaylistTooltip : "Delete playlist"}}};
  // An empty std::function would throw when called, so the item exists only if an exporter was
  // set. It joins the first group, after New and Duplicate.
  if (onExportPlaylist) {
    acts.front().push_back({.title = "Export…",
                            .run = [this] {
                              onExportPlaylist(live_.playlist.playlistId(), live_.catalogue.currentPlaylistName());
                            },
                            .id = "playlist-export",
                            .isEnabled = isOpen,
                            .help = "Export playlist as a collection"});
  }
  return acts;
}

// The pointer turns null once the popover is destroyed, so it is tested before the popover is
// asked.
bool PlaylistBand::isSwitcherOpen() const { return switcher_ && switcher_->isOpen(); }

bool PlaylistBand::openSwitcher() {
  if (!strip_ || !strip_->isVisible()) return false;
  // An open switcher counts as success, and no second popover is laid over it.
  if (isSwitcherOpen()) return true;
  field_->endEditing();
  // Ending the edit clears isRenaming_, and the flush lets the button's visibility follow before
  // the popover is anchored to it.
  flushWatches();

  const auto content = [this](Action close) -> QWidget* {
    return playlistSwitcher(live_.catalogue, {.width = strip_->width() - 2 * sideInset,
                                              .acts = acts(),
                                              .onPicked = [this](std::uint64_t playlist) { open(playlist); },
                                              .close = std::move(close)});
  };
  switcher_ = openPopover(button_, content, {.id = "playlist-switcher"});
  button_->holdOpen(switcher_);
  return true;
}

void PlaylistBand::newPlaylist() {
  // The switcher has to go first, since the new playlist is named in the strip itself.
  if (isSwitcherOpen()) switcher_->dismiss();
  openAndName(live_.catalogue.createPlaylist());
}

// A name that is being typed is committed to its own playlist first.
void PlaylistBand::open(std::uint64_t playlist) {
  // The order matters: once openPlaylist has changed the current id, the check in onCommit would
  // reject the typed name and it would be lost.
  field_->endEditing();
  live_.catalogue.openPlaylist(playlist);
}

// Takes the id that creating or duplicating returned; an empty one means there is nothing to open,
// and the current playlist stays.
void PlaylistBand::openAndName(std::optional<std::uint64_t> playlist) {
  if (!playlist) return;
  live_.catalogue.reloadPlaylists();
  open(*playlist);
  // Naming starts only if the requested playlist really became the open one. If 12 was asked for
  // and 9 is still open, the field stays shut, so 9 isn't renamed by mistake.
  if (live_.playlist.playlistId() == playlist) beginRenaming();
}

void PlaylistBand::beginRenaming() {
  // Noted before editing begins, because onCommit compares this id with the playlist open at that
  // time.
  renamingPlaylist_ = live_.playlist.playlistId();
  isRenaming_ = true;
  // The field is hidden until isRenaming_ takes effect, so the change is applied before it is told
  // to start editing.
  flushWatches();
  field_->beginEditing(true);
}

// Asks first and deletes only from the callback. The id is captured when the question is put, so
// that the answer stays tied to the playlist named in it.
void PlaylistBand::confirmDeletion() {
  confirm(strip_,
          {.title = PlaylistCatalogue::deletePlaylistConfirmQuestion(live_.catalogue.currentPlaylistName()),
           .message = PlaylistCatalogue::deletePlaylistConfirmDetail,
           .confirmTitle = PlaylistCatalogue::deletePlaylistConfirmAccept,
           .cancelTitle = PlaylistCatalogue::deletePlaylistConfirmDecline,
           .isDestructive = true},
          [this, asked = live_.playlist.playlistId()] {
            // deletePlaylist takes no id and acts on whatever is open. If the question was about 4
            // and 5 is open by the time of the answer, nothing is deleted.
            if (live_.playlist.playlistId() == asked) live_.catalogue.deletePlaylist();
          });
}

}  // namespace qlm
