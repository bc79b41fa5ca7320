/*
 * Switches the editor column between the start surface, the placeholder's page and the media page
 * as the surface model changes. One function, shown(), reduces the model's state to these three,
 * and the page, the focus policy, the focus ring and the paste key all go by it. The host itself
 * can hold the keyboard, and it passes the media page two actions for bringing the keyboard back
 * to it.
 */
#include "app/editor/surface/surface_host.h"

#include <QApplication>
#include <QKeyEvent>

#include "app/editor/surface/media_page.h"
#include "app/editor/surface/placeholder_page.h"
#include "app/editor/surface/start_surface.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/layout/dynamic.h"
#include "models/editor/surface/editor_surface_model.h"

namespace qlm {

using namespace ui;

namespace {

// Holds the keyboard for the media page, whose keys work only while it does.
class SurfaceHost final : public Stack {
 public:
  SurfaceHost(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails)
      : Stack(Arrangement::overlay), model_(model) {
    add(switchOn([this] { return shown(); }, [&, this](EditorSurface page) { return pageFor(page, thumbnails); }).expand());
    // Added after the page, so the ring is painted above it, and passThrough leaves the mouse to
    // the page below.
    add(canvas([this](QPainter& painter, const QRect& rect) {
          if (hasKeyboard_() && shown() == EditorSurface::media)
            drawFocusRing(painter, rect - Insets(ringInset), tokens::radiusControl);
        }).expand().passThrough().decorative());
    watch(this, [this] { setFocusPolicy(focusPolicyFor(shown())); });
  }

 protected:
  bool event(QEvent* event) override {
    // Follows the host's own focus, not that of the controls inside, so the ring goes away once
    // one of them takes the keyboard.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
      hasKeyboard_ = event->type() == QEvent::FocusIn;
    return Stack::event(event);
  }

  // Only what the controls inside have left: here any text at all makes a song.
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Paste)) return Stack::keyPressEvent(event);
    // On the other two pages the first test already decides, so the paste is never performed there
    // and the operator just hears the beep.
    if (shown() != EditorSurface::empty || !model_.perform(StartAct::paste)) QApplication::beep();
  }

 private:
  static constexpr int ringInset = 2;

  static Qt::FocusPolicy focusPolicyFor(EditorSurface page) {
    // The media page can be focused by click or Tab and the start surface by Tab alone, so a click
    // on its empty parts doesn't take the keyboard from the field.
    if (page == EditorSurface::media) return Qt::StrongFocus;
    return page == EditorSurface::empty ? Qt::TabFocus : Qt::NoFocus;
  }

  // A document that the shell has noted but not yet put on the page leaves the start surface up.
  [[nodiscard]] EditorSurface shown() const {
    const EditorSurface surface = model_.surface();
    const bool hasOwnPage = surface == EditorSurface::placeholder || surface == EditorSurface::media;
    return hasOwnPage ? surface : EditorSurface::empty;
  }

  View pageFor(EditorSurface page, MediaThumbnailLoader& thumbnails) {
    if (page == EditorSurface::placeholder) return placeholderPage(model_);
    if (page == EditorSurface::empty) return startSurface(model_, thumbnails);
    const auto takeFocus = [this] {
      // isAncestorOf is also true for the host itself and false for null, so focus is set when
      // nothing has it or something outside does.
      if (!isAncestorOf(QApplication::focusWidget())) setFocus();
    };
    return mediaPage(model_, thumbnails, takeFocus, [this] { setFocus(); });
  }

  EditorSurfaceModel& model_;
  Published<bool> hasKeyboard_;
};

}  // namespace

View editorSurfaceHost(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails) {
  return make<SurfaceHost>(model, thumbnails).expand().id("editor-surface");
}

}  // namespace qlm
