// The silent preview of the video that the stage offers (a selected video box, or the slide's video
// background): its player, the surface that shows its frames over the video's place on the stage,
// and the small bar with play, scrub and time. Until the operator first plays or scrubs it, the stage
// shows the engine's still picture. Main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

#include "app/kit/view/view.h"
#include "models/media/quiet_player_model.h"
#include "models/show/stage/stage_values.h"

namespace qlm {

class ShowCanvasVideoPlayer final : public QObject {
 public:
  QuietPlayerModel model;
  // The operator has played or scrubbed the video loaded.
  Published<bool> started;
  Published<ui::Fit> fit{ui::Fit::cover};

  [[nodiscard]] bool hasVideo() const { return model.video().has_value(); }
  // None unloads. The same element showing the same clip stays as it is; the resolver is asked only
  // for another one.
  void load(const std::optional<ShowCanvasVideo>& video, const std::function<std::optional<QuietVideo>()>& clip);
  // Space and the play button.
  void togglePlay();
  // The bar's track: pauses, then moves the playhead.
  void scrub(double fraction);

 private:
  struct Loaded {
    ShowStageTarget target;
    std::uint64_t media = 0;
    bool operator==(const Loaded&) const = default;
  };
  std::optional<Loaded> loaded_;
};

// The video's frames, shown once the operator has started it.
ui::View showCanvasVideoSurface(ShowCanvasVideoPlayer& player);
ui::View showCanvasVideoBar(ShowCanvasVideoPlayer& player);
// The bar, 26 high, kept 6 points inside the video's rectangle and inside the bounds.
[[nodiscard]] QRectF showVideoBarFrame(const QRectF& video, const QRectF& bounds);

}  // namespace qlm
