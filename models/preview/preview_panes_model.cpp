#include "models/preview/preview_panes_model.h"

#include <utility>

#include "models/live/live_model.h"

namespace qlm {

PreviewPanesModel::PreviewPanesModel(CoreClient& core, const LiveModel& live, Scheduler& scheduler)
    : livePane(core, PreviewPaneRole::live, scheduler),
      previewPane(core, PreviewPaneRole::preview, scheduler),
      live_(live) {}

void PreviewPanesModel::start() {
  if (following_) return;
  following_ = std::make_unique<QObject>();
  asksAtWallChange_ = previewPane.askCount();
  live_.state.liveStateCount.onChange(following_.get(),
                                      [this] { asksAtWallChange_ = previewPane.askCount(); });
  live_.stateApplied.connect(following_.get(), [this] { refresh(); });
  // Opening another playlist raises no event, and may take the selected slide away.
  live_.playlist.resolved.connect(following_.get(), [this] { refresh(); });
  live_.documentsChanged.connect(following_.get(), [this] { previewPane.redraw(); });
  live_.themesChanged.connect(following_.get(), [this] { previewPane.redraw(); });
  refresh();
}

void PreviewPanesModel::select(PreviewSelection selection) {
  selection_ = std::move(selection);
  selected.emit(selection_);
  showSelection();
}

void PreviewPanesModel::refresh() {
  const LiveState& state = live_.state;
  livePane.show(state.current(), live_.playlist.liveItems(), state.livePlaylistId());

  const bool wallChanged = std::exchange(seenLiveState_, state.liveStateCount()) != state.liveStateCount();
  showSelection();
  // The preview lies over the wall's background, which may be another now. A picture asked for since
  // the wall changed, such as the selection's that moved with the cue, already lies over the new one.
  if (wallChanged && previewPane.askCount() == asksAtWallChange_) previewPane.redraw();
}

void PreviewPanesModel::showSelection() {
  std::visit(
      [this]<class Pick>(const Pick& pick) {
        if constexpr (std::same_as<Pick, Preview::NextSlide>) {
          previewPane.show(live_.state.nextSlidePosition(), live_.playlist.liveItems(),
                           live_.state.livePlaylistId());
        } else if constexpr (std::same_as<Pick, Preview::PlaylistSlide>) {
          previewPane.show(pick.position, itemsOf(pick.playlist), pick.playlist);
        } else {
          previewPane.show(pick);
        }
      },
      selection_);
}

ServiceItems PreviewPanesModel::itemsOf(std::uint64_t playlist) const {
  if (playlist == 0) return {};
  if (playlist == live_.state.livePlaylistId()) return live_.playlist.liveItems();
  return playlist == live_.playlist.playlistId() ? live_.playlist.items() : ServiceItems();
}

}  // namespace qlm
