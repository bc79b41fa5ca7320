/*
 * Hands out one view model for each song by keeping only weak pointers, so that pages and windows
 * share it and their holders decide how long it lives. The path is always through acquire, which
 * makes, wires and starts the model; present wraps it for a page and open puts it in a window. The
 * refusal handler and playlistWriter are copied into the model there, so they must be set before a
 * song is first acquired.
 */
#include "app/song/song_editor_presenter.h"

#include "app/song/song_document_presenter.h"
#include "platform/main_queue.h"
#include "platform/strings.h"

namespace qlm {

std::shared_ptr<SongEditorViewModel> SongEditorPresenter::openModel(Id song) const {
  const auto found = models_.find(song);
  return found == models_.end() ? nullptr : found->second.lock();
}

std::shared_ptr<SongEditorViewModel> SongEditorPresenter::acquire(Id song) {
  if (auto shared = openModel(song)) return shared;
  // Entries of closed songs are swept out only here, when a new model is about to be added, which
  // keeps the map from growing with each song visited.
  std::erase_if(models_, [](const auto& entry) { return entry.second.expired(); });

  auto model = std::make_shared<SongEditorViewModel>(core_, song);
  models_[song] = model;
  model->onRefusal = onRefusal;
  model->playlistWriter = playlistWriter;
  // This one is looked up at the time of the call, so a handler set later still counts. A model
  // that outlives the presenter gets false.
  model->openThemeEditor = [weak = QPointer(this)](Id theme) {
    return weak && weak->openThemeEditor && weak->openThemeEditor(theme);
  };
  model->start();
  // Connecting after the start takes the title held at this point as the known one, so that only
  // later changes are reported as edits.
  connectModel(*model);
  // Taking the title out of the map makes it count once: a model made later for the same song
  // opens as an ordinary one.
  if (const auto owed = newSongOwed_.extract(song)) model->beginNewSong(owed.mapped());
  return model;
}

void SongEditorPresenter::connectModel(SongEditorViewModel& model) {
  playlistTarget.observe(&model, [&model](const PlaylistTarget& target) { model.playlistTarget = target; });
  playlistMembership.observe(&model, [&model](const ServiceMembership& held) { model.playlistMembership = held; });
  model.song.onChange(this, [this, id = model.songId(), known = model.song->title()](const pb::Song& song) mutable {
    // The exchange stores the new title whether or not anyone listens. With "Abide" known, a
    // change to the words alone compares "Abide" with itself and reports nothing.
    if (std::exchange(known, song.title()) != song.title() && onTitleEdited) onTitleEdited(id, qs(song.title()));
  });
}

EditorPageModel::Subject SongEditorPresenter::present(Id song, std::optional<int> arrangement) {
  auto model = acquire(song);
  if (!model->isLoaded()) return nullptr;
  if (arrangement) model->arrangements.selectArrangement(*arrangement);
  return std::make_shared<SongDocumentPresenter>(std::move(model));
}

SongEditorWindowController& SongEditorPresenter::open(Id song) {
  // If the window is already there, try_emplace keeps it, and the model acquired for the call is
  // the one the window holds.
  auto& controller = windows_.try_emplace(song, acquire(song)).first->second;
  controller.onClosed = [this, song] {
    postToMain(this, [this, song] {
      // It may have been opened again meanwhile.
      if (const auto found = windows_.find(song); found != windows_.end() && !found->second.window().isVisible())
        windows_.erase(found);
    });
  };
  controller.bringToFront();
  return controller;
}

SongEditorWindowController* SongEditorPresenter::keyController() {
  for (auto& [song, controller] : windows_) {
    if (controller.window().isActiveWindow()) return &controller;
  }
  return nullptr;
}

void SongEditorPresenter::beginNewSongOnOpen(Id song, const QString& title) {
  // A title given twice before the song is opened is replaced by the later one.
  if (const auto model = openModel(song)) return model->beginNewSong(title);
  newSongOwed_[song] = title;
}

void SongEditorPresenter::stop() {
  // The windows go first, because their destructors hide them and so commit unfinished typing
  // while the models still run. The models left to stop are those held elsewhere.
  windows_.clear();
  for (const auto& [song, held] : models_) {
    if (const auto model = held.lock()) model->stop();
  }
}

}  // namespace qlm
