// The pieces that Listen's place in the dock is built from: its card in four kinds, its one button
// style in five, the microphone chooser, the breathing dot and the dock's search state that the
// heard strip reads. All in the Listen palette. Main thread only.
#pragma once

#include <QObject>
#include <cstdint>

#include "app/kit/controls/button.h"
#include "app/kit/theme/listen_style.h"
#include "platform/published.h"

namespace qlm {

enum class DockCardKind : std::uint8_t { listening, paused, off, lost };

// The content stretched to the card's width on a rounded card: solid for listening and paused,
// clear with a dashed edge while off, tinted red while the input is lost.
ui::ViewOf<ui::Stack> dockCard(ui::Value<DockCardKind> kind, QWidget* content);

enum class DockButtonKind : std::uint8_t { primary, outlined, quiet, choice, chosen };

// 30 high, 11-point semibold. A square button has no inner spacing at the sides.
[[nodiscard]] ui::ButtonLook dockButtonLook(DockButtonKind kind, bool square = false);
ui::Button dockButton(ui::Value<QString> title, DockButtonKind kind, ui::Action action);

// The name of the input in use with a chevron, across the room it is given; the first to give up
// width in a tight row.
ui::Button dockMicrophoneButton(ui::Value<QString> name, ui::Action action);
[[nodiscard]] QString microphoneButtonLabel(const QString& name);

// A round dot, sized by the caller. While it breathes, and motion is on at its latest, its
// opacity swings from 0.45 to 1 and back every 2.4 s; otherwise it stands at full opacity.
ui::View listeningDot(ui::Value<QColor> colour, ui::Value<bool> breathes);

// What the dock tells the heard strip: whether its search field holds text. The dock owns it.
class ListenDockState final : public QObject {
 public:
  Published<bool> isSearching{false};

  // Publishes only a change.
  void setQuery(const QString& text) { isSearching.set(!text.isEmpty()); }
};

}  // namespace qlm
