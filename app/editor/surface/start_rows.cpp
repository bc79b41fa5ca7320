/*
 * Builds three kinds of row, for acts, recent documents and playlist needs, on one shared
 * pressable shape. The act rows take their words and selection from the ask model and lie over a
 * single highlight bar, whose place follows the hovered act or else the selected one. Recent and
 * need rows fill themselves on hover instead. A press goes back to the surface model, which does
 * the work.
 */
#include "app/editor/surface/start_rows.h"

#include "app/kit/kit.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/media/media_thumbnail_loader.h"

namespace qlm {

using namespace ui;

namespace {

namespace Metrics = EmptyStateMetrics;

constexpr QColor highlight = white(0.05);
// Indexed by the value of StartAct, so the order has to match the enum, and an act with a value of
// 5 or more needs an entry here first.
constexpr std::array actIcons{"song", "passage", "custom-slides", "media-picture", "paste-lyrics"};

Button rowButton(int height, Action action, const auto&... content) {
  return pressable(row({.spacing = Metrics::rowGap}, content...), std::move(action))
      .padding({Metrics::rowInset, 0})
      .height(height)
      .radius(Metrics::rowRadius)
      .entrance();
}

Button actRow(EditorSurfaceModel& model, StartAct act) {
  AskModel& ask = model.ask;
  const auto isSelected = [&ask, act] { return ask.selectedAct() == act; };
  const auto title = [&ask, act] { return ask.label(act); };
  // The act is selected before it is performed, so a click leaves the ask model and the bar on the
  // row that was pressed.
  const auto perform = [&model, act] {
    model.ask.selectedAct = act;
    model.perform(act);
  };

  const auto tile = icon(actIcons[std::to_underlying(act)], Metrics::iconSize)
                        .size(Metrics::iconTile)
                        .radius(Metrics::rowRadius)
                        .fill(highlight)
                        .ink(tokens::textTertiary);
  // The transition is tied to the kind of label, not to its words. While the kind stays the same,
  // typing changes the title in place, since the text reads it through a function; a fade at each
  // key would flicker.
  const auto fadingTitle =
      switchOn([&ask, act] { return ask.labelKind(act); },
               [title](StartLabelKind) { return text(title, Metrics::actTitleSize, tokens::textPrimary); })
          .transition();
  const View detail = act == StartAct::paste
                          ? text(EmptyStateText::pasteDetail, Metrics::actDetailSize, tokens::textPlaceholder)
                          : View();
  const auto shortcut =
      text([&ask, act] { return EmptyStateText::shortcut(act, ask.selectedAct()); }, Metrics::shortcutSize,
           [isSelected] { return isSelected() ? tokens::textTertiary : tokens::textChordFaint; });

  return rowButton(Metrics::actHeight, perform, tile, fadingTitle, detail, shortcut.align(Qt::AlignRight).expandX().rigid())
      .selected(isSelected)
      .label(title)
      .id(qformat("editor-empty-act-{}", std::to_underlying(act)));
}

View recentThumbnail(MediaThumbnailLoader& thumbnails, const Published<RecentRow>& recent) {
  const auto draw = [&](QPainter& painter, const QRect& rect) {
    // The choice falls through in order: the media file's picture, then the row's own picture,
    // then up to four lines of text. A null image from the loader counts as no picture, so the row
    // still shows something.
    const QImage media =
        recent->mediaRow ? thumbnails.picture(*recent->mediaRow, MediaThumbnailLoader::fastPathCeiling) : QImage();
    if (!media.isNull()) {
      drawImage(painter, rect, media, Fit::contain, Metrics::thumbRadius);
    } else if (!recent->picture.isNull()) {
      drawImage(painter, rect, recent->picture, Fit::stretch, Metrics::thumbRadius);
    } else {
      drawText(painter, rect - Insets(3), recent->thumbnailText,
               {.font = {tokens::textThumbLine}, .ink = tokens::textPrimary, .align = Qt::AlignCenter, .lines = 4});
    }
  };
  return canvas(draw)
      .size(Metrics::thumbWidth, Metrics::thumbHeight)
      .radius(Metrics::thumbRadius)
      .fill(tokens::surfaceViewportEmpty)
      .border(tokens::borderIdle);
}

View needCaret(const Published<bool>& hovered) {
  const auto shown = animated([&hovered] { return hovered() ? 1.0 : 0.0; }, MotionToken::hover);
  // The caret starts to the left and comes to rest at 0: with shown at 0 the offset is the whole
  // slide, at 0.5 half of it, at 1 nothing. Where movement isn't to run, the factor is 0 and the
  // caret just fades.
  const auto slide = [shown] {
    const bool moves = currentMotion().verdict(MotionEffect::move) == MotionVerdict::run;
    return QPoint(qRound((shown() - 1) * (moves ? Metrics::needArrowSlide : 0)), 0);
  };
  return icon("caret-shut", Metrics::needArrowSize).ink(tokens::textChordFaint).opacity(shown).offset(slide);
}

}  // namespace

View startActRows(EditorSurfaceModel& model) {
  const auto acts = model.offeredActs();
  const State<std::optional<StartAct>> hovered;
  const auto hoverableRow = [&model, hovered](StartAct act) {
    return actRow(model, act).onHover([hovered, act](bool isInside) {
      // Leaving clears the state only if it still names this row. When the pointer goes from one
      // row to the next and the new row's enter comes first, the old row's leave must not wipe it
      // out.
      if (isInside || hovered() == act) hovered.set(isInside ? std::optional(act) : std::nullopt);
    });
  };

  // Gives the bar's place as a row index. The act looked for has to be among the offered ones, as
  // find would otherwise give the place after the last row.
  const auto highlightedPlace = [&model, acts, hovered] {
    return double(std::ranges::find(acts, hovered().value_or(model.ask.selectedAct())) - acts.begin());
  };
  const auto place = animated(highlightedPlace, MotionToken::move, MotionEffect::move);
  const auto bar = canvas([place](QPainter& painter, const QRect& rect) {
    // The place may lie between rows while it is animated: 1.5 draws the bar half over the second
    // row and half over the third. This relies on rows of exactly actHeight with no spacing
    // between them.
    drawSurface(painter, QRectF(0, place() * Metrics::actHeight, rect.width(), Metrics::actHeight),
                {.fill = highlight, .radius = Metrics::rowRadius});
  });
  return overlay(bar.floating().expand().decorative(), column({.align = Align::fill}, each(acts, hoverableRow)));
}

View recentRowView(EditorSurfaceModel& model, MediaThumbnailLoader& thumbnails,
                   const Published<RecentRow>& recent) {
  // The texts hold the published row by reference and read it anew, so a changed title or age
  // shows without a new row; the published row must outlive the view.
  const auto names =
      column({.spacing = 1}, text([&] { return recent->title; }, Metrics::recentTitleSize, tokens::textPrimary),
             text([&] { return recent->subtitle; }, Metrics::recentSubtitleSize, tokens::textPlaceholder));
  const auto age =
      text([&] { return recent->when.value_or(""); }, Metrics::recentSubtitleSize, tokens::textChordFaint);
  return rowButton(Metrics::recentHeight, [&] { model.openRecent(recent()); }, recentThumbnail(thumbnails, recent),
                   names, spacer(), age.rigid())
      .hoverFill(highlight)
      .label([&] { return recent->title + ", " + recent->subtitle; })
      .id("editor-empty-recent");
}

View needRowView(EditorSurfaceModel& model, const PlaylistNeed& need) {
  // The need is copied into the builder and again into the press, so neither depends on the
  // caller's reference.
  return hoverable([&model, need](const Published<bool>& hovered) {
    // Both marks take the same room, so that the texts line up.
    const auto mark = centered(need.isMissingCcli ? songCautionDot() : icon("song", 13).ink(tokens::textPlaceholder));
    const auto words = text(need.text, Metrics::needSize,
                            [&hovered] { return hovered() ? tokens::textPrimary : tokens::textTertiary; });
    return rowButton(Metrics::needHeight, [&model, need] { model.attend(need); }, mark.size(16), words, spacer(),
                     needCaret(hovered))
        .hoverFill(highlight)
        .label(need.text)
        .id("editor-empty-need");
  });
}

}  // namespace qlm
