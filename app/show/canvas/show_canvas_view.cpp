/*
 * Builds the canvas from two nested elements: the stage, which paints the slide's picture and
 * stacks video, boxes and bar over it, and the canvas, which sets that stage above the filmstrip
 * and its row of items. A watch runs `layoutVideo` when the stage's video changes. The element
 * left out for typing is passed to the filmstrip, and each new picture is reported back to the
 * overlay, which then knows when its typing box can go. Changes to the grid, the strip or the
 * thumbnails, and each resize, run `place` again.
 */
#include "app/show/canvas/show_canvas_view.h"

#include <QPainter>
#include <QPainterPath>

#include "app/show/canvas/show_strip_view.h"
#include "app/kit/kit.h"
#include "app/show/canvas/show_canvas_layout.h"
#include "app/show/canvas/show_canvas_video.h"
#include "app/show/canvas/show_stage_overlay.h"
#include "app/show/canvas/show_toggles.h"
#include "app/show/show_colours.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "models/show/strip/strip_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

constexpr QSize audioMarkSize{26, 18};

// The current thumbnail stands in until the large picture has been drawn. Only then are the
// thumbnails read, so that one drawn anew does not repaint the stage, and all over it, beneath a
// large picture.
QImage stagePicture(const FilmstripModel& film) {
  if (!film.currentPicture->isNull()) return film.currentPicture();
  const int current = film.currentIndex();
  const auto& thumbs = film.thumbs();
  // The index may lie outside the thumbnails; the null image returned then makes `paintContent`
  // draw no picture.
  return current >= 0 && current < std::ssize(thumbs) ? thumbs[std::size_t(current)].picture : QImage();
}

// Three green bars: the slide plays an audio cue.
View audioMark() {
  return canvas([](QPainter& painter, const QRect& rect) {
           painter.setRenderHint(QPainter::Antialiasing);
           painter.setPen(Qt::NoPen);
           painter.setBrush(colours::audioMarkGround);
           painter.drawRoundedRect(rect, 4, 4);
           painter.setBrush(colours::audioBars);
           constexpr int bars[] = {6, 10, 7};
           for (int index = 0; index < 3; ++index) {
             // `QRect::bottom` is the last row inside, so 1 is added to get the real lower edge.
             // In a mark 18 high the bars stand on 14, and the one of 10 starts at 4.
             painter.drawRoundedRect(QRectF(rect.left() + 7 + 5 * index, rect.bottom() + 1 - 4 - bars[index], 3,
                                            bars[index]),
                                     1, 1);
           }
         })
      .size(audioMarkSize.width(), audioMarkSize.height())
      .help("Plays an audio cue")
      .label("Plays an audio cue")
      .role(QAccessible::Graphic)
      .id("show-canvas-audio");
}

bool playsAudio(const ShowEditorModel& editor) {
  const pb::Slide* slide = editor.storedSlide(editor.currentSlide());
  // A cue of 0 stands for none, and a slide that is not stored plays nothing.
  return slide && slide->audio_cue() != 0;
}

}  // namespace

