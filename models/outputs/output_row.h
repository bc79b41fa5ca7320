// One configured output, as the settings and the wall pill show it. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>

#include "core/qlm-proto/messages.h"
#include "models/chrome/status_strip_model.h"

namespace qlm {

// Whether the screen that an output names is there; a headless output names none.
enum class OutputConnection : std::uint8_t { connected, disconnected, headless };

struct OutputRow {
  std::uint64_t id = 0;
  std::uint32_t slot = 0;
  QString name;
  pb::OutputKind kind{};
  OutputConnection connection{};
  QString screenName;
  // The screen that shows this output in place of its own; usually empty.
  QString standingInOn;
  pb::CanvasFit canvasFit{};
  bool audio = false;
  // Bit i carries the layer kind numbered i + 1.
  std::uint32_t layers = 0;
  std::uint64_t stageTheme = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  OutputDotState render{};
  // Off because it is saved on this computer's own screen, which the settings keep free.
  bool heldBack = false;
  bool countsAsAudience = false;

  bool operator==(const OutputRow&) const = default;
};

// "Audience", "Stage", "Lobby"…
[[nodiscard]] QString kindLabel(pb::OutputKind kind);
// A screen's name as the operator reads it: a built-in panel is called this computer's screen.
[[nodiscard]] QString screenWord(const QString& screenName);

}  // namespace qlm
