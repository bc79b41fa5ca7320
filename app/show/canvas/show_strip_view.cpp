#include "app/show/canvas/show_strip_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "app/editor/slide_size.h"
#include "app/kit/kit.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/show_colours.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/strip/strip_model.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

constexpr qreal tileRadius = 6;
// A press travels this far before it is a drag of the picked slides.
constexpr int dragDistance = 4;

std::optional<ShowStripKey> stripKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return ShowStripKey::left;
    case Qt::Key_Right: return ShowStripKey::right;
    case Qt::Key_Up: return ShowStripKey::up;
    case Qt::Key_Down: return ShowStripKey::down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ShowStripKey::enter;
    case Qt::Key_Escape: return ShowStripKey::escape;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return ShowStripKey::remove;
    default: return std::nullopt;
  }
}

QString shortcutOf(pb::StripReadResponse::Action action) {
  switch (action) {
    case pb::StripReadResponse::ACTION_CUT: return worded("⌘X");
    case pb::StripReadResponse::ACTION_COPY: return worded("⌘C");
    case pb::StripReadResponse::ACTION_PASTE: return worded("⌘V");
    default: return {};
  }
}

// The menu of ways to add a slide; a picture or video slide turns it into the media picker.
QWidget* newSlideMenu(ShowEditorModel& editor, MediaThumbnailLoader* thumbnails, const Action& close) {
  auto media = std::make_shared<std::unique_ptr<MediaPickerModel>>();
  State<bool> picking(false);
  const auto choose = [&editor, media, picking, thumbnails, close](ShowNewSlideKind kind) {
    if (kind == ShowNewSlideKind::media) {
      if (!thumbnails) return;
      auto picker = editor.inserts.newSlidePicker();
      if (!picker) return;
      picker->reload();
      *media = std::move(picker);
      picking.set(true);
      return;
    }
    close();
    if (kind == ShowNewSlideKind::text) editor.inserts.newTextSlide();
    if (kind == ShowNewSlideKind::blank) editor.inserts.newSlide();
    if (kind == ShowNewSlideKind::copy) editor.strip().copyCurrent();
  };
  const auto rows = [&editor, choose] {
    std::vector<QWidget*> lines;
    constexpr ButtonLook look{.font = {14}, .padding = {9, 7}, .radius = 6, .hovered = {colours::selectedFill}};
    for (const ShowNewSlideItem& item : editor.inserts.newSlideItems()) {
      lines.push_back(pressable(row({.spacing = 8}, text(item.title, 14, colours::primaryText), spacer(8)),
                                [choose, kind = item.kind] { choose(kind); })
                          .look(look)
                          .label(item.title)
                          .id(item.identifier()));
    }
    return column({.padding = 4, .align = Align::fill}, lines)
        .width(200)
        .label(ShowInserts::newSlideTileLabel)
        .id("show-strip-new-slide-lines");
  };
  return switchOn(picking.published(), [rows, media, thumbnails, close](bool isPicking) -> View {
           if (isPicking && *media) return mediaPickerView(**media, *thumbnails, close).width(560);
           return rows();
         })
      .keep(media);
}

}  // namespace

ShowStripGeometry ShowStripGeometry::of(int width, int count, bool grid) {
  ShowStripGeometry strip;
  strip.gap = grid ? 10 : 8;
  const int target = grid ? 200 : 118;
  strip.columns = std::max(1, (width + strip.gap) / target);
  const int cellWidth = std::max(0, (width - (strip.columns - 1) * strip.gap) / strip.columns);
  strip.cell = QSize(cellWidth, int(std::lround(cellWidth * 9.0 / 16.0)));
  const int rows = (count + strip.columns - 1) / strip.columns;
  strip.height = rows > 0 ? rows * strip.cell.height() + (rows - 1) * strip.gap : 0;
  return strip;
}

QRect ShowStripGeometry::cellRect(int index) const {
  const int row = index / columns;
  const int column = index % columns;
  return {QPoint(column * (cell.width() + gap), row * (cell.height() + gap)), cell};
}

