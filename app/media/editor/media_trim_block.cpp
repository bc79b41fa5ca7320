/*
 * Stacks a header, the trim track and a row of time labels, with TrimTrack doing the interactive
 * part. Places are kept as shares of the duration from 0 to 1 and turned into pixels with the
 * published width, so a resize needs no new shares. A handle's drag lives in drag_ while it lasts;
 * the watches set up in the constructor carry it through start_ or end_ to the painted handle and
 * its unseen child, and the trim point reaches the model when the drag ends. The model must
 * outlive the view, which holds it by reference.
 */
#include "app/media/editor/media_trim_block.h"

#include <cmath>

#include "app/kit/kit.h"
#include "app/media/editor/media_transport.h"
#include "models/media/editor/media_editor_model.h"
#include "models/media/editor/media_filmstrip_frames.h"
#include "platform/wording.h"

namespace qlm {
namespace {

using namespace ui;
using enum MediaTrimHandle;

constexpr int trackHeight = 44;
// How far the playhead reaches above and below the track.
constexpr int overhang = 4;
constexpr int handleWidth = 12;
// Widens a handle while it is dragged, from 12 to 15.6.
constexpr qreal heldScale = 1.3;
constexpr qreal cornerRadius = 7;
constexpr QColor shade = rgb(0x0E0E0E, 0.74);

// A bar that is rounded on its outer side: the left for the start, the right for the end.
QPainterPath handleShape(const QRectF& rect, MediaTrimHandle handle) {
  // Half the width and half the height cap the radius, so the curves cannot cross in a narrow
  // shape: a handle 12 wide gets 6 instead of 7, and a shade of no width gets 0.
  const qreal radius = std::min({rect.width() / 2, cornerRadius, rect.height() / 2});
  const qreal straight = handle == start ? rect.right() : rect.left();
  const qreal rounded = handle == start ? rect.left() : rect.right();
  // The curve begins one radius inwards from the outer side, which is to the right for the start
  // and to the left for the end. The rest of the path is the same for both.
  const qreal curveStart = handle == start ? rounded + radius : rounded - radius;
  QPainterPath path({straight, rect.top()});
  path.lineTo(curveStart, rect.top());
  path.quadTo(rounded, rect.top(), rounded, rect.top() + radius);
  path.lineTo(rounded, rect.bottom() - radius);
  path.quadTo(rounded, rect.bottom(), curveStart, rect.bottom());
  path.lineTo(straight, rect.bottom());
  path.closeSubpath();
  return path;
}

// The result stays within 0 and 1. A duration of 0 gives 0 instead of a division by zero, and a
// time past the end counts as the end: in a clip of 10 s, 4 s gives 0.4 and 15 s gives 1.
double shareOf(const MediaEditorModel& media, std::uint64_t ns) {
  const std::uint64_t duration = media.durationNs();
  return duration == 0 ? 0 : static_cast<double>(std::min(ns, duration)) / static_cast<double>(duration);
}

// Paints everything itself. Its two children are unseen; they take the pointer and the keyboard for
// the handles.
class TrimTrack final : public Element {
 public:
  TrimTrack(MediaEditorModel& media, Value<QString> path, Action takeFocus) : media_(media) {
    setFixedHeight(trackHeight + 2 * overhang);
    handleResizes(this, [this](QSize size) { width_ = size.width(); });
    // A drag on the track seeks once, where it ends, unlike the scrub track of the transport bar,
    // which seeks as it goes. The handles have drags of their own.
    handleDrags(this, 0, [this, takeFocus = std::move(takeFocus)](const DragGesture& drag) {
      if (drag.phase != DragGesture::Phase::ended) return;
      takeFocus();
      media_.player.seekPreview(timeAt(drag.position.x()));
    });
    tickWhileShown(this, playheadInterval, [this] {
      if (media_.player.isPlaying()) update();
    });
    // The slot count comes from the width, so a resize asks for frames again, as a new path does.
    watch(this, [this, path = std::move(path)] { frames_.show(path(), media_.durationNs(), slotCount()); });
    watch(this, [this] { followPlayhead(); });
    addHandle(start, "media-editor-trim-in", "start");
    addHandle(end, "media-editor-trim-out", "end");
  }

  // The playhead is only painted and has no widget, so it is reported as a part to get an id, a
  // place and a role.
  [[nodiscard]] int partCount() const override { return 1; }
  [[nodiscard]] PaintedPart part(int) const override {
    return {
        .id = "media-editor-playhead", .rect = playheadRect().toAlignedRect(), .role = QAccessible::Graphic};
  }

 private:
  // The handle being dragged and the time it would be set to if let go now. drag_ is empty between
  // drags.
  struct Drag {
    MediaTrimHandle handle{};
    std::uint64_t ns = 0;
    bool operator==(const Drag&) const = default;
  };

