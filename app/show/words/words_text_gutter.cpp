// The words view's gutter: the slide heads and the room above them, the grip and the move buttons,
// and moving a slide by them.
#include "app/show/words/words_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>

#include "app/countdown/countdown_picker_view.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/panels/slide_blocks.h"
#include "app/show/show_colours.h"
#include "app/show/words/words_panels.h"
#include "app/show/words/words_text_parts.h"
#include "app/kit/view/raw_text.h"
#include "models/commands/keymap.h"
#include "models/editor/editor_key_commands.h"
#include "models/editor/one_text.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/key_chord.h"

namespace qlm {

using namespace ui;
namespace geo = words_geometry;
namespace colours = show_colours;
using namespace words_text;

// The height kept free above a slide for its block rows, taken from the slide's first band, or 0
// when it has none. placeGrip, hover and dragSlide must all count it in, as the slide's rectangle
// covers only its text lines.
qreal ShowWordsTextView::roomOver(int slide) const {
  if (!model_) return 0;
  for (const ShowRowBand& band : model_->blocks.rowBands()) {
    if (band.slide == slide && band.isFirst) return geo::bandRoom(int(band.rows.size()));
  }
  return 0;
}

int ShowWordsTextView::footCount(int slide) const {
  return model_ ? int(model_->blocks.footRows(slide).size()) : 0;
}

// Empties the gutter at once, without fading. fitRowViews runs after the reset, so it finds no
// rows wanted and deletes the row views.
void ShowWordsTextView::clearGutter() {
  gutter_ = {};
  fitRowViews();
  for (QWidget* button : {grip_, moveUp_, moveDown_}) {
    asButton(button)->slide.reset();
    asButton(button)->fade(0, false);
  }
  viewport()->update();
}

// Works out the whole gutter from the model's text and the line rectangles, then swaps it in. The
// new layout is built aside, since the old one is still needed to decide on animation and
// redrawing.
void ShowWordsTextView::layoutGutter() {
  // While the shown text differs from the model's, the last gutter stays up rather than vanishing.
  // During isShowing_ this does not apply, and the next check clears it.
  if (model_ && model_->wordsState() == ShowWordsState::editable && shownText() != model_->wordsText() &&
      !isShowing_)
    return;
  if (!model_ || model_->wordsState() != ShowWordsState::editable || shownText() != model_->wordsText())
    return clearGutter();
  const QString text = model_->wordsText();
  const auto line = caretLine();
  const auto parts = ShowWords::pageParts(text, line);
  ShowWordsGutter laid;
  for (const ShowPagePart& part : parts) {
    const auto first = lineRect(part.lines.start),
               last = lineRect(std::max(part.lines.start, part.lines.end - 1));
    if (!first || !last) return clearGutter();
    laid.slides.push_back(first->united(*last));
  }
  // Searches from the back for the last pending part. The subtraction turns the reverse iterator
  // into a plain index: with four parts and the last one pending, 4 - 0 - 1 gives 3.
  const auto pendingAt = std::ranges::find_if(parts.rbegin(), parts.rend(), &ShowPagePart::isPending);
  if (pendingAt == parts.rend()) return clearGutter();
  laid.pending = laid.slides[parts.rend() - pendingAt - 1];
  laid.parts = parts;

  std::map<int, qreal> room;
  const auto bands = model_->blocks.rowBands();
  for (const ShowRowBand& band : bands) {
    // Only the first band of a slide makes room above it, keyed by the line it stands over, so a
    // part finds its room by its start line.
    if (band.isFirst) room[band.aboveLine] = geo::bandRoom(int(band.rows.size()));
  }
  const auto focused = geo::focusedPart(parts, model_->words.focusedWordsSlide(), line);
  const qreal width = gutterWidth();
  for (int at = 0; at < int(parts.size()); ++at) {
    const ShowPagePart& part = parts[at];
    const qreal above = room.contains(part.lines.start) ? room.at(part.lines.start) : 0;
    laid.heads.push_back({.frame = geo::headFrame(laid.slides[at], above, width),
                          .title = slideTitle(at),
                          .isFocused = focused == at,
                          .isPending = part.isPending()});
    // A pending part has no slide in the model yet, so it gets a head but no foot rows.
    if (!part.isPending()) {
      auto rows = model_->blocks.footRows(part.index);
      if (!rows.empty())
        laid.feet.push_back(
            {geo::footFrame(laid.slides[at], int(rows.size()), width), part.index, std::move(rows)});
    }
  }
  for (const ShowRowBand& band : bands) {
    if (const auto r = lineRect(band.aboveLine))
      laid.bands.push_back(
          {geo::bandFrame(*r, int(band.rows.size()), width), band.slide, band.rows, band.line});
  }
  // The slides alone, for the pointer and the grip.
  std::vector<QRectF> slideRects;
  // From here on the slides are indexed without pending parts, which is what the hovered slide and
  // the drag count by. Two slides and a pending part leave two rectangles here, while allRects
  // keeps three.
  for (int at = 0; at < int(parts.size()); ++at) {
    if (!parts[at].isPending()) slideRects.push_back(laid.slides[at]);
  }
  const std::vector<QRectF> allRects = std::exchange(laid.slides, slideRects);

  const int lastPart = int(parts.size()) - 1;
  // The animation runs only when the last part's index has grown since the previous layout, not on
  // the first layout or when parts go away.
  if (shownPending_ && *shownPending_ < lastPart) {
    rise_.jump(1);
    rise_.to(0, MotionToken::fade, MotionEffect::fade);
  }
  shownPending_ = lastPart;

  if (focused) {
    // The focused index counts pending parts too, so it must look in allRects and not in the
    // shortened list.
    const QRectF bar = geo::focusBarFrame(allRects[*focused]);
    laid.focusBar = bar;
    // gutter_ is still the previous layout here. A bar that was not shown before appears in place;
    // one that was moves from its old frame.
    if (!gutter_.focusBar) {
      barTop_.jump(bar.top());
      barHeight_.jump(bar.height());
    } else {
      barTop_.to(bar.top(), MotionToken::move, MotionEffect::move);
      barHeight_.to(bar.height(), MotionToken::move, MotionEffect::move);
    }
  }
  // A keystroke that moves no heading leaves the gutter's drawing as it was: the text repaints
  // its own changed lines, and the whole page is not drawn again for it.
  const bool redraw = !gutter_.drawsAs(laid);
  gutter_ = std::move(laid);
  fitRowViews();
  placeGrip(false);
  if (redraw) viewport()->update();
}

// The block rows are the panels' own views, one for each group of rows, kept while they show the same
// slide and line and only moved otherwise.
void ShowWordsTextView::fitRowViews() {
  // Bands come first, then feet. A foot has no line in its key, which tells it from a band of the
  // same slide.
  std::vector<std::pair<RowKey, QRectF>> wanted;
  for (const auto& rows : gutter_.bands) {
    const auto line = rows.line;
    wanted.push_back({{rows.slide, line}, rows.frame});
  }
  for (const auto& rows : gutter_.feet) wanted.push_back({{rows.slide, std::nullopt}, rows.frame});
  if (!model_) wanted.clear();
  // Surplus views go from the end, before any matching, so the loop below only reuses, replaces or
  // appends.
  while (rowViews_.size() > wanted.size()) {
    delete rowViews_.back().second;
    rowViews_.pop_back();
  }
  for (std::size_t at = 0; at < wanted.size(); ++at) {
    const auto& [key, frame] = wanted[at];
    // Views match by position as well as key. If the list was B and becomes A, B, the view at 0 is
    // deleted and built for A, and B is built anew at 1.
    if (at < rowViews_.size() && rowViews_[at].first == key && rowViews_[at].second) {
      rowViews_[at].second->setGeometry(frame.toAlignedRect());
      continue;
    }
    QWidget* made = showSlideBlocksView(*model_, key.first, key.second);
    made->setParent(viewport());
    made->setGeometry(frame.toAlignedRect());
    made->show();
    if (at < rowViews_.size()) {
      delete rowViews_[at].second;
      rowViews_[at] = {key, made};
    } else {
      rowViews_.emplace_back(key, made);
    }
  }
}

// Puts the grip and the two move buttons at the hovered slide, or fades them out. During a drag it
// changes nothing, so the grip keeps the slide it was taken by.
void ShowWordsTextView::placeGrip(bool animated) {
  auto* grip = asButton(grip_);
  if (grip->isDragging()) return;
  // The hovered slide can outlast its slide when the text gets shorter, so it is checked against
  // the current count.
  const bool on = hoveredSlide_ && *hoveredSlide_ < int(gutter_.slides.size());
  for (QWidget* widget : {moveUp_, moveDown_}) {
    auto* button = asButton(widget);
    const int step = widget == moveUp_ ? -1 : 1;
    if (!on || !model_) {
      button->slide.reset();
      button->fade(0, animated);
      continue;
    }
    const int slide = *hoveredSlide_;
    button->slide = slide;
    button->isEnabled = model_->words.canMoveSlide(slide, step);
    // A disabled button still swallows its clicks, which then do nothing.
    button->setEnabled(button->isEnabled);
    const QRectF slideRect = gutter_.slides[slide];
    // Climbs from the slide's text over the block rows' room and the gap to the head's row, so the
    // buttons stand beside the title.
    const qreal top = slideRect.top() - roomOver(slide) - geo::headGap - geo::headHeight;
    const qreal x = geo::moveButtonX(gutterWidth(), headTitleWidth(slideTitle(slide)), step);
    button->move(qRound(x), qRound(top));
    button->fade(button->isEnabled ? 1 : 0.5, animated);
    button->update();
  }
  if (on) {
    grip->slide = *hoveredSlide_;
    grip->move(geo::gripFrame(gutter_.slides[*hoveredSlide_]).topLeft().toPoint());
    grip->fade(1, animated);
  } else {
    grip->slide.reset();
    grip->fade(0, animated);
  }
  grip->update();
}

// Finds the slide whose zone holds the pointer's height; the horizontal position does not count.
// The zone includes its top but not its bottom, so two zones that touch never both claim a point.
void ShowWordsTextView::hover(QPointF at) {
  if (asButton(grip_)->isDragging()) return;
  for (int slide = 0; slide < int(gutter_.slides.size()); ++slide) {
    const auto [top, bottom] = geo::hoverZone(gutter_.slides[slide], roomOver(slide), footCount(slide));
    if (at.y() >= top && at.y() < bottom) {
      if (hoveredSlide_ == slide) return;
      hoveredSlide_ = slide;
      return placeGrip(true);
    }
  }
  if (hoveredSlide_) {
    hoveredSlide_.reset();
    placeGrip(true);
  }
}

void ShowWordsTextView::dragSlide(int slide, qreal y) {
  const auto& rects = gutter_.slides;
  if (slide < 0 || slide >= int(rects.size())) return;
  std::vector<double> mids;
  std::vector<qreal> rooms;
  for (int at = 0; at < int(rects.size()); ++at) {
    mids.push_back(rects[at].center().y());
    rooms.push_back(roomOver(at));
  }
  // The target is the slide's index after the move, while the line is drawn between slides that
  // still include the dragged one. From its own place on, the gap is therefore one further:
  // dragging slide 0 to target 2 draws the line at gap 3, and dragging slide 2 to target 0 leaves
  // it at gap 0.
  int target = ShowWords::dropTarget(mids, slide, y);
  if (target >= slide) ++target;
  dropLine_ = geo::dropLineY(rects, rooms, target, footCount(int(rects.size()) - 1));
  viewport()->update();
}

// Uses the same middles as dragSlide, so the slide lands where the line showed, but passes the
// target on without the extra one. The line is removed even when the move is refused.
bool ShowWordsTextView::dropSlide(int slide, qreal y) {
  dropLine_.reset();
  viewport()->update();
  if (!model_) return false;
  std::vector<double> mids;
  for (const QRectF& rect : gutter_.slides) mids.push_back(rect.center().y());
  const auto edit = model_->words.moveSlide(slide, ShowWords::dropTarget(mids, slide, y));
  if (!edit) return false;
  showMoved(*edit);
  return true;
}

bool ShowWordsTextView::moveHovered(int step) {
  if (!model_ || !hoveredSlide_) return false;
  const auto edit = model_->words.moveSlideBy(*hoveredSlide_, step);
  if (!edit) return false;
  showMoved(*edit);
  return true;
}

// Writes an edit to the model and then shows the model's text, not the edit's own. Returns false,
// with the view unchanged, when there is no edit or the model does not take it.
bool ShowWordsTextView::apply(const std::optional<SongLyricsEdit>& edit) {
  if (!edit || !model_ || !model_->words.setWordsText(edit->text)) return false;
  replaceShown(model_->wordsText(), edit->caret);
  revealCaret();
  if (model_) model_->words.noteWordsCaret(textCursor().position());
  layoutGutter();
  return true;
}

void ShowWordsTextView::showMoved(const SongLyricsEdit& edit) {
  replaceShown(edit.text, edit.caret);
  revealCaret();
  if (!model_) return;
  // The caret is noted before the layout, which asks the model for the focused slide.
  model_->words.noteWordsCaret(textCursor().position());
  layoutGutter();
  if (const auto slide = model_->words.focusedWordsSlide()) flash(*slide);
}

// The moved slide's head dips and comes back.
void ShowWordsTextView::flash(int slide) {
  // The flash is kept by position among all parts, as the heads are. With a pending part between
  // slides 0 and 1, slide 1 is at position 2.
  int seen = -1;
  for (int at = 0; at < int(gutter_.parts.size()); ++at) {
    if (!gutter_.parts[at].isPending() && gutter_.parts[at].index == slide) seen = at;
  }
  if (seen < 0) return;
  flashed_ = seen;
  flash_.jump(0.2);
  flash_.to(1, MotionToken::tint, MotionEffect::fade);
}

}  // namespace qlm