ShowStripView::ShowStripView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails)
    : editor_(editor), film_(film), thumbnails_(thumbnails) {
  setObjectName("show-strip");
  setAccessibleName("Slides");
  role = QAccessible::List;
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  film_.thumbs.observe(this, [this](const std::vector<SongPreviewThumb>& thumbs) { repaintChangedTiles(thumbs); });
  // A new thumbnail leaves the strip's size as it was; only a change in the number of slides moves it.
  watch(this, [this] {
    std::ignore = tileCount_();
    editor_.strip().isGrid();
    updateGeometry();
    reportSize();
  });
}

const std::vector<SongPreviewThumb>& ShowStripView::thumbs() const {
  const Untracked quietly;
  return film_.thumbs();
}

// A thumbnail that lands repaints its own tile; a change in the number of slides moves them all.
void ShowStripView::repaintChangedTiles(const std::vector<SongPreviewThumb>& thumbs) {
  std::vector<ThumbFace> faces;
  faces.reserve(thumbs.size());
  for (const SongPreviewThumb& thumb : thumbs) faces.push_back({thumb.picture.cacheKey(), thumb.isCurrent});
  if (faces.size() != faces_.size()) {
    update();
  } else {
    const ShowStripGeometry strip = geometry(width());
    for (std::size_t index = 0; index < faces.size(); ++index) {
      if (faces[index] != faces_[index]) update(strip.cellRect(int(index)));
    }
  }
  faces_ = std::move(faces);
  tileCount_ = int(thumbs.size());
}

int ShowStripView::slideCount() const { return int(thumbs().size()); }

ShowStripGeometry ShowStripView::geometry(int width) const {
  return ShowStripGeometry::of(width, slideCount() + 1, editor_.strip().isGrid());
}

int ShowStripView::heightForWidth(int width) const { return geometry(width).height; }

void ShowStripView::reportSize() {
  const QSize cell = ShowStripGeometry::of(width(), slideCount(), editor_.strip().isGrid()).cell;
  if (cell.width() <= 0) return;
  const QSize pixels = thumbnailPixels(cell, *this);
  if (pixels != std::exchange(reportedSize_, pixels)) film_.setThumbSize(pixels);
}

int ShowStripView::tileAt(QPoint point) const {
  const ShowStripGeometry strip = geometry(width());
  for (int index = 0; index <= slideCount(); ++index) {
    if (strip.cellRect(index).contains(point)) return index;
  }
  return -1;
}

int ShowStripView::gapAt(QPoint point) const {
  const ShowStripGeometry strip = geometry(width());
  const int count = slideCount();
  if (count == 0) return 0;
  const int row = std::clamp(point.y() / std::max(1, strip.cell.height() + strip.gap), 0, (count - 1) / strip.columns);
  const int column = std::clamp((point.x() + (strip.cell.width() + strip.gap) / 2) / std::max(1, strip.cell.width() + strip.gap),
                                0, strip.columns);
  return std::clamp(row * strip.columns + column, 0, count);
}

int ShowStripView::partCount() const { return slideCount() + 1; }

PaintedPart ShowStripView::part(int index) const {
  const ShowStripGeometry strip = geometry(width());
  if (index == slideCount()) {
    return {.id = "show-strip-add",
            .label = ShowInserts::newSlideTileLabel,
            .rect = strip.cellRect(index),
            .press = [this] { const_cast<ShowStripView*>(this)->openNewSlideMenu(); },
            .help = ShowInserts::newSlideTileLabel};
  }
  const auto picked = editor_.strip().selected();
  return {.id = qformat("film-slide-{}", index + 1),
          .label = qformat("Slide {}", index + 1),
          .rect = strip.cellRect(index),
          .press = [&strip = editor_.strip(), index] { strip.tap(index, false, false); },
          .isSelected = std::ranges::count(picked, index) > 0};
}

void ShowStripView::paintEvent(QPaintEvent* event) {
  painting_ = event->rect();
  Element::paintEvent(event);
}

void ShowStripView::paintContent(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  const ShowStripGeometry strip = geometry(width());
  const int count = slideCount();
  pictures_.resize(std::size_t(count));
  for (int index = 0; index < count; ++index) {
    if (strip.cellRect(index).intersects(painting_)) {
      paintTile(painter, index);
    } else {
      // Left as it is on screen; what it shows still repaints the strip when it changes.
      std::ignore = editor_.blocks.stripGlyphs(index);
      std::ignore = editor_.strip().selected();
    }
  }
  std::ignore = hovered_();
  paintAddTile(painter, strip.cellRect(count));
  paintDropBar(painter);
}

