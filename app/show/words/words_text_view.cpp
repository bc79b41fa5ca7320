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

namespace {

QFont wordsFont(qreal size = geo::fontSize, QFont::Weight weight = QFont::Normal) {
  QFont font = toQFont(Font{size});
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QTextCharFormat baseLetters() {
  QTextCharFormat letters;
  letters.setFont(wordsFont());
  letters.setForeground(colours::primaryText);
  return letters;
}

QColor colourOf(const pb::Rgba& colour) {
  return QColor::fromRgbF(colour.r(), colour.g(), colour.b(), colour.a());
}

QFont headFont() {
  QFont font = toQFont(Font{11, Weight::medium});
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  return font;
}

qreal headTitleWidth(const QString& title) {
  return std::ceil(QFontMetricsF(headFont()).horizontalAdvance(title));
}

QString slideTitle(int index) { return QString("SLIDE %1").arg(index + 1); }

// The grip and the move buttons: small targets over the words that find their slide through the view.
class GutterButton final : public QWidget {
 public:
  GutterButton(ShowWordsTextView& owner, int step, const QString& id, const QString& help)
      : QWidget(owner.viewport()), owner_(owner), step_(step) {
    setObjectName(id);
    setAccessibleName(help);
    setToolTip(help);
    setFixedSize(int(geo::buttonSide), int(geo::buttonSide));
    setCursor(step == 0 ? Qt::OpenHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  std::optional<int> slide;
  bool isEnabled = true;

  // Comes and goes with the pointer; the grip also slides in from the right.
  void fade(double target, bool animated) {
    if (target > 0) show();
    if (!animated) {
      opacity_.jump(target);
      offset_.jump(0);
      if (target <= 0) hide();
      return;
    }
    if (step_ == 0 && target > 0 && opacity_() <= 0) {
      offset_.jump(4);
      offset_.to(0, MotionToken::hover, MotionEffect::move);
    }
    opacity_.to(target, MotionToken::hover, MotionEffect::fade, [this, target] {
      if (target <= 0) hide();
    });
  }
  [[nodiscard]] double opacity() const { return opacity_.target(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (opacity_() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_());
    painter.translate(offset_(), 0);
    const QColor ink = white(0.245);
    if (step_ == 0) {
      painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
      for (const int y : {7, 11, 15}) painter.drawLine(QPointF(6, y), QPointF(16, y));
      return;
    }
    QFont font = toQFont(Font{11.5});
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignCenter, step_ < 0 ? "↑" : "↓");
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (!slide || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (step_ != 0) {
      if (isEnabled) owner_.moveHovered(step_);
      return;
    }
    dragging_ = *slide;
    grabMouse(Qt::ClosedHandCursor);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_) owner_.dragSlide(*dragging_, owner_.viewport()->mapFrom(this, event->position()).y());
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_) return;
    const int slide = *std::exchange(dragging_, std::nullopt);
    releaseMouse();
    owner_.dropSlide(slide, owner_.viewport()->mapFrom(this, event->position()).y());
  }

 public:
  [[nodiscard]] bool isDragging() const { return dragging_.has_value(); }

 private:
  ShowWordsTextView& owner_;
  const int step_;
  std::optional<int> dragging_;
  Animated opacity_{0, [this](double) { update(); }};
  Animated offset_{0, [this](double) { update(); }};
};

GutterButton* asButton(QWidget* widget) { return static_cast<GutterButton*>(widget); }

}  // namespace

// Everything the text's look depends on: while it stays equal, nothing is restyled.
struct ShowWordsTextView::StyleKey {
  QString text;
  std::optional<int> caretLine;
  std::map<int, int> rooms, above;
  std::vector<std::tuple<int, int, std::string>> runs;
  std::map<int, pb::LineLevel> levels;
  std::vector<std::tuple<int, float, std::uint32_t>> drawn;

  bool operator==(const StyleKey&) const = default;
};

ShowWordsTextView::ShowWordsTextView(ShowEditorModel& model, MediaThumbnailLoader* thumbnails)
    : model_(&model),
      thumbnails_(thumbnails),
      barTop_(0, [this](double) { viewport()->update(); }),
      barHeight_(0, [this](double) { viewport()->update(); }),
      rise_(0, [this](double) { viewport()->update(); }),
      flash_(1, [this](double) { viewport()->update(); }) {
  setObjectName("show-editor-words");
  setAccessibleName("Words");
  setFrameShape(QFrame::NoFrame);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFont(wordsFont());
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  auto palette = this->palette();
  palette.setColor(QPalette::Base, transparent);
  palette.setColor(QPalette::Text, colours::primaryText);
  palette.setColor(QPalette::Highlight, rgb(0x3C7FD9, 0.45));
  palette.setColor(QPalette::HighlightedText, colours::primaryText);
  setPalette(palette);
  setCursorWidth(2);

  document()->setDocumentMargin(0);
  QTextFrameFormat frame = document()->rootFrame()->frameFormat();
  frame.setLeftMargin(gutterRoom);
  frame.setTopMargin(geo::textTop);
  frame.setRightMargin(16);
  // Room for the end hint under the last line.
  frame.setBottomMargin(64);
  document()->rootFrame()->setFrameFormat(frame);

  grip_ = new GutterButton(*this, 0, "show-editor-grip", "Drag to move");
  moveUp_ = new GutterButton(*this, -1, "show-editor-move-up", "Move slide up");
  moveDown_ = new GutterButton(*this, 1, "show-editor-move-down", "Move slide down");
  for (QWidget* button : {grip_, moveUp_, moveDown_}) button->hide();

  // For a moment the words can be taller than the view, and Qt would scroll them inside it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this] { verticalScrollBar()->setMaximum(0); });
  connect(this, &QTextEdit::textChanged, this, &ShowWordsTextView::textEdited);
  connect(this, &QTextEdit::cursorPositionChanged, this, &ShowWordsTextView::selectionMoved);
  connect(this, &QTextEdit::selectionChanged, this, &ShowWordsTextView::selectionMoved);

  // The live router would take these; here they move lines and slides.
  const auto moveLine = [this](int direction) {
    return [this, direction] {
      if (model_) apply(model_->words.moveWordsLine(caret(), direction));
    };
  };
  const auto moveSlide = [this](int step) {
    return [this, step] {
      if (!model_ || !model_->words.focusedWordsSlide()) return;
      if (const auto edit = model_->words.moveSlideBy(*model_->words.focusedWordsSlide(), step))
        showMoved(*edit);
    };
  };
  claimKey(this, Qt::AltModifier | Qt::Key_Up, moveLine(-1));
  claimKey(this, Qt::AltModifier | Qt::Key_Down, moveLine(1));
  claimKey(this, Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Up, moveSlide(-1));
  claimKey(this, Qt::ShiftModifier | Qt::ControlModifier | Qt::Key_Down, moveSlide(1));

  watch(this, [this] {
    if (!model_) return;
    (void)model_->wordsText();
    (void)model_->wordsState();
    (void)model_->slideBlocks();
    (void)model_->showStyle();
    // A countdown's row ticks with its timer.
    (void)model_->liveCountdowns();
    const Untracked untracked;
    showModelText();
  });
}

ShowWordsTextView::~ShowWordsTextView() {
  if (model_ && model_->wordsCaretHost() == this) model_->setWordsCaretHost(nullptr, nullptr);
  hideFormatBar();
  closeInsertMenu();
  if (pickerPanel_) pickerPanel_->dismiss();
}

QString ShowWordsTextView::shownText() const { return withLineFeeds(document()->toRawText()); }

int ShowWordsTextView::caret() const { return textCursor().selectionStart(); }

std::optional<int> ShowWordsTextView::caretLine() const {
  if (textCursor().hasSelection()) return std::nullopt;
  return OneText::lineOf(shownText(), textCursor().position());
}

qreal ShowWordsTextView::gutterWidth() const {
  return std::max<qreal>(0, document()->textWidth() - gutterRoom - 16);
}

void ShowWordsTextView::select(int start, int end) {
  const int length = document()->characterCount() - 1;
  QTextCursor selection(document());
  selection.setPosition(std::clamp(start, 0, length));
  selection.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(selection);
}

void ShowWordsTextView::replaceShown(const QString& text, int caret) {
  const QScopedValueRollback showing(isShowing_, true);
  QTextCursor all(document());
  all.beginEditBlock();
  all.select(QTextCursor::Document);
  all.setBlockFormat(QTextBlockFormat());
  all.insertText(text, baseLetters());
  all.endEditBlock();
  select(caret, caret);
  styledFor_.reset();
  styleGaps();
}

// The model's words changed by themselves (undo, the stage, another view): show them where the caret was.
void ShowWordsTextView::showModelText() {
  if (!model_ || isComposing_) return;
  if (shownText() != model_->wordsText()) replaceShown(model_->wordsText(), caret());
  refresh_.schedule();
}

// The look, the gutter and the format bar follow the words at most once a turn of the event loop.
void ShowWordsTextView::refresh() {
  if (!model_) return clearGutter();
  if (shownText() == model_->wordsText()) styleGaps();
  layoutGutter();
  updateFormatBar();
}

void ShowWordsTextView::styleGaps() {
  const QString text = shownText();
  const auto line = caretLine();
  const auto parts = ShowWords::pageParts(text, line);
  const bool current = model_ && text == model_->wordsText();

  StyleKey key{.text = text, .caretLine = line};
  for (const ShowPagePart& part : parts) {
    if (!part.isPending())
      key.rooms[part.lines.end] = model_ ? int(model_->blocks.footRows(part.index).size()) : 0;
  }
  ShowWordsFormatting formatting;
  if (current) {
    for (const ShowRowBand& band : model_->blocks.rowBands())
      key.above[band.aboveLine] = int(band.rows.size());
    formatting = model_->formatting.wordsFormatting();
    for (const auto& run : formatting.runs)
      key.runs.emplace_back(run.location, run.length, run.style.SerializeAsString());
    key.levels = formatting.levels;
  }
  std::vector<pb::LineLevelStyle> drawn;
  if (model_) {
    for (const auto& style : model_->showStyle().line_levels()) {
      drawn.push_back(style);
      key.drawn.emplace_back(int(style.level()), style.scale(), style.weight());
    }
  }
  if (styledFor_ && *styledFor_ == key) return;
  styledFor_ = std::make_unique<StyleKey>(key);

  std::set<int> partLines;
  for (const ShowPagePart& part : parts) {
    for (int at = part.lines.start; at < part.lines.end; ++at) partLines.insert(at);
  }

  const QScopedValueRollback styling(isStyling_, true);
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  const QTextBlock last = document()->lastBlock();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const int at = block.blockNumber();
    const bool isTrailing = block == last && block.length() == 1 && at > 0;
    const bool isGap = !isTrailing && !partLines.contains(at) && block.text().trimmed().isEmpty();
    const auto level =
        formatting.levels.contains(at) ? std::optional(formatting.levels.at(at)) : std::nullopt;
    const auto style = isTrailing ? std::nullopt : geo::levelStyle(level, drawn);
    const auto face = geo::lineFace(isGap, key.rooms.contains(at) ? key.rooms.at(at) : 0,
                                    key.above.contains(at) ? key.above.at(at) : 0,
                                    style ? std::optional(style->scale()) : std::nullopt);
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(face.height, QTextBlockFormat::FixedHeight);
    paragraph.setTopMargin(face.spaceBefore);
    QTextCharFormat letters = baseLetters();
    if (style) letters.setFont(wordsFont(geo::fontSize * style->scale(), geo::fontWeight(style->weight())));

    bool wears = block.blockFormat() == paragraph && block.charFormat() == letters;
    for (auto run = block.begin(); wears && !run.atEnd(); ++run)
      wears = run.fragment().charFormat() == letters;
    if (wears) continue;
    cursor.setPosition(block.position());
    cursor.setBlockFormat(paragraph);
    cursor.setBlockCharFormat(letters);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(letters);
  }
  const int length = document()->characterCount() - 1;
  for (const auto& run : formatting.runs) {
    if (run.location < 0 || run.length <= 0 || run.location + run.length > length) continue;
    QTextCharFormat added;
    if (run.style.bold()) added.setFontWeight(QFont::Bold);
    if (run.style.italic()) added.setFontItalic(true);
    if (run.style.underline()) added.setFontUnderline(true);
    if (run.style.strike()) added.setFontStrikeOut(true);
    if (run.style.has_color()) added.setForeground(colourOf(run.style.color()));
    if (run.style.has_highlight()) added.setBackground(colourOf(run.style.highlight()));
    cursor.setPosition(run.location);
    cursor.setPosition(run.location + run.length, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(added);
  }
  cursor.endEditBlock();
  resetTypingLook();
  fitHeight();
}

// Typed words never take on a neighbouring run's bold, colour or level. With a selection Qt would
// restyle the selected words instead, so the caret's look waits for the selection to go.
void ShowWordsTextView::resetTypingLook() {
  if (isComposing_ || textCursor().hasSelection()) return;
  setCurrentCharFormat(baseLetters());
}

void ShowWordsTextView::fitHeight() {
  const int height = qCeil(document()->size().height());
  if (height != this->height()) setFixedHeight(height);
}

void ShowWordsTextView::textEdited() {
  if (!isForwarding() || !model_) return;
  const QString shown = shownText();
  // Qt also reports changes of style alone.
  if (styledFor_ && shown == styledFor_->text) return;
  int kept = textCursor().position();
  const QString normal = OneText::normalizeLines(shown);
  if (normal != shown) {
    kept = std::clamp(int(OneText::normalizeLines(shown.left(kept)).size()), 0, int(normal.size()));
    replaceShown(normal, kept);
  }
  model_->words.setWordsText(shownText());
  if (!model_) return;
  // The model refused or rewrote the text: the view snaps back to it, the caret where it was.
  if (shownText() != model_->wordsText()) replaceShown(model_->wordsText(), kept);
  model_->words.noteWordsCaret(textCursor().position());
  refresh_.schedule();
}

void ShowWordsTextView::selectionMoved() {
  resetTypingLook();
  if (formatDismissed_ &&
      *formatDismissed_ != std::pair(textCursor().selectionStart(), textCursor().selectionEnd()))
    formatDismissed_.reset();
  if (isShowing_ || isStyling_ || !model_) return;
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  model_->words.noteWordsCaret(textCursor().position());
  refresh_.schedule();
}

void ShowWordsTextView::placeWordsCaret(int offset, bool focus) {
  if (focus) setFocus();
  select(offset, offset);
  revealCaret();
}

void ShowWordsTextView::revealCaret() {
  for (QWidget* around = parentWidget(); around; around = around->parentWidget())
    QCoreApplication::sendPostedEvents(around, QEvent::LayoutRequest);
  revealInScrollers(this, cursorRect().adjusted(0, -int(geo::lineHeight), 0, int(geo::lineHeight)));
}

std::optional<QRectF> ShowWordsTextView::lineRect(int line) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0) return std::nullopt;
  // With a fixed line height, the lines stand that far apart whatever their letters' own height.
  const QTextLayout& set = *block.layout();
  const qreal height = block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight
                           ? block.blockFormat().lineHeight()
                           : set.lineAt(0).height();
  const qreal top = set.position().y() + set.lineAt(0).y();
  return QRectF(gutterRoom, top, gutterWidth(), height * set.lineCount());
}

