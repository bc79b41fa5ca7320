/*
 * Draws an icon by name, in a given ink, from embedded SVG files. iconPixmap finds the name's row,
 * takes a white mask of the right number of device pixels from cachedMask and colours a copy of
 * it. On a cache miss drawMask pulls the shapes out of the file and renders them again in the
 * style the row's Form asks for. Only the mask's alpha counts in the end, so one mask serves every
 * ink.
 */
#include "app/kit/theme/icons.h"

#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "embedded/icons.h"
#include "platform/strings.h"

namespace qlm::ui {
namespace {

enum class Form {
  outline,
  solid,
  knockout,  // The first shape is filled and the others are cut out of it.
};

// Several names may share a file and give it different forms: triangle-alert.svg is a knockout as
// caution and an outline as warning.
struct IconRow {
  const char* name;
  const char* file;
  Form form = Form::outline;
};

// The build embeds every Lucide file that is named here.
constexpr auto iconTable = std::to_array<IconRow>({
    {"quick-throw", "zap.svg", Form::solid},
    {"outputs", "monitor.svg"},
    {"inspector", "info.svg"},
    {"settings", "settings.svg"},
    {"search", "search.svg"},
    {"advance", "play.svg", Form::solid},
    {"calendar", "calendar.svg"},
    {"add", "plus.svg"},
    {"caret-open", "chevron-down.svg"},
    {"caret-shut", "chevron-right.svg"},
    {"check", "check.svg"},
    {"placeholder", "square-dashed.svg"},
    {"drag-handle", "menu.svg"},
    {"song", "music.svg"},
    {"audio-note", "music.svg"},
    {"media-audio", "audio-lines.svg"},
    {"passage", "book-open.svg"},
    {"paste-lyrics", "clipboard-paste.svg"},
    {"add-media", "square-play.svg"},
    {"media-picture", "image.svg"},
    {"media-video", "film.svg"},
    {"media-play", "play.svg", Form::solid},
    {"media-pause", "pause.svg", Form::solid},
    {"sound-on", "volume-2.svg"},
    {"sound-off", "volume-x.svg"},
    {"details", "info.svg"},
    {"plays-as", "layers-2.svg"},
    {"when-it-ends", "repeat.svg"},
    {"file", "file.svg"},
    {"close", "x.svg"},
    {"dismiss", "circle-x.svg", Form::knockout},
    {"undo", "undo-2.svg"},
    {"redo", "redo-2.svg"},
    {"screen", "monitor.svg"},
    {"identify", "monitor.svg"},
    {"remove", "trash.svg"},
    {"caution", "triangle-alert.svg", Form::knockout},
    {"copied-root", "files.svg"},
    {"severed", "circle-check.svg", Form::knockout},
    {"split", "scissors.svg"},
    {"locked", "lock.svg"},
    {"custom-slides", "gallery-vertical-end.svg"},
    {"item", "diamond.svg"},
    {"row-style-thumbnails", "layout-grid.svg"},
    {"row-style-icons", "list.svg"},
    {"more", "ellipsis.svg"},
    {"user", "user.svg"},
    {"music-key", "piano.svg"},
    {"ccli", "copyright.svg"},
    {"tag", "tag.svg"},
    {"tempo", "metronome.svg"},
    {"time", "clock.svg"},
    {"theme", "palette.svg"},
    {"grip", "menu.svg"},
    {"chevron", "chevron-right.svg"},
    {"menu-down", "chevron-down.svg"},
    {"sort", "arrow-up-down.svg"},
    {"manage-translations", "sliders-horizontal.svg"},
    {"listen-settings", "sliders-horizontal.svg"},
    {"listen-lost", "unplug.svg"},
    {"listen-pause", "pause.svg", Form::solid},
    {"verified", "shield-check.svg"},
    {"back", "chevron-left.svg"},
    {"library-toggle", "panel-left.svg"},
    {"arrange-back", "send-to-back.svg"},
    {"arrange-backward", "arrow-down-from-line.svg"},
    {"arrange-forward", "arrow-up-from-line.svg"},
    {"arrange-front", "bring-to-front.svg"},
    {"format-bold", "bold.svg"},
    {"format-italic", "italic.svg"},
    {"format-underline", "underline.svg"},
    {"format-strike", "strikethrough.svg"},
    {"format-clear", "eraser.svg"},
    {"yearly-report", "file-text.svg"},
    {"print-cap", "printer.svg"},
    {"external-link", "square-arrow-out-up-right.svg"},
    {"copy", "copy.svg"},
    {"layer-same-network", "wifi.svg"},
    {"layer-internet", "globe.svg"},
    {"layer-direct-wifi", "monitor-smartphone.svg"},
    {"layer-laptop-wifi", "radio.svg"},
    {"layer-phone-hotspot", "link.svg"},
    {"layer-bluetooth", "bluetooth.svg"},
    {"update-download", "arrow-down-to-line.svg"},
    {"update-failed", "circle-alert.svg"},
    {"caret-up", "chevron-up.svg"},
    {"arrow-right", "arrow-right.svg"},
    {"arrow-left", "arrow-left.svg"},
    {"arrow-down", "arrow-down.svg"},
    {"arrow-up", "arrow-up.svg"},
    {"minus", "minus.svg"},
    {"reset", "rotate-ccw.svg"},
    {"warning", "triangle-alert.svg"},
    {"folder", "folder.svg"},
    {"new-folder", "folder-plus.svg"},
    {"home", "house.svg"},
    {"drive", "hard-drive.svg"},
});

// The first row with the name wins. The pointer is into the static table, so it stays valid; it is
// null for an unknown name.
const IconRow* rowNamed(const QString& name) {
  const auto row = std::ranges::find_if(iconTable, [&](const IconRow& row) { return name == row.name; });
  return row == iconTable.end() ? nullptr : &*row;
}

// Keeps the shape tags alone and drops the file's outer svg tag with its attributes, since
// drawShapes supplies its own. The word boundary stops line from matching a longer tag such as
// linearGradient.
QStringList shapesOf(const IconRow& row) {
  static const QRegularExpression shape("<(path|circle|rect|line|polyline|polygon|ellipse)\\b[^>]*>");
  QStringList shapes;
  for (const auto& match : shape.globalMatch(qs(qlm_embedded::icons().find(row.file).value()))) {
    shapes << match.captured();
  }
  return shapes;
}

void drawShapes(QPainter& painter, const QStringList& shapes, bool filled, const QRectF& box) {
  auto svg = qformat(R"(<svg viewBox="0 0 24 24"><g fill="{}" stroke="#fff" stroke-width="2" )"
                     R"(stroke-linecap="round" stroke-linejoin="round">{}</g></svg>)",
                     filled ? "#fff" : "none", shapes.join(' '));
  QSvgRenderer(svg.replace("currentColor", "#fff").toUtf8()).render(&painter, box);
}

QPixmap drawMask(const IconRow& row, int pixels) {
  QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter painter(&mask);
  const auto shapes = shapesOf(row);
  if (row.form == Form::knockout) {
    // Needs at least one shape in the file, and the file's first shape must be the body, as order
    // alone decides what is filled.
    drawShapes(painter, shapes.first(1), true, mask.rect());
    QImage holes(mask.size(), mask.format());
    holes.fill(Qt::transparent);
    QPainter holePainter(&holes);
    drawShapes(holePainter, shapes.mid(1), false, mask.rect());
    holePainter.end();
    // DestinationOut takes the mask away where the holes have alpha, so the inner strokes end up
    // transparent and whatever lies behind the icon shows through.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(0, 0, holes);
  } else {
    drawShapes(painter, shapes, row.form == Form::solid, mask.rect());
  }
  painter.end();
  return QPixmap::fromImage(mask);
}

QPixmap cachedMask(const IconRow& row, int pixels) {
  // The ink is not part of the key, as masks are white. Names that share a file still get a mask
  // each.
  const auto key = qformat("icon:{}:{}", row.name, pixels);
  QPixmap mask;
  if (!QPixmapCache::find(key, &mask)) {
    mask = drawMask(row, pixels);
    QPixmapCache::insert(key, mask);
  }
  return mask;
}

}  // namespace

QStringList iconNames() {
  QStringList names;
  for (const auto& row : iconTable) names << row.name;
  return names;
}

// Rounded to whole logical pixels and at least 1: a size of 12 gives 14.4, so 14.
int iconSide(qreal size) {
  constexpr qreal boxPerPoint = 1.2;
  return std::max(1, qRound(size * boxPerPoint));
}

QPixmap iconPixmap(const QString& name, qreal size, const QColor& ink, qreal pixelRatio) {
  const auto* row = rowNamed(name);
  if (!row) return {};
  // At size 12 and a ratio of 2 the side is 14 and the mask 28 pixels. The copy keeps the ink off
  // the cached mask.
  auto pixmap = cachedMask(*row, qRound(iconSide(size) * pixelRatio)).copy();
  QPainter painter(&pixmap);
  // SourceIn keeps the mask's alpha and replaces its white with the ink, whose own alpha
  // multiplies in.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), ink);
  painter.end();
  // Until here the pixmap is measured in device pixels; the ratio makes 28 of them draw as 14
  // logical ones.
  pixmap.setDevicePixelRatio(pixelRatio);
  return pixmap;
}

}  // namespace qlm::ui