void ShowStripView::paintTile(QPainter& painter, int index) const {
  const QRect rect = geometry(width()).cellRect(index);
  const SongPreviewThumb& thumb = thumbs()[std::size_t(index)];
  drawSurface(painter, rect, {.fill = tokens::surfaceViewportEmpty, .radius = tileRadius});
  ui::OwnPictures& pictures = pictures_[std::size_t(index)];
  pictures.draw(painter, rect, thumb.picture, Fit::contain, tileRadius);
  pictures.sweep();
  // A slide that only plays a sound has no picture worth showing: it shows as a sound.
  if (editor_.blocks.isAudioOnly(index)) ui::drawAudioPlaceholder(painter, rect, {}, tileRadius);

  // The number on a dark chip at the bottom left, the slide's blocks at the top left.
  const QString number = QString::number(index + 1);
  const QFont numberFont = [] {
    QFont font;
    font.setPixelSize(9);
    font.setWeight(QFont::DemiBold);
    return font;
  }();
  const QFontMetrics metrics(numberFont);
  const QRect chip(rect.left() + 4, rect.bottom() - 3 - metrics.height(), metrics.horizontalAdvance(number) + 8,
                   metrics.height() + 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(black(0.55));
  painter.drawRoundedRect(chip, 4, 4);
  painter.setPen(Qt::white);
  painter.setFont(numberFont);
  painter.drawText(chip, Qt::AlignCenter, number);

  int x = rect.left() + 7;
  QFont glyphFont("monospace");
  glyphFont.setPixelSize(9);
  const QFontMetrics glyphMetrics(glyphFont);
  painter.setFont(glyphFont);
  for (const ShowStripGlyph& glyph : editor_.blocks.stripGlyphs(index)) {
    const QRect label(x, rect.top() + 6, glyphMetrics.horizontalAdvance(glyph.glyph) + 6, glyphMetrics.height() + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(0.55));
    painter.drawRoundedRect(label, 4, 4);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, glyph.glyph);
    x = label.right() + 4;
  }

  const auto picked = editor_.strip().selected();
  const bool isCurrent = thumb.isCurrent;
  const bool isPicked = std::ranges::count(picked, index) > 0;
  const QColor edge = isCurrent   ? colours::accent
                      : isPicked  ? rgb(0x3C7FD9, 0.4)
                      : hovered_() == index ? colours::liftedEdge
                                            : colours::restingEdge;
  drawSurface(painter, rect, {.border = edge, .radius = tileRadius, .borderWidth = isCurrent || isPicked ? 2.0 : 1.0});
}

void ShowStripView::paintAddTile(QPainter& painter, const QRect& rect) const {
  QPen dashes(colours::liftedEdge, 1.5);
  dashes.setDashPattern({4 / 1.5, 3 / 1.5});
  painter.setPen(dashes);
  painter.setBrush(hovered_() == slideCount() ? colours::quiet : QColor(Qt::transparent));
  painter.drawRoundedRect(QRectF(rect).adjusted(0.75, 0.75, -0.75, -0.75), tileRadius, tileRadius);
  drawIcon(painter, rect, "add", colours::dimmedText, 14);
}

void ShowStripView::paintDropBar(QPainter& painter) const {
  const std::optional<int> gap = dropGap_();
  if (!gap || slideCount() == 0) return;
  const ShowStripGeometry strip = geometry(width());
  const bool atEnd = *gap >= slideCount();
  const QRect beside = strip.cellRect(atEnd ? slideCount() - 1 : *gap);
  const int inset = editor_.strip().isGrid() ? 5 : 4;
  const int x = atEnd ? beside.right() + inset : beside.left() - inset;
  painter.fillRect(QRect(x - 1, beside.top(), 2, beside.height()), colours::accent);
  const QString label = editor_.strip().dragLabel();
  if (label.isEmpty()) return;
  QFont font;
  font.setPixelSize(9);
  font.setWeight(QFont::DemiBold);
  const QFontMetrics metrics(font);
  QRect pill(0, 0, metrics.horizontalAdvance(label) + 8, metrics.height() + 2);
  pill.moveCenter(QPoint(0, beside.center().y()));
  pill.moveLeft(x + 4 + pill.width() > width() ? x - 4 - pill.width() : x + 4);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours::accent);
  painter.drawRoundedRect(pill, 4, 4);
  painter.setPen(Qt::white);
  painter.setFont(font);
  painter.drawText(pill, Qt::AlignCenter, label);
}

