/*
 * Shows the deck model's verses or search hits as list rows, and passes presses, drags and
 * scrolling back to the model. The watcher set up in the constructor calls refresh(), which copies
 * the verses or hits, measures them, hands the rows to ItemView and then settles the scroll
 * position. Painting and hit clicks read those copies rather than the model. Whether hits_ is
 * empty decides between verse and hit behaviour. Wheel turns and scroll bar releases go through
 * reach(), which asks the model for more text near an end.
 */
#include "app/scripture/deck/reading_tape.h"

#include <QScrollBar>
#include <QWheelEvent>

#include "models/service/library_drag_item.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;

namespace {

constexpr Font referenceFont{tokens::textBody, Weight::semibold, Design::tabular};
// paintLine() passes the same zero line limit, so the height measured here matches what is
// painted.
constexpr TextStyle wordsStyle{.lines = 0};
constexpr Insets rowPadding{10, 8};
constexpr int leadGap = 12;
constexpr int rowRadius = 8;
// Scrolling to within this distance of the end brings in the next chapter.
constexpr int reachDistance = 240;
// Above this many cached heights fitLeadColumn() empties the cache. It is checked once per
// refresh, so the cache may run past it in between.
constexpr qsizetype measuredLimit = 2000;
constexpr Seconds measuringDelay{0.05};

// Stays with a verse while chapters come and go around it.
QString keyOf(const ScriptureVerseRow& verse) {
  // showRows() finds the former first row by this key, so the index, which shifts when a chapter
  // is added in front, must stay out of it.
  return qformat("{}/{}/{}", verse.book, verse.chapter, verse.verse);
}

// Measuring, describing and painting a verse take its words from here, so that they agree on the
// height. The result may refer into the verse, which must outlive it.
const QString& wordsOf(const ScriptureVerseRow& verse) {
  return verse.isOmitted() ? ScriptureVerseRow::omittedVerse : verse.text;
}

// Control is tested first, so Control and Shift together toggle.
VerseClick clickKind(Qt::KeyboardModifiers held) {
  if (held.testFlag(Qt::ControlModifier)) return VerseClick::toggle;
  return held.testFlag(Qt::ShiftModifier) ? VerseClick::extend : VerseClick::plain;
}

// A run of selected verses reads as one block, rounded only where it opens and closes.
void paintRunGround(const ItemPainter& row, VerseSelection::RunEdges edges) {
  row.painter.save();
  // Where the run goes on, the surface is drawn 8 pixels past the row and the clip cuts the
  // rounded corners off. A 40 pixel row in mid-run is drawn from -8 to 48 and keeps 0 to 40.
  row.painter.setClipRect(row.rect, Qt::IntersectClip);
  row.surface(row.rect.adjusted(0, edges.opensRun ? 0 : -rowRadius, 0, edges.closesRun ? 0 : rowRadius),
              {.fill = tokens::surfaceCardSelected, .radius = rowRadius});
  row.painter.restore();
}

}  // namespace

ReadingTape::ReadingTape(ScriptureDeckModel& model, Commits commits)
    : ItemView({}), model_(model), commits_(std::move(commits)) {
  revealsSelection = false;
  // The keyboard stays in the search field, whose arrows and Return work the tape.
  setFocusPolicy(Qt::NoFocus);
  handlers.paint = [this](const ItemPainter& row) { hits_.empty() ? paintVerse(row) : paintHit(row); };
  // pressKind_ is set by mousePressEvent() around the base class's handling, which is how the
  // modifiers get here.
  handlers.select = [this](const std::vector<int>& indexes) {
    if (commits_.pressed) commits_.pressed();
    model_.clickVerse(indexes.front(), pressKind_);
  };
  handlers.click = [this](int index, const Click&) {
    if (hits_.empty()) return;
    if (commits_.pressed) commits_.pressed();
    openedHit_ = hits_[index].reference;
    model_.open(*openedHit_, hits_[index].caption());
  };
  // Hits are left out, since mouseDoubleClickEvent() commits those.
  handlers.activate = [this](int index) {
    if (hits_.empty()) commits_.verse(index);
  };
  handlers.drag = [this](const std::vector<int>& indexes) { return dragOf(indexes.front()); };

  // Growing under a held bar would carry the bar on through chapter after chapter.
  connect(findChild<QScrollBar*>(), &QScrollBar::sliderReleased, this,
          [this] { reach(position()() == 0 ? TapeEnd::front : TapeEnd::back); });
  watch(this, [this] {
    // Reading these values subscribes the watcher to them. refresh() reads untracked, so anything
    // that should trigger it has to be read here.
    std::ignore = std::tie(model_.tape().verses(), model_.selection().rows(), model_.pendingScroll());
    // True when the model's mode differs from the one drawn, as when hits arrive while hits_ is
    // still empty. The snapshot has to be taken before refresh() replaces the rows.
    if (model_.search->showsHits() == hits_.empty()) fadeOutSnapshot(this);
    refresh();
  });
}