QRectF ShowWordsTextView::visibleRect() const {
  const QRect shown = visibleRegion().boundingRect();
  return shown.isEmpty() ? QRectF(rect()) : QRectF(shown);
}

void ShowWordsTextView::revealWordsLine(int line) {
  auto* scroller = enclosing<Scroller>(const_cast<ShowWordsTextView*>(this));
  const auto r = lineRect(line);
  if (!scroller || !r) return;
  const int top = -mapTo(scroller, QPoint()).y();
  const qreal reach = std::max(0, height() - scroller->height());
  const qreal y = geo::lineRevealOrigin(*r, reach);
  scroller->scrollTo(scroller->position()() + qRound(y) - top);
}

void ShowWordsTextView::revealWordsBlockRow(int slide, int row) {
  auto* scroller = enclosing<Scroller>(this);
  if (!scroller || !model_ || row < 0) return;
  const auto rows = model_->blocks.blockRows(slide);
  if (row >= int(rows.size())) return;
  const ShowBlockKind kind = rows[row].kind;
  std::optional<QRectF> found;
  for (const auto* group : {&gutter_.bands, &gutter_.feet}) {
    for (const auto& rowsAt : *group) {
      if (found || rowsAt.slide != slide) continue;
      const auto at = std::ranges::find(rowsAt.rows, kind, &ShowBlockRow::kind);
      if (at != rowsAt.rows.end())
        found = QRectF(rowsAt.frame.left(), rowsAt.frame.top() + geo::rowPitch * (at - rowsAt.rows.begin()),
                       rowsAt.frame.width(), geo::rowHeight);
    }
  }
  if (!found) return;
  const int top = -mapTo(scroller, QPoint()).y();
  const QRectF visible(0, top, width(), scroller->height());
  const auto y = geo::revealOrigin(*found, visible, std::max(0, height() - scroller->height()));
  if (y) scroller->scrollTo(scroller->position()() + qRound(*y) - top);
}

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