ShowStageView::ShowStageView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails)
    : editor_(editor),
      film_(film),
      thumbnails_(thumbnails),
      video_(std::make_unique<ShowCanvasVideoPlayer>()),
      surface_(showCanvasVideoSurface(*video_)),
      boxes_(new ShowStageOverlay),
      bar_(showCanvasVideoBar(*video_)) {
  setObjectName("show-canvas-stage");
  // Back to front: the picture, the video's frames, the boxes, the video's bar.
  surface_->setParent(this);
  boxes_->setParent(this);
  // As a child of the overlay the bar lies above the boxes and takes its own presses. Its geometry
  // is still worked out in the stage's coordinates, which holds because the overlay fills the
  // whole stage.
  bar_->setParent(boxes_);
  boxes_->bind(&editor.stage());
  boxes_->onSpace = [this] {
    // Answering false hands Space back to the overlay, which may then type it.
    if (!video_->hasVideo() || !editor_.stage().canvasVideo()) return false;
    video_->togglePlay();
    return true;
  };
  watch(this, [this] { layoutVideo(); });
  audioMark_ = audioMark().visible([&editor] { return playsAudio(editor); });
  audioMark_->setParent(this);
  shape.radius = 8;
  looks.normal = {colours::stageGround, colours::restingEdge, {}};
  refreshLook();
  clipContents();
  // While a box is typed into, the picture is drawn without it.
  editor.stage().leftOut.observe(this, [this](const std::optional<std::uint32_t>& element) {
    // The key is read before `leaveOut`, which may change the picture at once. A different key
    // afterwards tells the overlay that the picture has already been replaced.
    const qint64 shown = film_.currentPicture->cacheKey();
    film_.leaveOut(element);
    // A picture with the box back may come only later; till then the typing box keeps its words.
    if (!element) boxes_->noteBoxBack(film_.currentPicture->cacheKey() != shown);
  });
  film.currentPicture.onChange(this, [this] { boxes_->pictureShown(); });
}

ShowStageView::~ShowStageView() {
  // The overlay and the bar go first: they read the player.
  delete bar_;
  // The bar is the overlay's child, so it had to go first: the overlay would have deleted it, and
  // `bar_` would be deleted twice. Left to the QObject base, all three would outlive `video_`,
  // which they refer to.
  delete boxes_;
  delete surface_;
}

// The stage names the video; the file is found through the library's media.
void ShowStageView::layoutVideo() {
  ShowStageModel& stage = editor_.stage();
  const std::optional<ShowCanvasVideo> video = stage.canvasVideo();
  video_->load(video, [&stage, video, thumbnails = thumbnails_]() -> std::optional<QuietVideo> {
    if (!thumbnails || !video) return std::nullopt;
    return stage.canvasClip(video->target, [thumbnails](const QString& hint) { return thumbnails->urlForPathHint(hint); });
  });
  const bool shows = video && video_->hasVideo();
  if (!shows) {
    // Only the surface needs emptying here; the bar's visibility follows `hasVideo` by itself.
    surface_->setGeometry({});
    return;
  }
  // The frame is in fractions of the stage: x 0.25 on a stage 600 wide is 150.
  const QRectF place(video->frame.x * width(), video->frame.y * height(), video->frame.width * width(),
                     video->frame.height * height());
  surface_->setGeometry(place.toRect());
  bar_->setGeometry(showVideoBarFrame(place, QRectF(rect())).toRect());
  // Reading `drag` here also makes the watch run again when a drag begins or ends, which brings
  // the bar back.
  bar_->setVisible(!stage.drag());
  bar_->raise();
}

void ShowStageView::paintContent(QPainter& painter) {
  const QImage picture = stagePicture(film_);
  if (!picture.isNull()) pictures_.draw(painter, rect(), picture, Fit::contain, 8);
  pictures_.sweep();
}

void ShowStageView::resizeEvent(QResizeEvent* event) {
  Element::resizeEvent(event);
  boxes_->setGeometry(rect());
  audioMark_->setGeometry(width() - audioMarkSize.width() - 8, 8, audioMarkSize.width(), audioMarkSize.height());
  audioMark_->raise();
  // The picture is asked for in device pixels: a stage of 600 by 338 at ratio 2 asks for 1200 by
  // 676. An empty stage asks for nothing, so the last size stands.
  if (!size().isEmpty()) film_.setLargeSize(size() * std::max(devicePixelRatioF(), 1.0));
  layoutVideo();
}

