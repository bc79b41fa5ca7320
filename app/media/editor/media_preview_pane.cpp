/*
 * Shows the open media item as a notice, a player or a still picture, with an optional cover on
 * top and a caption below. The pane derives a `Subject` from the model and `switchOn` builds the
 * matching area, while the fit, the cover's contents and the caption are functions read as they
 * are needed. The chosen role affects only the cover.
 */
#include "app/media/editor/media_preview_pane.h"

#include "app/kit/kit.h"
#include "app/media/editor/media_transport.h"
#include "app/media/editor/shown_file.h"
#include "app/media/media_controls.h"
#include "models/media/editor/media_preview.h"

namespace qlm {
namespace {

using namespace ui;
using Cover = Value<MediaPreviewCover>;

// The size asked of the loader whatever the size of the pane, so resizing only scales the picture
// differently.
constexpr int stillPixels = 960;
constexpr QColor well = tokens::surfaceViewportEmpty;

enum class Subject : std::uint8_t { notice, clip, still };

// Translates the model's fit into the kit's, where `fit` is `contain` and `fill` is `cover`. A new
// `MediaFit` needs a case here, because running past the switch is undefined behaviour.
Fit drawnFit(const MediaEditorModel& media) {
  switch (MediaPreview::fit(media)) {
    case MediaFit::fit: return Fit::contain;
    case MediaFit::fill: return Fit::cover;
    case MediaFit::stretch: return Fit::stretch;
  }
  std::unreachable();
}

// The largest type, down to half of `size`, in which the title takes at most two lines.
TextStyle stageTitleStyle(const QString& title, qreal size, int width) {
  // No limit on lines while measuring, otherwise the height would never show that a title needs a
  // third one.
  TextStyle style{.font = {size, Weight::bold}, .ink = white(), .lines = 0};
  // Two lines measure about 2 line heights and three about 3, so 2.5 tells them apart despite
  // rounding. The type shrinks by 2 and stops exactly at half: 15 goes through 13, 11 and 9 to
  // 7.5.
  while (style.font.size > size / 2 && textSize({{title}}, style, width).height() > 2.5 * lineHeight(style.font)) {
    style.font.size = std::max(size / 2, style.font.size - 2);
  }
  // A title that is still too long at half size is held to two lines here.
  style.lines = 2;
  return style;
}

// Works downwards: each `takeTop` cuts a strip off `lines` and leaves the rest for the next text.
// For a rect 400 wide the margin is 20, the title starts at size 52 and the time is at 24. In a
// narrow rect the floors of 14 and 13 take over.
void paintStageCover(QPainter& painter, const QRect& rect, const MediaPreviewCover& cover) {
  constexpr int lineGap = 4;
  constexpr TextStyle small{.font = {tokens::textMeta, Weight::semibold}, .ink = tokens::textTertiary};
  Slices lines{rect - Insets(rect.width() / 20)};
  drawText(painter, lines.takeTop(lineHeight(small.font), lineGap), "● " + cover.tag, small);
  // The title's type and the height of its strip are both measured at this width, so the strip
  // fits the lines that are drawn.
  const int width = lines.rest.width();
  const TextStyle title = stageTitleStyle(cover.title, std::max(14, qRound(0.13 * rect.width())), width);
  drawText(painter, lines.takeTop(textSize({{cover.title}}, title, width).height(), lineGap), cover.title, title);
  if (!cover.left) return;

  const Font timeFont{static_cast<qreal>(std::max(13, qRound(0.06 * rect.width()))), Weight::semibold, Design::tabular};
  const Font wordFont{tokens::textMeta};
  Slices time{lines.takeTop(lineHeight(timeFont))};
  drawText(painter, time.takeLeft(textWidth(*cover.left, timeFont), lineGap), *cover.left, {.font = timeFont, .ink = white()});
  // Both texts are placed from the top of the same strip, so the smaller one moves down by the
  // difference in ascent: with ascents of 23 and 11 it drops 12 pixels. This relies on its top
  // alignment.
  const int ontoBaseline = QFontMetrics(toQFont(timeFont)).ascent() - QFontMetrics(toQFont(wordFont)).ascent();
  drawText(painter, time.rest.translated(0, ontoBaseline), MediaPreview::leftWord,
           {.font = wordFont, .ink = tokens::textTertiary, .align = Qt::AlignLeft | Qt::AlignTop});
}

View coverOfKind(MediaPreviewCover::Kind kind, const Cover& cover) {
  switch (kind) {
    case MediaPreviewCover::Kind::none: return {};
    case MediaPreviewCover::Kind::words:
      // The partly transparent fill leaves the picture visible behind the words.
      return centered(text(MediaPreview::wordsHere, tokens::textSlide, white(), Weight::semibold))
          .id("media-preview-words")
          .fill(withAlpha(well, 0.45));
    case MediaPreviewCover::Kind::stage:
      // Painted words are not text views, so the label repeats the tag, the title and the time,
      // without the empty ones.
      return canvas([cover](QPainter& painter, const QRect& rect) { paintStageCover(painter, rect, cover()); })
          .id("media-preview-stage")
          .label([cover] { return joinNonEmpty({cover().tag, cover().title, cover().left.value_or(QString())}, ", "); })
          .fill(well)
          .expand();
  }
  std::unreachable();
}

// Switches on the kind alone, so a ticking time does not change which cover is built. The cover
// lets the pointer through to the player beneath it.
View coverView(const Cover& cover) {
  return switchOn([cover] { return cover().kind; }, [cover](auto kind) { return coverOfKind(kind, cover); }).passThrough();
}

View stillPicture(const MediaEditorModel& media, MediaThumbnailLoader& thumbnails) {
  return canvas([&](QPainter& painter, const QRect& rect) {
           // Also guards the dereference below. Audio has no picture to draw, so the area stays
           // blank.
           if (!media.mediaRow() || media.isAudio()) return;
           drawImage(painter, rect, thumbnails.picture(*media.mediaRow(), stillPixels), drawnFit(media));
         })
      .expand();
}

// The notice takes no cover. The other two do, the player as an argument and the still as an
// overlay.
View pictureArea(Subject subject, MediaEditorModel& media, MediaThumbnailLoader& thumbnails, const Cover& cover) {
  switch (subject) {
    case Subject::notice:
      return mediaFrame(centered(text([&] { return MediaPreview::playNotice(media); }, tokens::textName,
                                      tokens::textSecondary, Weight::semibold))
                            .fill(well))
          .id("media-preview-play-notice");
    case Subject::clip:
      return mediaEditorPlayerSection(media.player, shownFilePath(media, thumbnails), [&] { return drawnFit(media); },
                                      coverView(cover), [] {});
    case Subject::still:
      return mediaFrame(overlay(stillPicture(media, thumbnails), coverView(cover))).id("media-preview-picture");
  }
  std::unreachable();
}

View captionLine(const MediaEditorModel& media, Value<QString> roleName) {
  // Both runs come from one caption, so they always match. The space belongs to the second run, so
  // a lead on its own has none trailing.
  const auto runs = [&] {
    const SlideCaption caption = MediaPreview::caption(media);
    return TextRuns{{caption.lead, tokens::textPrimary, Weight::semibold},
                    {caption.rest.isEmpty() ? QString() : ' ' + caption.rest, tokens::textTertiary}};
  };
  return row({.spacing = 8}, richText(runs).font(tokens::textBody).id("media-preview-caption"), spacer(),
             text(std::move(roleName), tokens::textBody, tokens::textTertiary).id("media-preview-role").rigid())
      .height(16);
}

}  // namespace

View mediaPreviewPane(MediaEditorModel& media, MediaThumbnailLoader& thumbnails, Value<pb::PreviewRole> role,
                      Value<QString> roleName) {
  const Cover cover = [&media, role] { return MediaPreview::cover(media, role()); };
  // The notice is tested first, so a clip that has one gets no player.
  const auto subject = [&] {
    if (!MediaPreview::playNotice(media).isEmpty()) return Subject::notice;
    return media.isClip() ? Subject::clip : Subject::still;
  };
  // Kept by the view after this call returns, so it copies the local `cover` and refers only to
  // the model and the loader.
  const auto picture = [&media, &thumbnails, cover](Subject shown) { return pictureArea(shown, media, thumbnails, cover); };
  // The last spacer takes the spare height, which holds the picture and caption at the top.
  return column({.align = Align::fill},
                column({.spacing = 8, .padding = 12, .align = Align::fill}, switchOn(subject, picture),
                       captionLine(media, std::move(roleName))),
                divider(), spacer())
      .id("media-preview");
}

}  // namespace qlm