  [[nodiscard]] QRectF track() const { return {0, overhang, static_cast<qreal>(width_()), trackHeight}; }
  [[nodiscard]] int slotCount() const { return MediaFilmstripFrames::count(width_(), trackHeight); }
  [[nodiscard]] qreal xOf(MediaTrimHandle handle) const {
    return width_() * (handle == start ? start_() : end_());
  }
  [[nodiscard]] bool isHeld(MediaTrimHandle handle) const { return drag_() && drag_()->handle == handle; }

  // Turns a place on the track into a time, the reverse of shareOf. At width 400 and 10 s, x = 100
  // gives 2.5 s. The clamp takes in a pointer that has left the track, and the least width of 1
  // avoids a division by zero before the first layout.
  [[nodiscard]] std::uint64_t timeAt(qreal x) const {
    const double share = std::clamp(x / std::max(width_(), 1), 0.0, 1.0);
    return static_cast<std::uint64_t>(std::llround(share * static_cast<double>(media_.durationNs())));
  }

  // Both handles lie inside the kept span, and a held one widens outwards.
  [[nodiscard]] QRectF handleRect(MediaTrimHandle handle) const {
    const qreal width = handleWidth * (isHeld(handle) ? heldScale : 1);
    // The inner side stays put when the width grows. With the start at x = 100, the handle spans
    // 100 to 112 at rest and 96.4 to 112 while held.
    const qreal left = handle == start ? xOf(start) + handleWidth - width : xOf(end) - handleWidth;
    return {left, overhang, width, trackHeight};
  }

  [[nodiscard]] QRectF playheadRect() const {
    // Playback is read live at each paint; otherwise the animated share is used, so that a seek
    // can slide.
    const double share =
        media_.player.isPlaying() ? shareOf(media_, media_.player.currentPlayheadNs()) : playhead_();
    return {std::max(0.0, std::min(width_() * share - 1, width_() - 2.0)), 0, 2,
            static_cast<qreal>(height())};
  }

  void follow(Animated& place, std::uint64_t ns, bool atOnce) {
    const double share = shareOf(media_, ns);
    // Stands after shareOf, so that the duration is still read as a dependency of the calling
    // watch, while what the animation and the visibility check read is not.
    const Untracked untracked;
    if (atOnce || !isVisible()) return place.jump(share);
    place.to(share, MotionToken::move, MotionEffect::move);
  }

  // Only a seek while paused slides; playback moves the line itself.
  void followPlayhead() {
    const bool isPlaying = media_.player.isPlaying();
    // wasPlaying_ holds the state of the previous run, so the run in which playback stops also
    // jumps. Otherwise the line would slide to a place that playback had already reached.
    const bool wasPlaying = std::exchange(wasPlaying_, isPlaying);
    follow(playhead_, media_.player.playheadNs(), isPlaying || wasPlaying);
  }

  void addHandle(MediaTrimHandle handle, const char* id, const char* word) {
    const View grip =
        box()
            .id(id)
            .label(qformat("Trim {}", word))
            .help(worded(qformat("Drag to set the {}; focused, ← → move it a frame, ⇧ a second", word)))
            .value([this, handle] { return MediaTrim::tenths(media_.trim.pointOf(handle)); })
            .role(QAccessible::Slider)
            .cursor(Qt::SizeHorCursor)
            .focusable()
            .onDrag([this, handle](const DragGesture& gesture) { drag(handle, gesture); });
    // The grip is placed by hand and not by a layout; as its parent, the track also owns it.
    grip->setParent(this);
    onEvent(grip, [this, handle](const QEvent& event) {
      if (event.type() == QEvent::FocusIn) media_.trim.focusedHandle = handle;
      // Qt sends FocusOut to the old widget before FocusIn to the new one, so going from one grip
      // to the other ends with the new handle set.
      if (event.type() == QEvent::FocusOut) media_.trim.focusedHandle = std::nullopt;
      return false;
    });
    // A held handle jumps with the drag to stay under the pointer. Once drag_ is cleared it
    // follows the model again, and slides.
    watch(this, [this, handle] {
      follow(handle == start ? start_ : end_, isHeld(handle) ? drag_()->ns : media_.trim.pointOf(handle),
             isHeld(handle));
    });
    watch(this, [this, handle, grip] { grip->setGeometry(handleRect(handle).toRect()); });
  }

  void drag(MediaTrimHandle handle, const DragGesture& gesture) {
    if (gesture.phase == DragGesture::Phase::ended) {
      // A press without movement leaves the trim point alone. drag_ is cleared only afterwards,
      // since it holds the time to set.
      if (drag_() && !gesture.translation.isNull()) media_.trim.set(handle, drag_()->ns);
      drag_ = std::nullopt;
      return;
    }
    // Starts from the model's point, which does not move during the drag; adding the translation
    // to the held place would count the movement twice. At width 400 and 10 s, a point at 2 s lies
    // at 80, and a move of 40 asks for 3 s, which dragTarget may adjust.
    const qreal x = width_() * shareOf(media_, media_.trim.pointOf(handle)) + gesture.translation.x();
    drag_ = Drag{handle, media_.trim.dragTarget(handle, timeAt(x), width_()).ns};
  }