void ReadingTape::refresh() {
  // Changes are skipped while hidden. showEvent() catches up.
  if (!isVisible()) return;
  const Untracked untracked;
  const VerseRows before = std::exchange(verses_, {});
  hits_ = model_.search->hits;
  if (hits_.empty()) verses_ = model_.tape().verses();
  const bool areSameVerses = before == verses_;
  // Has to come before describeVerses(), as verseHeight() reads the landing row. The lead column
  // comes next because row heights depend on its width.
  if (!areSameVerses) measureFirstAround(model_.pendingScroll());
  fitLeadColumn();
  showRows(hits_.empty() ? describeVerses() : describeHits());
  if (hits_.empty()) {
    // The move is animated when the verses stayed the same. After a change of verses it jumps.
    honourScroll(areSameVerses);
    // A tape shorter than the view leaves nothing to scroll, so more text is asked for here.
    if (maximumPosition() == 0) model_.extendTape(TapeEnd::back, false);
  }
  noteTopRow();
}

void ReadingTape::fitLeadColumn() {
  leadWidth_ = 0;
  if (!verses_.empty()) {
    // Digits are equally wide in the tabular font, so the highest number is the widest: room for
    // 176 also fits 88.
    const std::uint32_t highest = std::ranges::max(verses_, {}, &ScriptureVerseRow::verse).verse;
    leadWidth_ = textWidth(QString::number(highest), referenceFont);
  }
  for (const auto& hit : hits_) leadWidth_ = std::max(leadWidth_, textWidth(hit.caption(), referenceFont));

  const int wrapWidth = width() - rowPadding.left() - leadWidth_ - leadGap - rowPadding.right();
  // Cached heights hold for one wrap width. The exchange stands first so that wrapWidth_ is
  // updated whichever test clears the cache.
  if (std::exchange(wrapWidth_, wrapWidth) != wrapWidth || heights_.size() > measuredLimit) heights_.clear();
}

// Breaking a long chapter into lines takes more than a frame, so what is off screen waits for the next.
void ReadingTape::measureFirstAround(const std::optional<TapeScroll>& landing) {
  // Without a landing row verseHeight() measures each verse at once. The timer's refresh finds the
  // same verses, does not come back here, and so replaces the estimates without starting another
  // round.
  landingRow_ = landing ? std::optional(landing->index) : std::nullopt;
  measureRest_.start(measuringDelay, [this] {
    landingRow_.reset();
    refresh();
  });
}

int ReadingTape::verseHeight(const ScriptureVerseRow& verse) {
  const int oneLine = rowPadding.top() + lineHeight(wordsStyle.font) + rowPadding.bottom();
  // Counts the rows between as one line each, the least they can take. With a 600 pixel view and
  // 40 pixel lines, a verse 17 rows away waits (16 * 40 = 640) and one 16 away is measured (15 *
  // 40 = 600).
  const bool canWait = landingRow_ && (std::abs(verse.index - *landingRow_) - 1) * oneLine > height();
  // value() does not insert, so an estimate never enters the cache as a real height.
  return canWait ? heights_.value(wordsOf(verse), oneLine) : rowHeight(wordsOf(verse));
}

int ReadingTape::rowHeight(const QString& words) {
  // A text seen for the first time is inserted as 0, which stands for not yet measured.
  int& height = heights_[words];
  if (height == 0)
    height = rowPadding.top() + textSize({{words}}, wordsStyle, wrapWidth_).height() + rowPadding.bottom();
  return height;
}

std::vector<ItemInfo> ReadingTape::describeVerses() {
  std::vector<ItemInfo> rows;
  rows.reserve(verses_.size());
  for (const ScriptureVerseRow& verse : verses_) {
    rows.push_back({.key = keyOf(verse),
                    .id = qformat("scripture-verse-{}", verse.index),
                    .label = verse.reference(),
                    .value = wordsOf(verse),
                    .height = verseHeight(verse),
                    .isSelected = model_.selection().contains(verse.index)});
  }
  return rows;
}

std::vector<ItemInfo> ReadingTape::describeHits() {
  std::vector<ItemInfo> rows;
  for (const ScriptureSearchRow& hit : hits_) {
    rows.push_back({.id = "scripture-hit-" + hit.id(),
                    .label = hit.caption(),
                    .value = hit.text,
                    .height = rowHeight(hit.text),
                    .isSelectable = false});
  }
  return rows;
}

// Keeps the reader's place, also at the very top, where a list would let new rows push in.
void ReadingTape::showRows(std::vector<ItemInfo> rows) {
  // Read before setItems(), which can move the position.
  const bool wasAtTop = position()() == 0;
  const QString formerFirst = std::exchange(firstKey_, rows.empty() ? QString() : rows.front().key);
  // shownQuery_ is cleared once verses show, so repeating an earlier search starts at the top
  // again.
  const bool areNewHits =
      !hits_.empty() && std::exchange(shownQuery_, model_.search->query) != model_.search->query;
  if (hits_.empty()) shownQuery_.clear();
  setItems(std::move(rows));
  if (areNewHits) scrollTo(0);
  // If 20 verses arrive in front, the former first row is now at index 20 and is scrolled back to
  // the top edge.
  if (wasAtTop && indexOf(formerFirst) > 0) scrollTo(rectOf(indexOf(formerFirst)).y());
}

