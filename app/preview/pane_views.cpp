/*
 * Builds the frame, the notice and the caption label that the picture panes are put together from.
 * The frame listens to its own widget's events and turns them into a pixel size for the caller.
 * The notice takes live values, so its parts appear and go as those values change, without being
 * built again.
 */
#include "app/preview/pane_views.h"

#include <QEvent>

#include "app/kit/controls/button.h"
#include "app/kit/controls/graphics.h"

namespace qlm {

using namespace ui;

ViewOf<Stack> previewSurface(std::function<void(QSize)> onResize) {
  const auto surface = overlay({.align = Align::fill, .justify = Align::fill})
                           .aspect(16 / 9.0)
                           .radius(tokens::radiusCard)
                           .fill(tokens::surfaceViewportEmpty)
                           .clipped();
  onEvent(surface, [widget = surface.get(), onResize = std::move(onResize),
                    reported = QSize()](QEvent& event) mutable {
    const QEvent::Type type = event.type();
    if (type != QEvent::Resize && type != QEvent::Show && type != QEvent::Hide &&
        type != QEvent::ScreenChangeInternal) {
      return false;
    }
    const bool isOnScreen = type != QEvent::Hide && widget->isVisible();
    // Logical size times the screen's ratio: 640 by 360 at 1.5 reports 960 by 540. A hidden
    // surface gives the default QSize, which counts as empty.
    const QSize pixels = isOnScreen ? widget->size() * widget->devicePixelRatioF() : QSize();
    // Stores the new size before comparing, so a Show that follows a Resize of equal size stays
    // quiet. Hiding stores the empty size, so coming back reports again even at the old size.
    if (std::exchange(reported, pixels) != pixels) onResize(pixels);
    return false;
  });
  return surface;
}

View paneNotice(const PaneNotice& notice) {
  // Copies the value into the predicate, which therefore does not depend on the notice that was
  // passed in.
  const auto isSet = [](const Value<QString>& words) { return [words] { return !words().isEmpty(); }; };
  const QColor tint = notice.caution ? tokens::accentAmber : tokens::textTertiary;
  return column({.spacing = 6, .padding = {12, 0}, .align = Align::center, .justify = Align::center},
                text(notice.title, tokens::textBody, tokens::textSecondary, Weight::semibold)
                    .wrap()
                    .centered()
                    .visible(isSet(notice.title)),
                icon("warning", tokens::textName)
                    .ink(tint)
                    .decorative()
                    .visible(std::not_fn(isSet(notice.title))),
                text(notice.text, tokens::textBody, tint).wrap().centered().visible(isSet(notice.text)),
                button(notice.actionTitle, notice.onAction)
                    .id(notice.actionId)
                    .visible(isSet(notice.actionTitle)))
      .expand();
}

Text paneKindLabel(Value<QString> caption) {
  return text(std::move(caption), tokens::textBody, tokens::textTertiary);
}

}  // namespace qlm
