// Keeps the output column's value current, keeps its pictures and clocks moving while it is on
// screen, and carries out its clicks. The application owns it; main thread only.
#pragma once

#include <QImage>

#include "models/outputs/column/lobby_menu.h"
#include "models/outputs/column/output_column_model.h"
#include "models/outputs/displays/live_mirror.h"

namespace qlm {

class ConsoleTimersModel;
class OutputSettingsModel;

class OutputColumnController final : public QObject {
 public:
  static constexpr Seconds transportInterval{0.25};
  static constexpr std::array panicCommands{QlmCommand::blank, QlmCommand::logo, QlmCommand::freeze};

  // Space if that advances, or else the first key that does.
  [[nodiscard]] static QString advanceChord();

  OutputColumnController(OutputSettingsModel& outputSettings, LiveModel& live, ConsoleTimersModel& timers,
                         LiveMirrorSource& mirrorSource, Scheduler& scheduler = mainScheduler());

  OutputSettingsModel& outputSettings;
  LiveModel& live;
  Published<OutputColumnModel> model;

  // Runs a command exactly as its key would.
  std::function<void(QlmCommand)> perform = [](QlmCommand) {};
  std::function<void()> onOpenOutputs = [] {};
  std::function<void(std::uint64_t media)> onLocateMedia = [](std::uint64_t) {};

  // From the view: nothing ticks or is drawn for a column that is not on screen.
  void setShown(bool shown);
  void setPictureWidth(double pixels) { pictureWidth_ = pixels; }

  // Reading any of these subscribes like reading a `Published`.
  // The watched output's mirror while that moves, or else its latest still; null without either.
  [[nodiscard]] QImage picture() const;
  [[nodiscard]] bool mirrorIsLive() const { return mirrorIsLive_(); }
  // The output that `picture` shows.
  [[nodiscard]] std::optional<std::uint64_t> watchedId() const;
  [[nodiscard]] std::optional<TransportReadout> transportReadout() const;
  [[nodiscard]] std::optional<CountdownFace> countdownFace() const;
  [[nodiscard]] bool isHeld(QlmCommand panicCommand) const;
  [[nodiscard]] std::vector<LobbyMenuEntry> lobbyEntries() const;

  void watchOutput(std::uint64_t output) { watching_ = output; }
  void clearLayer(pb::LayerKind layer) const;
  void clearStageMessage() const;
  void fix(const NeedsHandRow& row) const;
  void pick(const LobbyMenuEntry& entry) const;

  // These do nothing without a transport.
  void pressTransport(const TransportPress& press) const;
  void pressPlayPauseKey(PlayPauseKey key) const;
  void scrubTransport(double fraction) const;
  void toggleSound() const;
  void clearVideo() const;

  // Nor these without a countdown.
  void toggleCountdown() const;
  void addMinute() const;

 private:
  struct MirrorReading {
    std::uint64_t output = 0;
    std::uint64_t framesShown = 0;
  };

  [[nodiscard]] OutputColumnModel compose() const;
  void syncTransportTimer();
  void tickMirror();
  void requestFrames();

  ConsoleTimersModel& timers_;
  LiveMirrorSource& mirrorSource_;
  const Scheduler& clock_;
  Published<std::optional<std::uint64_t>> watching_;
  // Apart from `model`, so that the picture is not drawn again at every change of the column's words.
  Published<std::optional<std::uint64_t>> watched_;
  Published<bool> mirrorIsLive_;
  std::optional<MirrorReading> mirrorReading_;
  double pictureWidth_ = 0;
  Changes transportTicks_;
  Timer liveFrameTimer_;
  Timer transportTimer_;
};

}  // namespace qlm