ShowCanvasView::ShowCanvasView(ShowEditorModel& editor, FilmstripModel& film, MediaThumbnailLoader* thumbnails)
    : editor_(editor), stage_(new ShowStageView(editor, film, thumbnails)), film_(new ShowStripView(editor, film, thumbnails)) {
  setObjectName("show-canvas");
  ShowStripModel& strip = editor.strip();
  count_ = text([&strip] { return strip.counter(); }, 11, colours::dimmedText)
               .label([&strip] { return strip.counter().isEmpty() ? QString() : "Slide " + strip.counter(); })
               .id("show-canvas-count");
  snap_ = showSnapToggle(editor.stage());
  grid_ = showGridToggle(strip);
  for (QWidget* child : {static_cast<QWidget*>(stage_), static_cast<QWidget*>(film_), count_, snap_, grid_}) {
    child->setParent(this);
  }
  // The grid of all slides takes the stage's place.
  strip.isGrid.onChange(this, [this] { place(); });
  // The strip's reading can change the counter, and with it the row's width; new thumbnails can
  // change the filmstrip's height.
  strip.read.onChange(this, [this] { place(); });
  film.thumbs.onChange(this, [this] { place(); });
}

ShowCanvasView::~ShowCanvasView() = default;

// The items from left to right. The grid toggle is in the list in both modes, so the list is never
// empty and the count of gaps, its size less one, never falls below 0.
std::vector<QWidget*> ShowCanvasView::rowItems() const {
  std::vector<QWidget*> items;
  if (!editor_.strip().counter().isEmpty()) items.push_back(count_);
  if (!editor_.strip().isGrid()) items.push_back(snap_);
  items.push_back(grid_);
  return items;
}

// Has to measure as `place` does, or the height granted would not fit what is placed. The room is
// given as 0, so the answer is the natural height, from whichever is taller, the filmstrip or the
// row.
int ShowCanvasView::heightForWidth(int width) const {
  const auto items = rowItems();
  int rowWidth = 0;
  int tallest = 0;
  for (QWidget* item : items) {
    rowWidth += item->sizeHint().width();
    tallest = std::max(tallest, item->sizeHint().height());
  }
  rowWidth += ShowCanvasLayout::rowGap * (int(items.size()) - 1);
  const auto layout = ShowCanvasLayout::of(width, editor_.strip().isGrid(), rowWidth);
  const int filmHeight = film_->heightForWidth(layout.filmWidth);
  return ShowCanvasLayout::height(layout.rowTop, std::max(filmHeight, tallest), 0);
}

QSize ShowCanvasView::sizeHint() const { return {600, heightForWidth(600)}; }

void ShowCanvasView::resizeEvent(QResizeEvent* event) {
  Element::resizeEvent(event);
  place();
}

void ShowCanvasView::place() {
  const bool isGrid = editor_.strip().isGrid();
  const auto items = rowItems();
  int rowWidth = 0;
  int tallest = 0;
  for (QWidget* item : items) {
    rowWidth += item->sizeHint().width();
    tallest = std::max(tallest, item->sizeHint().height());
  }
  // Items 40, 24 and 24 wide make 88, and two gaps of 8 bring the row to 104.
  rowWidth += ShowCanvasLayout::rowGap * (int(items.size()) - 1);
  const auto layout = ShowCanvasLayout::of(width(), isGrid, rowWidth);
  stage_->setVisible(!isGrid);
  if (!isGrid) stage_->setGeometry(layout.stage);
  const int filmHeight = film_->heightForWidth(layout.filmWidth);
  film_->setGeometry(ShowCanvasLayout::margin, layout.rowTop, layout.filmWidth, filmHeight);
  // The count leaves the row when its text is empty. It must be hidden then, as the loop below no
  // longer moves it and it would stay at its old place.
  count_->setVisible(std::ranges::count(items, count_) > 0);
  snap_->setVisible(!isGrid);
  int x = layout.rowLeft;
  for (QWidget* item : items) {
    const QSize hint = item->sizeHint();
    // The items stand level with the top of the filmstrip, which may run to many rows.
    item->setGeometry(x, layout.rowTop, hint.width(), hint.height());
    x += hint.width() + ShowCanvasLayout::rowGap;
  }
  // Tells the parent's layout that `heightForWidth` may now answer differently; without it, a
  // filmstrip grown by a row could keep the old height.
  updateGeometry();
}

}  // namespace qlm