void ShowWordsTextView::clearGutter() {
  gutter_ = {};
  fitRowViews();
  for (QWidget* button : {grip_, moveUp_, moveDown_}) {
    asButton(button)->slide.reset();
    asButton(button)->fade(0, false);
  }
  viewport()->update();
}

void ShowWordsTextView::layoutGutter() {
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
  const auto pendingAt = std::ranges::find_if(parts.rbegin(), parts.rend(), &ShowPagePart::isPending);
  if (pendingAt == parts.rend()) return clearGutter();
  laid.pending = laid.slides[parts.rend() - pendingAt - 1];
  laid.parts = parts;

  std::map<int, qreal> room;
  const auto bands = model_->blocks.rowBands();
  for (const ShowRowBand& band : bands) {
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
  for (int at = 0; at < int(parts.size()); ++at) {
    if (!parts[at].isPending()) slideRects.push_back(laid.slides[at]);
  }
  const std::vector<QRectF> allRects = std::exchange(laid.slides, slideRects);

  const int lastPart = int(parts.size()) - 1;
  if (shownPending_ && *shownPending_ < lastPart) {
    rise_.jump(1);
    rise_.to(0, MotionToken::fade, MotionEffect::fade);
  }
  shownPending_ = lastPart;

  if (focused) {
    const QRectF bar = geo::focusBarFrame(allRects[*focused]);
    laid.focusBar = bar;
    if (!gutter_.focusBar) {
      barTop_.jump(bar.top());
      barHeight_.jump(bar.height());
    } else {
      barTop_.to(bar.top(), MotionToken::move, MotionEffect::move);
      barHeight_.to(bar.height(), MotionToken::move, MotionEffect::move);
    }
  }
  gutter_ = std::move(laid);
  fitRowViews();
  placeGrip(false);
  viewport()->update();
}

// The block rows are the panels' own views, one for each group of rows, kept while they show the same
// slide and line and only moved otherwise.
void ShowWordsTextView::fitRowViews() {
  std::vector<std::pair<RowKey, QRectF>> wanted;
  for (const auto& rows : gutter_.bands) {
    const auto line = rows.line;
    wanted.push_back({{rows.slide, line}, rows.frame});
  }
  for (const auto& rows : gutter_.feet) wanted.push_back({{rows.slide, std::nullopt}, rows.frame});
  if (!model_) wanted.clear();
  while (rowViews_.size() > wanted.size()) {
    delete rowViews_.back().second;
    rowViews_.pop_back();
  }
  for (std::size_t at = 0; at < wanted.size(); ++at) {
    const auto& [key, frame] = wanted[at];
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

void ShowWordsTextView::placeGrip(bool animated) {
  auto* grip = asButton(grip_);
  if (grip->isDragging()) return;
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
  int target = ShowWords::dropTarget(mids, slide, y);
  if (target >= slide) ++target;
  dropLine_ = geo::dropLineY(rects, rooms, target, footCount(int(rects.size()) - 1));
  viewport()->update();
}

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
  model_->words.noteWordsCaret(textCursor().position());
  layoutGutter();
  if (const auto slide = model_->words.focusedWordsSlide()) flash(*slide);
}

// The moved slide's head dips and comes back.
void ShowWordsTextView::flash(int slide) {
  int seen = -1;
  for (int at = 0; at < int(gutter_.parts.size()); ++at) {
    if (!gutter_.parts[at].isPending() && gutter_.parts[at].index == slide) seen = at;
  }
  if (seen < 0) return;
  flashed_ = seen;
  flash_.jump(0.2);
  flash_.to(1, MotionToken::tint, MotionEffect::fade);
}

// ---- Drawing and the pointer ----

namespace {

void drawHead(QPainter& painter, const ShowWordsGutter::Head& head, double opacity) {
  painter.save();
  painter.setOpacity(opacity * (head.isPending ? 0.5 : 1));
  const qreal titleWidth = headTitleWidth(head.title);
  const auto layout = geo::headLayout(head.frame.size(), titleWidth);
  const QPointF origin = head.frame.topLeft();
  QPen rule(white(0.14), 1);
  rule.setDashPattern({3, 3});
  painter.setPen(rule);
  painter.drawLine(origin + QPointF(layout.leftRule.first, layout.ruleY),
                   origin + QPointF(layout.leftRule.second, layout.ruleY));
  painter.drawLine(origin + QPointF(layout.rightRule.first, layout.ruleY),
                   origin + QPointF(layout.rightRule.second, layout.ruleY));
  painter.setFont(headFont());
  painter.setPen(head.isFocused ? colours::accent : colours::dimmedText);
  painter.drawText(QRectF(origin.x() + layout.labelX, origin.y(), titleWidth + 4, head.frame.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, head.title);
  painter.restore();
}

void drawHint(QPainter& painter, QPointF at, const std::vector<ShowWords::EndHint>& hint) {
  const Font keys{11, Weight::medium}, words{11};
  qreal x = at.x();
  for (const auto& part : hint) {
    for (const QString& key : part.keys) {
      const qreal width = textWidth(key, keys) + 10;
      const QRectF cap(x, at.y(), width, 18);
      painter.setPen(QPen(white(0.14), 1));
      painter.setBrush(white(0.05));
      painter.drawPath(roundedPath(cap.adjusted(0.5, 0.5, -0.5, -0.5), 4));
      drawText(painter, cap.toRect(), key,
               TextStyle{.font = keys, .ink = colours::secondaryText, .align = Qt::AlignCenter});
      x += width + 3;
    }
    const qreal width = textWidth(part.action, words);
    drawText(painter, QRectF(x + 3, at.y(), width + 2, 18).toRect(), part.action,
             TextStyle{.font = words, .ink = white(0.35)});
    x += width + 18;
  }
}

}  // namespace

void ShowWordsTextView::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF dirty = event->rect().adjusted(0, -8, 0, 8);
  const int last = int(gutter_.heads.size()) - 1;
  for (int at = 0; at < int(gutter_.heads.size()); ++at) {
    if (!gutter_.heads[at].frame.intersects(dirty)) continue;
    double opacity = flashed_ == at ? flash_() : 1;
    ShowWordsGutter::Head head = gutter_.heads[at];
    if (at == last && rise_() > 0) {
      opacity *= 1 - rise_();
      head.frame.translate(0, -8 * rise_());
    }
    drawHead(painter, head, opacity);
  }
  if (gutter_.focusBar)
    painter.fillRect(QRectF(gutter_.focusBar->left(), barTop_(), 2, barHeight_()), colours::accent);
  if (gutter_.pending) {
    const QFont font = wordsFont();
    const QFontMetricsF metrics(font);
    const qreal offset = geo::baselineRaise(geo::lineHeight, metrics.height());
    painter.setOpacity(1 - rise_());
    painter.setFont(font);
    painter.setPen(white(0.245));
    const QString placeholder = ShowWords::pendingSlidePlaceholder;
    painter.drawText(
        QRectF(gutterRoom, gutter_.pending->top() + offset - 8 * rise_(), gutterWidth(), metrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, placeholder);
    painter.setOpacity(1);
    drawHint(painter, QPointF(gutterRoom, gutter_.pending->bottom() + geo::hintGap), ShowWords::endHint);
  }
  if (dropLine_) painter.fillRect(QRectF(gutterRoom, *dropLine_ - 1, gutterWidth(), 2), colours::accent);
}

// While it is shown, the model moves its caret.
void ShowWordsTextView::showEvent(QShowEvent* event) {
  QTextEdit::showEvent(event);
  if (model_) model_->setWordsCaretHost(this, this);
  showModelText();
}

void ShowWordsTextView::hideEvent(QHideEvent* event) {
  QTextEdit::hideEvent(event);
  closeInsertMenu();
  hideFormatBar();
  if (pickerPanel_) pickerPanel_->dismiss();
  if (model_ && model_->wordsCaretHost() == this) model_->setWordsCaretHost(nullptr, nullptr);
}

void ShowWordsTextView::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  if (event->size().width() == laidOutWidth_) return;
  laidOutWidth_ = event->size().width();
  fitHeight();
  layoutGutter();
}

void ShowWordsTextView::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  hover(event->position());
}

bool ShowWordsTextView::viewportEvent(QEvent* event) {
  const bool handled = QTextEdit::viewportEvent(event);
  if (event->type() == QEvent::Leave && hoveredSlide_ && !asButton(grip_)->isDragging()) {
    // Leaving for the grip or a button is still hovering.
    if (!grip_->underMouse() && !moveUp_->underMouse() && !moveDown_->underMouse()) {
      hoveredSlide_.reset();
      placeGrip(true);
    }
  }
  // A selection dragged out with the mouse is reported once the button is up.
  if (event->type() == QEvent::MouseButtonRelease) selectionMoved();
  return handled;
}

}  // namespace qlm