void ReadingTape::honourScroll(bool animated) {
  const auto request = model_.pendingScroll();
  // A request for a row that is not on the tape yet stays pending for a later refresh.
  if (!request || request->index >= count()) return;
  const QRect row = rectOf(request->index);
  if (request->intent == TapeScroll::Intent::seat) {
    // rectOf() is relative to the view, so at position 500 a row at y 120 is seated by scrolling
    // to 620.
    scrollTo(position()() + row.y(), animated);
  } else {
    reveal(row, animated);
  }
  // Cleared once served, or the next refresh would pull the reader back.
  model_.pendingScroll = std::nullopt;
}

void ReadingTape::noteTopRow() {
  const Untracked untracked;
  topRow = verses_.empty() ? std::nullopt : std::optional(visibleRange().first);
}

void ReadingTape::reach(TapeEnd end) {
  const int distance = end == TapeEnd::front ? position()() : maximumPosition() - position()();
  // The front counts as reached at position 0 exactly, the back within 240 pixels: at 1800 of 2000
  // the distance is 200 and the tape grows.
  const bool isReached = distance <= (end == TapeEnd::front ? 0 : reachDistance);
  if (isReached && model_.extendTape(end, true)) refresh();
}

void ReadingTape::paintVerse(const ItemPainter& row) const {
  const ScriptureVerseRow& verse = verses_[row.index];
  const VerseSelection& selection = model_.selection();
  const auto edges = selection.runEdges(verse.index);
  // The order sets the precedence: live, first selected verse, rest of the selection, hover. A
  // live verse that is also selected still gets the selected ink on its number.
  if (model_.isLiveVerse(verse)) {
    row.surface(row.rect, {tokens::accentRedHatch, tokens::accentRed, rowRadius});
  } else if (edges && *selection.rows().begin() == verse.index) {
    row.surface(row.rect, {tokens::surfaceCardSelected, tokens::accentBlue, rowRadius});
  } else if (edges) {
    paintRunGround(row, *edges);
  } else if (row.isHovered) {
    row.surface(row.rect, {.fill = tokens::libraryHover, .radius = rowRadius});
  }
  const QColor unselectedInk = verse.isInPlan ? tokens::libraryText3 : tokens::libraryText4;
  paintLine(row, QString::number(verse.verse), edges ? tokens::accentBlueText : unselectedInk, wordsOf(verse),
            verse.isOmitted() ? tokens::textTertiary : tokens::textSecondary);
}

void ReadingTape::paintHit(const ItemPainter& row) const {
  const ScriptureSearchRow& hit = hits_[row.index];
  row.ground(row.rect, rowRadius);
  paintLine(row, hit.caption(), tokens::textTertiary, hit.text, tokens::textSecondary);
}

void ReadingTape::paintLine(const ItemPainter& row, const QString& lead, const QColor& leadInk,
                            const QString& words, const QColor& ink) const {
  Slices line{row.rect - rowPadding};
  QRect leadFrame = line.takeLeft(leadWidth_, leadGap);
  // One line high, so the number sits beside the first line of wrapped words.
  leadFrame.setHeight(lineHeight(wordsStyle.font));
  row.text(leadFrame, lead, {referenceFont, leadInk, Qt::AlignLeft, 1, Qt::ElideNone});
  row.text(line.rest, words, {.ink = ink, .lines = 0});
}

std::any ReadingTape::dragOf(int index) const {
  if (!hits_.empty()) return LibraryDragItem::scripture(hits_[index].reference);
  // A verse drag carries the model's selection, not the row at index, and is empty when the model
  // gives no span.
  const auto span = model_.selectionDragRef();
  return span ? std::any(LibraryDragItem::scripture(*span)) : std::any();
}

void ReadingTape::scrolled() {
  ItemView::scrolled();
  noteTopRow();
}

void ReadingTape::showEvent(QShowEvent* event) {
  ItemView::showEvent(event);
  refresh();
}

void ReadingTape::resizeEvent(QResizeEvent* event) {
  ItemView::resizeEvent(event);
  refresh();
}

void ReadingTape::wheelEvent(QWheelEvent* event) {
  const int turn = event->angleDelta().y();
  // Grows the tape before the base class scrolls, so that this turn can already move into the new
  // rows.
  if (turn != 0) reach(turn > 0 ? TapeEnd::front : TapeEnd::back);
  ItemView::wheelEvent(event);
}

void ReadingTape::mousePressEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click as a double click event, so this does not wipe the
  // hit that the first press opened.
  openedHit_.reset();
  pressKind_ = clickKind(event->modifiers());
  ItemView::mousePressEvent(event);
  pressKind_ = VerseClick::plain;
}

void ReadingTape::mouseDoubleClickEvent(QMouseEvent* event) {
  // Returns without the base class, which would otherwise act on the verse now lying under the
  // pointer.
  if (const auto hit = std::exchange(openedHit_, std::nullopt)) return commits_.hit(*hit);
  ItemView::mouseDoubleClickEvent(event);
}

}  // namespace qlm
