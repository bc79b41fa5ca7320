// Which surface the editor column shows, and the lists on it. What the surfaces do is in start_acts.cpp.
#include "models/editor/surface/editor_surface_model.h"

#include "models/editor/surface/playlist_needs.h"
#include "models/live/live_model.h"
#include "models/media/editor/media_editor_model.h"

namespace qlm {

namespace {

bool isPlaceholder(const ServiceItem& item) { return item && item->kind == pb::ITEM_KIND_PLACEHOLDER; }

std::optional<std::uint64_t> mediaOf(const ServiceItem& item) { return item ? item->mediaId : std::nullopt; }

}  // namespace

EditorSurfaceModel::EditorSurfaceModel(CoreClient& core, LiveModel& live, Scheduler& clock)
    : ask(core),
      core_(core),
      live_(live),
      clock_(clock),
      media_(std::make_unique<MediaEditorModel>(core, live)),
      retry_(clock) {
  live.playlist.items.onChange(this, [this] {
    recompute();
    // The column is out of sight in the live mode, and is refreshed on the way back.
    if (!isInLiveMode()) refresh();
  });
}

EditorSurfaceModel::~EditorSurfaceModel() = default;

PlaylistTarget EditorSurfaceModel::playlistTarget() const {
  return {live_.playlist.playlistId(), live_.catalogue.currentPlaylistName()};
}

std::optional<int> EditorSurfaceModel::mediaRow() const {
  return pickedMedia_ ? std::optional(pickedMedia_->row) : std::nullopt;
}

void EditorSurfaceModel::note(EditorSurface editor, bool isShown) {
  if (isShown) {
    editor_ = editor;
    dropPicks();
  } else if (editor_ == editor) {
    editor_ = EditorSurface::empty;
  }
  recompute();
}

void EditorSurfaceModel::dropPicks() {
  pickedRow_.reset();
  pickedMedia_.reset();
  libraryMedia_.reset();
}

bool EditorSurfaceModel::pickPlaceholder(int row) {
  if (!isPlaceholder(live_.playlist.item(row))) return false;
  dropPicks();
  pickedRow_ = row;
  recompute();
  return true;
}

bool EditorSurfaceModel::pickMedia(int row) {
  const auto media = mediaOf(live_.playlist.item(row));
  if (!media) return false;
  dropPicks();
  pickedMedia_ = {row, *media};
  recompute();
  return true;
}

bool EditorSurfaceModel::showLibraryMedia(Id media) {
  if (media == 0 || !media_->showLibrary(media)) return false;
  dropPicks();
  libraryMedia_ = media;
  recompute();
  return true;
}

void EditorSurfaceModel::clearPick() {
  dropPicks();
  recompute();
}

void EditorSurfaceModel::followPickedMedia() {
  const ServiceItem item = live_.playlist.item(pickedMedia_->row);
  const auto& write = live_.selection.pendingWrite();
  if (mediaOf(item) == pickedMedia_->id) {
    media_->show(*item, pickedMedia_->row);
  } else if (!write || write->row != pickedMedia_->row) {
    // Otherwise the row is about to show the file that has just replaced its own.
    pickedMedia_.reset();
  }
}

void EditorSurfaceModel::recompute() {
  const ServiceItem placeholder = pickedRow_ ? live_.playlist.item(*pickedRow_) : nullptr;
  if (!isPlaceholder(placeholder)) pickedRow_.reset();
  if (pickedMedia_) followPickedMedia();

  EditorSurface next = editor_;
  if (pickedRow_) next = EditorSurface::placeholder;
  if (pickedMedia_ || libraryMedia_) next = EditorSurface::media;
  if (next != EditorSurface::media && media_->mediaId()) media_->clear();
  if (next != EditorSurface::empty) ask.reset();

  const bool hintChanged = placeholderHint.set(pickedRow_ ? placeholder->hint.value_or("") : "");
  if (surface.set(next) || hintChanged) refresh();
}

void EditorSurfaceModel::readLists() {
  // The column is out of sight in the live mode. Its lists are read there once, so that the editor
  // opens with them; after that the switch back reads what changed meanwhile.
  if (isInLiveMode() && hasReadLists_) return;
  hasReadLists_ = true;
  const auto ticket = reads_.next();
  const ServiceItems& items = live_.playlist.items();
  if (surface() == EditorSurface::empty) {
    queue_.run(
        this, ticket, [&core = core_, items] { return readNeeds(core, items); },
        [this](std::vector<PlaylistNeed> found) { needs = std::move(found); });
    queue_.run(
        this, ticket,
        [&core = core_, size = cardSize_, now = clock_.wallNow()] {
          return RecentDocuments::read(core, size, now);
        },
        [this](std::vector<RecentRow> rows) { recentRows = std::move(rows); });
  } else if (surface() == EditorSurface::placeholder) {
    queue_.run(
        this, ticket, [&core = core_, items] { return readCandidates(core, items); },
        [this](std::optional<std::vector<PlaceholderCandidate>> songs) {
          if (songs) {
            candidates = std::move(*songs);
          } else {
            // The chooser keeps what it shows, and asks again.
            retry_.start(retryAfter, [this] { refresh(); });
          }
        });
  }
}

void EditorSurfaceModel::setCardSize(QSize size) {
  if (std::exchange(cardSize_, size) != size) refresh();
}

void EditorSurfaceModel::mediaCatalogueChanged() {
  media_->forgetCatalogue();
  if (libraryMedia_ && !media_->showLibrary(*libraryMedia_)) libraryMedia_.reset();
  recompute();
  if (surface() == EditorSurface::empty) refresh();
}

bool EditorSurfaceModel::removeMediaFromPlaylist() {
  const auto media = media_->mediaId();
  if (!media || !live_.editor.removeFromPlaylist({PlaylistMember::Kind::media, *media}, mediaRow()))
    return false;
  if (libraryMedia_ != media) showLibraryMedia(*media);
  return true;
}

bool EditorSurfaceModel::replaceMediaFile() {
  if (!pickedMedia_ || !media_->offersReplaceFile() || !replaceFilePicker) return false;
  replaceFilePicker([this, asked = *pickedMedia_](const MediaFilePicking& picked) {
    // The playlist may have changed while the dialog was open.
    if (pickedMedia_ != asked) return;
    const auto media = live_.imports.importReplacementMedia(picked);
    if (media && media_->replaceFile(*media)) pickedMedia_ = {asked.row, *media};
  });
  return true;
}

}  // namespace qlm
