/*
 * Keeps a plain-text editor and the show's model in step, and styles the text line by line. Typing
 * goes through textEdited(), which hands the text to the model and takes back what the model made
 * of it; changes from elsewhere come in through showModelText(). Both lead to refresh_, which
 * restyles, lays out the gutter and updates the format bar. Replacing or styling text makes Qt
 * send the signals that typing sends, so isShowing_ and isStyling_ mark the view's own changes and
 * keep them from the model. The last functions find the rectangles of lines and rows and scroll to
 * them.
 */
#include "app/show/words/words_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QtMath>
#include <map>

#include "app/countdown/countdown_picker_view.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/kit/view/claimed_keys.h"
#include "app/kit/view/raw_text.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/panels/slide_blocks.h"
#include "app/show/show_colours.h"
#include "app/show/words/words_panels.h"
#include "app/show/words/words_text_parts.h"
#include "models/commands/keymap.h"
#include "models/editor/editor_key_commands.h"
#include "models/editor/one_text.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/key_chord.h"

namespace qlm {

using namespace ui;
namespace geo = words_geometry;
namespace colours = show_colours;
using namespace words_text;

QFont words_text::wordsFont(qreal size, QFont::Weight weight) {
  QFont font = toQFont(Font{size});
  font.setWeight(weight);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont words_text::headFont() {
  QFont font = toQFont(Font{11, Weight::medium});
  // The spacing is part of the measured advance: the eight characters of "SLIDE 12" add 12 to the
  // width.
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  return font;
}

// Every paint and every gutter layout asks this of each heading in view, and the titles repeat:
// measured once each, on the main thread.
qreal words_text::headTitleWidth(const QString& title) {
  constexpr qsizetype keptTitles = 4096;
  static QHash<QString, qreal> widths;
  if (const auto found = widths.constFind(title); found != widths.constEnd()) return *found;
  // A new title that finds 4096 kept empties the whole store first, so it can't grow past that.
  if (widths.size() >= keptTitles) widths.clear();
  const qreal width = std::ceil(QFontMetricsF(headFont()).horizontalAdvance(title));
  widths.insert(title, width);
  return width;
}

// Slides are counted from 0 and titled from 1: index 0 gives "SLIDE 1".
QString words_text::slideTitle(int index) { return QString("SLIDE %1").arg(index + 1); }

namespace {

// Made once: the restyling after each keystroke asks for it for every line of the show.
const QTextCharFormat& baseLetters() {
  static const QTextCharFormat letters = [] {
    QTextCharFormat made;
    made.setFont(wordsFont());
    made.setForeground(colours::primaryText);
    return made;
  }();
  return letters;
}

// The look of a line, made once for each of the few faces a show's lines take.
QTextBlockFormat paragraphOf(const words_geometry::LineFace& face) {
  constexpr std::size_t keptFaces = 256;
  static std::map<std::pair<qreal, qreal>, QTextBlockFormat> made;
  // The key holds exactly the two values the format is made from. A further property of the face
  // that changes the format must join the key, or lines would be given a format made for another
  // face.
  const std::pair key{face.height, face.spaceBefore};
  if (const auto found = made.find(key); found != made.end()) return found->second;
  if (made.size() >= keptFaces) made.clear();
  QTextBlockFormat paragraph;
  paragraph.setLineHeight(face.height, QTextBlockFormat::FixedHeight);
  paragraph.setTopMargin(face.spaceBefore);
  return made.emplace(key, paragraph).first->second;
}

}  // namespace

// Everything the text's look depends on: while it stays equal, nothing is restyled.
struct ShowWordsTextView::StyleKey {
  QString text;
  std::optional<int> caretLine;
  // Both are keyed by line number and hold counts of rows: the foot rows that need room at a line,
  // and the band rows above one.
  std::map<int, int> rooms, above;
  std::vector<std::tuple<int, int, std::string>> runs;
  std::map<int, pb::LineLevel> levels;
  std::vector<std::tuple<int, float, std::uint32_t>> drawn;

  // The comparison covers every field. Anything new that affects the look must become a field, or
  // a change in it alone would restyle nothing.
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
  // Undo arrives as a change of the model's words. Qt's own history would also hold this view's
  // text replacements and restyling as steps.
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

  // With no document margin, the frame's margins alone place the words. gutterWidth() subtracts
  // the same left margin and the same 16 on the right, so these must change together.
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
  // One move can send both signals; the second call costs little, as refresh_ merges the requests.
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

  // The discarded reads tie this function to the model's values, so it runs again when one of them
  // changes.
  watch(this, [this] {
    if (!model_) return;
    (void)model_->wordsText();
    (void)model_->wordsState();
    (void)model_->slideBlocks();
    (void)model_->showStyle();
    // A countdown's row ticks with its timer.
    (void)model_->liveCountdowns();
    // What showModelText() reads is kept out of the watch, which leaves the list above as the
    // whole of what wakes it.
    const Untracked untracked;
    showModelText();
  });
}

ShowWordsTextView::~ShowWordsTextView() {
  // A base class destructor can no longer reach this class's hideEvent(), so the same letting go
  // is done here.
  if (model_ && model_->wordsCaretHost() == this) model_->setWordsCaretHost(nullptr, nullptr);
  hideFormatBar();
  closeInsertMenu();
  if (pickerPanel_) pickerPanel_->dismiss();
}

// The raw text keeps non-breaking spaces, which toPlainText() would turn into ordinary ones; words
// holding one would then never equal the model's.
QString ShowWordsTextView::shownText() const { return withLineFeeds(document()->toRawText()); }

int ShowWordsTextView::caret() const { return textCursor().selectionStart(); }

std::optional<int> ShowWordsTextView::caretLine() const {
  if (textCursor().hasSelection()) return std::nullopt;
  return OneText::lineOf(shownText(), textCursor().position());
}

qreal ShowWordsTextView::gutterWidth() const {
  // Before the first layout the text width can be negative, hence the floor of 0.
  return std::max<qreal>(0, document()->textWidth() - gutterRoom - 16);
}

void ShowWordsTextView::select(int start, int end) {
  // Qt counts the closing paragraph mark too: "abc" has a count of 4, and 3 is the last position a
  // caret can take.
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
  // Inserted lines inherit the block format at the caret. Without this reset, each new line would
  // start with the old line's height and margin.
  all.setBlockFormat(QTextBlockFormat());
  all.insertText(text, baseLetters());
  all.endEditBlock();
  select(caret, caret);
  // The letters have just been reset, so the old key must go even if the text is the same, or
  // styleGaps() would return early.
  styledFor_.reset();
  styleGaps();
}

// The model's words changed by themselves (undo, the stage, another view): show them where the caret was.
void ShowWordsTextView::showModelText() {
  // Replacing the text while an input method is composing would destroy the unfinished input.
  if (!model_ || isComposing_) return;
  // The caret keeps its offset, cut to the new length, and is not moved along with words added
  // before it.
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

// Gathers everything the look depends on into a key, stops if that equals the last one, and
// otherwise sets each line's plain look before laying the formatted runs over it. The reverse
// order would wipe the runs out.
void ShowWordsTextView::styleGaps() {
  const QString text = shownText();
  const auto line = caretLine();
  const auto parts = ShowWords::pageParts(text, line);
  // False when normalized text is shown before the model has it. Bands, runs and levels are then
  // left out, since their lines and offsets belong to other words.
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

  // Must outlive endEditBlock(), where Qt reports the changes: textEdited() and selectionMoved()
  // then see them as the view's own.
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
    const QTextBlockFormat paragraph = paragraphOf(face);
    QTextCharFormat letters = baseLetters();
    if (style) letters.setFont(wordsFont(geo::fontSize * style->scale(), geo::fontWeight(style->weight())));

    // Lines that already look right are left untouched. A line with a formatted run fails the test
    // and is reset, which also clears formatting that has since been removed.
    bool wears = block.blockFormat() == paragraph && block.charFormat() == letters;
    for (auto run = block.begin(); wears && !run.atEnd(); ++run)
      wears = run.fragment().charFormat() == letters;
    if (wears) continue;
    cursor.setPosition(block.position());
    cursor.setBlockFormat(paragraph);
    // An empty line has no letters to carry a font, so the block's own letter format has to be set
    // as well.
    cursor.setBlockCharFormat(letters);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(letters);
  }
  const int length = document()->characterCount() - 1;
  for (const auto& run : formatting.runs) {
    // Runs reaching past the text are skipped: in 10 characters, a run at 8 may have length 2 but
    // not 3.
    if (run.location < 0 || run.length <= 0 || run.location + run.length > length) continue;
    QTextCharFormat added;
    if (run.style.bold()) added.setFontWeight(QFont::Bold);
    if (run.style.italic()) added.setFontItalic(true);
    if (run.style.underline()) added.setFontUnderline(true);
    if (run.style.strike()) added.setFontStrikeOut(true);
    if (run.style.has_color()) added.setForeground(paintedColour(run.style.color()));
    if (run.style.has_highlight()) added.setBackground(paintedColour(run.style.highlight()));
    cursor.setPosition(run.location);
    cursor.setPosition(run.location + run.length, QTextCursor::KeepAnchor);
    // Merging changes only the properties set above, so a bold run keeps the size its line's level
    // gave it.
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
  // Rounded up, so that a fraction of the last line isn't cut off. An unchanged height is not set
  // again.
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
    // Normalizing can change the length before the caret. The new offset is the length of the
    // normalized part to its left: if 10 characters become 9, the caret goes to 9.
    kept = std::clamp(int(OneText::normalizeLines(shown.left(kept)).size()), 0, int(normal.size()));
    replaceShown(normal, kept);
  }
  model_->words.setWordsText(shownText());
  // Setting the words may have ended the model's life, so the pointer is checked again.
  if (!model_) return;
  // The model refused or rewrote the text: the view snaps back to it, the caret where it was.
  if (shownText() != model_->wordsText()) replaceShown(model_->wordsText(), kept);
  // Reported after the text, so that the offset refers to the words the model now holds.
  model_->words.noteWordsCaret(textCursor().position());
  refresh_.schedule();
}

void ShowWordsTextView::selectionMoved() {
  resetTypingLook();
  // A dismissed format bar stays away only for that exact selection; any other range lets it
  // return.
  if (formatDismissed_ &&
      *formatDismissed_ != std::pair(textCursor().selectionStart(), textCursor().selectionEnd()))
    formatDismissed_.reset();
  if (isShowing_ || isStyling_ || !model_) return;
  // Nothing is reported while the left button is down; viewportEvent() calls again on release.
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
  // Text that has just grown may still have layout requests waiting. They are carried out from the
  // nearest parent outwards, so the scrollers know the new height before they are asked to move.
  for (QWidget* around = parentWidget(); around; around = around->parentWidget())
    QCoreApplication::sendPostedEvents(around, QEvent::LayoutRequest);
  revealInScrollers(this, cursorRect().adjusted(0, -int(geo::lineHeight), 0, int(geo::lineHeight)));
}

// Gives nothing for a line that doesn't exist or isn't laid out yet. A line of fixed height 30
// that wraps into three is 90 high.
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
  // With no part visible, the whole view stands in, so callers don't get an empty rectangle.
  return shown.isEmpty() ? QRectF(rect()) : QRectF(shown);
}

void ShowWordsTextView::revealWordsLine(int line) {
  auto* scroller = enclosing<Scroller>(const_cast<ShowWordsTextView*>(this));
  const auto r = lineRect(line);
  if (!scroller || !r) return;
  // How far the top of the words lies above the scroller's top: mapped to -300, it gives 300.
  const int top = -mapTo(scroller, QPoint()).y();
  const qreal reach = std::max(0, height() - scroller->height());
  const qreal y = geo::lineRevealOrigin(*r, reach);
  // Moves by the difference, which allows for content above the words. At position 350 with top
  // 300, a target of 500 gives 550.
  scroller->scrollTo(scroller->position()() + qRound(y) - top);
}

// The row counts within the model's rows for the slide, which the gutter splits between bands and
// feet. It is therefore found again by its kind, and the first match wins, bands before feet.
// Nothing scrolls if the row is out of range or not in the gutter.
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
      // Rows stand one pitch apart, so the third row of a group starts two pitches below the
      // frame's top.
      if (at != rowsAt.rows.end())
        found = QRectF(rowsAt.frame.left(), rowsAt.frame.top() + geo::rowPitch * (at - rowsAt.rows.begin()),
                       rowsAt.frame.width(), geo::rowHeight);
    }
  }
  if (!found) return;
  const int top = -mapTo(scroller, QPoint()).y();
  const QRectF visible(0, top, width(), scroller->height());
  const auto y = geo::revealOrigin(*found, visible, std::max(0, height() - scroller->height()));
  // Without an origin to go to, the scroller stays where it is.
  if (y) scroller->scrollTo(scroller->position()() + qRound(*y) - top);
}

}  // namespace qlm