  void paintContent(QPainter& painter) override {
    painter.setRenderHint(QPainter::Antialiasing);
    paintFilmstrip(painter);
    const QRectF all = track();
    // The two places animate separately, so the right side is kept from falling left of the left
    // side.
    const QRectF kept(QPointF(xOf(start), all.top()), QPointF(std::max(xOf(start), xOf(end)), all.bottom()));
    painter.fillPath(handleShape({all.topLeft(), kept.bottomLeft()}, start), shade);
    painter.fillPath(handleShape({kept.topRight(), all.bottomRight()}, end), shade);
    // The edges end under the handles, clear of their rounded corners.
    if (const QRectF edges = kept.adjusted(cornerRadius, 0, -cornerRadius, 0); edges.width() > 0) {
      // Moves the bottom up by 42, which leaves the top 2 of the 44; the next line leaves the
      // bottom 2 in the same way.
      painter.fillRect(edges.adjusted(0, 0, 0, 2 - trackHeight), white());
      painter.fillRect(edges.adjusted(0, trackHeight - 2, 0, 0), white());
    }
    paintHandle(painter, start);
    paintHandle(painter, end);
    painter.fillRect(playheadRect(), tokens::accentBlue);
  }

  void paintFilmstrip(QPainter& painter) const {
    painter.save();
    // Rounds the corners of the frames. The clip must be undone before the playhead and a held
    // handle are painted, as both can reach outside the track.
    painter.setClipPath(roundedPath(track(), cornerRadius), Qt::IntersectClip);
    painter.fillRect(track(), tokens::mediaTrimGround);
    const int count = slotCount();
    for (int slot = 0; slot < count; ++slot) {
      // Both sides of a slot come from the whole width, so neighbours share an edge and rounding
      // leaves no gap: 100 in three slots gives edges at 0, 33, 66 and 100.
      const int left = width_() * slot / count;
      drawImage(painter, {left, overhang, width_() * (slot + 1) / count - left, trackHeight},
                frames_.image(slot, count));
    }
    painter.restore();
  }

  void paintHandle(QPainter& painter, MediaTrimHandle handle) const {
    const QRectF rect = handleRect(handle);
    painter.fillPath(handleShape(rect, handle), white());
    drawSurface(painter, QRectF(rect.center() - QPointF(1, 7), QSizeF(2, 14)),
                {.fill = tokens::mediaTrimGrip, .radius = capsule});
    if (media_.trim.focusedHandle() == handle) {
      // The pen is 2 wide and centred on its path, so an inset of 1 keeps the ring within the
      // handle's sides.
      painter.strokePath(handleShape(rect.adjusted(1, 0, -1, 0), handle), QPen(tokens::accentBlue, 2));
    }
  }

  MediaEditorModel& media_;
  MediaFilmstripFrames frames_;
  Published<int> width_;
  Published<std::optional<Drag>> drag_;
  // As shares of the track.
  Animated start_, end_, playhead_;
  bool wasPlaying_ = false;
};

// Where the block is too narrow for the hint beside the summary, the hint goes on a line of its own
// rather than losing its end.
View header(const MediaEditorModel& media) {
  return flow({.spacing = 10, .lineSpacing = 4},
              row({.spacing = 10, .align = Align::baseline},
                  text("TRIM", tokens::textRowTitle, tokens::textTertiary, Weight::semibold).rigid(),
                  text([&] { return media.trim.summary(); }, tokens::textCueTitle, tokens::textSecondary)
                      .id("media-editor-trim-summary")
                      .tabular()
                      .rigid()),
              text("I · O set start and end at the playhead", tokens::textRowTitle, tokens::textPlaceholder)
                  .rigid()
                  .id("media-editor-trim-hint"));
}

// The first label is flush left, the last flush right, and those between slide across in proportion.
View ticks(const MediaEditorModel& media) {
  return canvas([&](QPainter& painter, const QRect& rect) {
           constexpr Font font{tokens::textBody, Weight::regular, Design::tabular};
           for (const std::uint64_t ns : MediaTrim::ticks(media.durationNs())) {
             const QString time = clockText(ns);
             const int width = textWidth(time, font);
             // The share is taken of the room left beside the label, so no label is cut off: at
             // width 400 a label 30 wide starts at 0, 185 and 370 for shares of 0, 0.5 and 1.
             drawText(painter, {qRound((rect.width() - width) * shareOf(media, ns)), 0, width, rect.height()},
                      time, {.font = font, .ink = tokens::textPlaceholder});
           }
         })
      .id("media-editor-trim-ticks")
      .height(14);
}

}  // namespace

View mediaTrimBlock(MediaEditorModel& media, Value<QString> path, Action takeFocus) {
  // The track's element reaches past the visible strip by the overhang on both sides, so the gaps
  // are shortened by it and appear as 8 above and 6 below.
  return column({.align = Align::fill}, header(media), gap(8 - overhang),
                make<TrimTrack>(media, std::move(path), std::move(takeFocus)).id("media-editor-trim"),
                gap(6 - overhang), ticks(media));
}

}  // namespace qlm