void ShowStripView::openNewSlideMenu() {
  const QRect tile = geometry(width()).cellRect(slideCount());
  openPopover(this, [this](Action close) { return newSlideMenu(editor_, thumbnails_, close); },
              {.id = "show-strip-new-slide", .position = [tile](QSize) { return std::optional(tile.bottomLeft() + QPoint(0, 4)); }});
}

void ShowStripView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return Element::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  const int tile = tileAt(event->position().toPoint());
  event->accept();
  if (tile < 0) return;
  if (tile == slideCount()) return openNewSlideMenu();
  const auto modifiers = event->modifiers();
  editor_.strip().tap(tile, modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier));
  pressed_ = tile;
  pressPoint_ = event->position().toPoint();
}

void ShowStripView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int tile = tileAt(event->position().toPoint());
  if (tile >= 0 && tile < slideCount()) editor_.strip().open(tile);
  event->accept();
}

void ShowStripView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  hovered_ = tileAt(point);
  if (!pressed_ || !pressPoint_) return;
  if (!dropGap_() && (point - *pressPoint_).manhattanLength() < dragDistance) return;
  if (!dropGap_()) editor_.strip().hold(*pressed_);
  dropGap_ = gapAt(point);
}

void ShowStripView::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<int> gap = dropGap_();
  pressed_.reset();
  pressPoint_.reset();
  dropGap_ = std::nullopt;
  if (gap) editor_.strip().drop(*gap);
  event->accept();
}

void ShowStripView::contextMenuEvent(QContextMenuEvent* event) {
  const int tile = tileAt(event->pos());
  if (tile < 0 || tile >= slideCount()) return event->accept();
  ShowStripModel& strip = editor_.strip();
  strip.hold(tile);
  MenuItems items;
  for (const auto& row : strip.menu()) {
    const auto action = row.action();
    items.push_back({.title = QString::fromStdString(row.title()),
                     .run = [strip = QPointer(&strip), action] {
                       if (strip) strip->perform(action);
                     },
                     .id = qformat("show-strip-menu-{}", int(action)),
                     .isEnabled = row.enabled(),
                     .isDestructive = action == pb::StripReadResponse::ACTION_DELETE,
                     .help = row.enabled() ? QString() : QString::fromStdString(row.refusal()),
                     .shortcut = shortcutOf(action)});
  }
  openContextMenu(this, event->pos(), items);
  event->accept();
}

void ShowStripView::keyPressEvent(QKeyEvent* event) {
  ShowStripModel& strip = editor_.strip();
  for (const auto& [sequence, action] : {std::pair{QKeySequence::Cut, pb::StripReadResponse::ACTION_CUT},
                                         std::pair{QKeySequence::Copy, pb::StripReadResponse::ACTION_COPY},
                                         std::pair{QKeySequence::Paste, pb::StripReadResponse::ACTION_PASTE}}) {
    if (event->matches(sequence)) {
      if (strip.enabled(action)) strip.perform(action);
      return event->accept();
    }
  }
  if (event->matches(QKeySequence::SelectAll)) {
    strip.selectAll();
    return event->accept();
  }
  const auto key = stripKeyOf(event->key());
  const auto modifiers = event->modifiers();
  if (key && editor_.strip().handleKey(*key, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier),
                                       modifiers.testFlag(Qt::ControlModifier), geometry(width()).columns)) {
    return event->accept();
  }
  Element::keyPressEvent(event);
}

bool ShowStripView::event(QEvent* event) {
  if (event->type() == QEvent::Leave) hovered_ = -1;
  if (event->type() == QEvent::Resize) reportSize();
  return Element::event(event);
}

}  // namespace qlm
