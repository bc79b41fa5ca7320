/*
 * Draws the audience picture of the output column, together with the notices and the badge that
 * explain its state. The live state picks the surface: a picture from the watched output or the
 * preview pane, or else black with the logo over it if that is what is held. The notices and the
 * badge are separate views on the same surface and work out their visibility from that same state.
 * A resize is passed to both models, so that their pictures fit the pane.
 */
#include "app/outputs/live_pane.h"

#include <QPainter>
#include <QPainterPath>

#include "app/kit/kit.h"
#include "core/qlm-base/scope_guard.h"
#include "app/preview/pane_views.h"
#include "models/live/live_model.h"
#include "models/outputs/column/output_column_controller.h"
#include "models/outputs/output_settings_model.h"
#include "models/preview/preview_pane_model.h"

namespace qlm {
using namespace ui;
namespace {

bool showsPicture(const LiveState& state) { return state.frameFill() == LiveFrameFill::picture; }

bool hasNothingToShow(const LiveState& state, const PreviewPaneModel& pane) {
  // Either sign is enough: a live playlist, or an active layer without one. Even with neither, a
  // slide in the preview pane keeps the notice away.
  const bool isAnythingLive =
      state.livePlaylistId() != 0 || std::ranges::any_of(state.layers(), &LiveLayerSnapshot::isActive);
  return showsPicture(state) && !isAnythingLive && !pane.hasSlide();
}

// Works from the rect's width and height alone, so the rect must start at the origin. The clip and
// the pen stay set on the painter, which is why the hatch is drawn last.
void drawFrozenHatch(QPainter& painter, const QRect& rect) {
  constexpr int stripeWidth = 8;
  painter.setClipPath(roundedPath(rect, tokens::radiusCard));
  // The lines run at 45 degrees, so a pen of 8/√2 covers 8 pixels measured along a row. With a
  // step of 16, stripes and gaps are equally wide.
  painter.setPen(QPen(tokens::accentRedHatch, stripeWidth / std::numbers::sqrt2));
  // Starts one height to the left so that the slanted lines also fill the top left corner: at
  // height 100 the first runs from (-100, 100) to (0, 0).
  for (int x = -rect.height(); x < rect.width(); x += 2 * stripeWidth) {
    painter.drawLine(x, rect.height(), x + rect.height(), 0);
  }
}

// The output's copy is a new picture at every change, so the pane keeps only the one it shows.
void drawWall(QPainter& painter, const QRect& rect, const OutputColumnController& column,
              const PreviewPaneModel& pane, OwnPictures& pictures) {
  // A guard, so that the sweep follows the drawing on the early return as well as at the end.
  const qlm_base::ScopeGuard sweep([&] { pictures.sweep(); });
  const LiveState& state = column.live.state;
  OutputCovers& covers = column.outputSettings.covers;
  if (!showsPicture(state)) {
    drawSurface(painter, rect, {.fill = black(), .radius = tokens::radiusCard});
    if (state.isLogo()) pictures.draw(painter, rect, covers.picture(covers.liveLogoPath()), Fit::cover, tokens::radiusCard);
    return;
  }
  const QImage output = column.picture();
  // The pane's image is used just when the output's is null and the pane has one to show; an
  // output picture takes precedence.
  pictures.draw(painter, rect, output.isNull() && pane.showsImage() ? pane.image() : output, Fit::contain,
                tokens::radiusCard);
  if (state.isFrozen()) drawFrozenHatch(painter, rect);
}

View heldBadge(const LiveState& state) {
  return badge([&] { return state.heldBadge().value_or(""); },
               {.font = {tokens::textBody, Weight::semibold}, .ink = white(), .radius = tokens::radiusTag, .padding = {6, 1}})
      .id("live-pane-badge")
      .visible([&] { return state.heldBadge().has_value(); })
      .at(Qt::AlignLeft | Qt::AlignBottom)
      .margin({10, 8});
}

}  // namespace

View livePaneView(OutputColumnController& column, PreviewPaneModel& pane) {
  const LiveState& state = column.live.state;
  const auto surface = previewSurface([&](QSize pixels) {
    pane.resize(pixels);
    column.setPictureWidth(pixels.width());
  });
  // The pictures must last from one paint to the next, so the callback owns them; the shared
  // pointer lets copies of the callback use the same set.
  surface->add(canvas([&column, &pane, pictures = std::make_shared<OwnPictures>()](QPainter& painter, const QRect& rect) {
                 drawWall(painter, rect, column, pane, *pictures);
               })
                   .expand()
                   .id("live-pane-picture")
                   .label("Audience picture")
                   .assistiveKind(AssistiveKind::preview)
                   .mirrors([&column] { return quint64(column.watchedId().value_or(0)); }));
  // Having nothing to show comes first, in the text as in the visibility. The fallback notice
  // needs the picture surface, so it stays off a black or logo wall.
  surface->add(
      paneNotice({.text = [&] { return hasNothingToShow(state, pane) ? "Nothing to show" : pane.unavailableText(); }})
          .id("live-pane-notice")
          .visible([&] { return hasNothingToShow(state, pane) || (showsPicture(state) && pane.showsFallbackNotice()); }));
  surface->add(paneNotice({.caution = true, .text = pane.statusLine}).id("live-pane-error").visible([&] {
    return showsPicture(state) && pane.showsError();
  }));
  surface->add(heldBadge(state));
  return box(surface.id("live-pane-surface")).id("live").padding(12);
}

QColor liveChannel(const OutputColumnController& column, const PreviewPaneModel& pane) {
  return hasNothingToShow(column.live.state, pane) ? QColor() : tokens::accentRed;
}

}  // namespace qlm
