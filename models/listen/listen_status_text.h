// The words for where Listen is: the engine's status turned into operator text, the lines each
// Listen surface shows, and the layout rule of the dock's Listen bar. Pure; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct ListenLine {
  QString text;
  // Reports a problem, and is drawn as one.
  bool isAttention = false;

  bool operator==(const ListenLine&) const = default;
};

// What the dock's Listen slot shows.
struct ListenRow {
  enum class Kind : std::uint8_t {
    // Never set up: offer it. `available` is false while something is on air.
    offer,
    // Set-up is unfinished: `text`, an optional bar, and `available` to continue.
    resuming,
    // Set up, switched off and not paused.
    off,
    // Switched on or paused: the heard strip shows.
    strip,
  };

  Kind kind = Kind::offer;
  bool available = false;
  QString text;
  std::optional<double> progress;

  bool operator==(const ListenRow&) const = default;
};

struct ListenDockBar {
  static constexpr double dotOnlyWidth = 300.0;
  static constexpr double nameGoesWidth = 170.0;
  static constexpr auto microphoneHelp = "Change microphone";

  // A width of 0 or below, or not a number, is a bar not yet laid out.
  ListenDockBar(double width, int heard);

  // The listening pill shows its word, not only its dot.
  bool pillShowsWord = true;
  bool showsMicrophone = true;

  [[nodiscard]] static QString microphoneName(const QString& name);
  bool operator==(const ListenDockBar&) const = default;
};

// Texts that name the platform are given here in their form for this desktop.
namespace ListenStatusText {

inline constexpr auto unknownStateLabel = "Listen's status is not known.";
inline constexpr auto unknownReasonLabel = "Listen is unavailable.";

// Progress as a whole percentage, 0 to 100.
[[nodiscard]] int percent(const pb::ListenStatus& status);
// "Downloading speech files · 42%", "Getting Listen ready · 0%", "Speech files ready", or none.
[[nodiscard]] std::optional<QString> download(const pb::ListenStatus& status);
[[nodiscard]] QString label(const pb::ListenStatus& status);
[[nodiscard]] QString reason(pb::ListenStatus::Reason reason);
[[nodiscard]] QString detail(const pb::ListenStatus& status);

}  // namespace ListenStatusText

// The state is ready or listening.
[[nodiscard]] bool isHearing(const pb::ListenStatus& status);

}  // namespace qlm
