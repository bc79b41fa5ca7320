// The title bar's one act button, whose act follows the state of the wall. Plain values, but for
// WallActArm, which belongs to the button and the main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

enum class WallState : std::uint8_t { noScreens, dark, logo, live, blank, frozen };

// "LIVE", "BLACK"…
[[nodiscard]] QString word(WallState state);
// Live, even if held behind a blank or a freeze.
[[nodiscard]] bool carriesService(WallState state);

enum class WallAct : std::uint8_t {
  setUpOutputs,
  showLogo,
  goLive,
  hideLogo,
  goDark,
  switchPlaylist,
  releaseBlank,
  releaseFreeze,
};

// `browsed` is the open playlist and `live` the live one; zero is none.
[[nodiscard]] WallAct wallActFor(WallState state, std::uint64_t browsed, std::uint64_t live);
[[nodiscard]] QString label(WallAct act);
[[nodiscard]] QString armedLabel(WallAct act);
[[nodiscard]] QString uiElement(WallAct act);
[[nodiscard]] bool needsArm(WallAct act);
[[nodiscard]] bool targetsBrowsedPlaylist(WallAct act);
[[nodiscard]] QString tooltip(WallAct act, const QString& browsedName, const QString& liveName);
// The button is as wide as the widest of these.
[[nodiscard]] QStringList everyWallActLabel();

// Names the open playlist beside the button.
struct WallActBand {
  QString name;
  bool isOnAir = false;

  [[nodiscard]] static std::optional<WallActBand> band(std::uint64_t browsed, std::uint64_t onAir,
                                                       const QString& name, WallState state);
  [[nodiscard]] std::optional<QString> tag() const;
  bool operator==(const WallActBand&) const = default;
};

// An act that takes the service off the wall must be pressed twice, for the same playlist.
class WallActArm {
 public:
  static constexpr Seconds window{3.0};

  struct Armed {
    WallAct act{};
    std::uint64_t target = 0;
    std::uint64_t atNs = 0;

    bool operator==(const Armed&) const = default;
  };

  explicit WallActArm(Scheduler& scheduler = mainScheduler()) : clock_(scheduler), expiry_(scheduler) {}

  // Clears itself when the window has passed.
  Published<std::optional<Armed>> armed;

  // Answers the act when it is to be performed now.
  std::optional<WallAct> press(WallAct act, std::uint64_t target);
  [[nodiscard]] bool isArmed(WallAct act, std::uint64_t target) const;
  // The share of the window that is left, 1 to 0.
  [[nodiscard]] double remaining() const;
  // Disarms when the button has come to stand for something else.
  void follow(WallAct act, std::uint64_t target);
  void cancel();

 private:
  const Scheduler& clock_;
  Timer expiry_;
};

}  // namespace qlm
