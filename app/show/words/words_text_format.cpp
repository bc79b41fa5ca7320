// The words view's format bar and its colour popover, placed over the selection.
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
#include "app/show/words/words_text_view.h"
#include "models/commands/keymap.h"
#include "models/editor/editor_key_commands.h"
#include "models/editor/one_text.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "platform/key_chord.h"

namespace qlm {

namespace geo = words_geometry;
namespace colours = show_colours;
using namespace ui;

// Gives the rectangle around the whole selection, in the document's layout coordinates, by joining
// the part of each text line the selection covers. Without a selection it is a null rectangle.
// updateFormatBar sets the anchor widget from it, and the panel's position callback asks for it
// again.
QRectF ShowWordsTextView::selectionRect() const {
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return {};
  QRectF united;
  const int end = cursor.selectionEnd();
  // A block that starts exactly at the selection's end is left out, so selecting up to and
  // including a line break does not stretch the rectangle over the next line.
  for (QTextBlock block = document()->findBlock(cursor.selectionStart());
       block.isValid() && block.position() < end; block = block.next()) {
    const QTextLayout& set = *block.layout();
    const QPointF box = set.position();
    // With a fixed line height the block's own height is used, since the text line reports the
    // height of its font instead.
    const bool fixed = block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight;
    for (int at = 0; at < set.lineCount(); ++at) {
      const QTextLine line = set.lineAt(at);
      // Offsets here count from the block's start. With the block at 10 and a selection of 12 to
      // 20, a line holding offsets 0 to 5 gives 2 to 5, and the next, holding 5 to 11, gives 5 to
      // 10. A line outside the selection ends with from above to and is skipped.
      const int from = std::max(cursor.selectionStart() - block.position(), line.textStart());
      const int to = std::min(end - block.position(), line.textStart() + line.textLength());
      if (from > to) continue;
      // In right-to-left text the later offset lies further left, hence the minimum and the
      // absolute width below.
      const qreal left = line.cursorToX(from), right = line.cursorToX(to);
      const QRectF part(box.x() + std::min(left, right), box.y() + line.y(), std::abs(right - left),
                        fixed ? block.blockFormat().lineHeight() : line.height());
      united = united.isNull() ? part : united.united(part);
    }
  }
  return united;
}

void ShowWordsTextView::closeColours() {
  format_->open = std::nullopt;
  format_->picking = false;
  if (colourPanel_) colourPanel_->dismiss();
}

// The colours go first because their panel is anchored to the bar. The dismissed range is not
// touched here, so a caller that wants the bar to stay away must record it, as escapeFormatBar
// does.
void ShowWordsTextView::hideFormatBar() {
  closeColours();
  format_->selection = ShowWordsSelection::none;
  formatPlacement_.reset();
  if (formatPanel_) formatPanel_->dismiss();
}

// Works in two steps: with the colours open, Escape closes only them; the next one hides the bar
// and remembers the range, so that updateFormatBar does not bring it straight back for the same
// selection.
void ShowWordsTextView::escapeFormatBar() {
  if (colourPanel_ && colourPanel_->isOpen()) return closeColours();
  formatDismissed_ = std::pair(textCursor().selectionStart(), textCursor().selectionEnd());
  hideFormatBar();
}

// Brings the bar in line with the current selection: hides it, builds it or moves it. It can be
// called repeatedly, as wordsScrolled does, because an open panel is only placed again.
void ShowWordsTextView::updateFormatBar() {
  const QTextCursor cursor = textCursor();
  const auto range = std::pair(cursor.selectionStart(), cursor.selectionEnd());
  // While the shown text differs from the model's, the cursor's offsets need not mean the same
  // characters there, so no formatting may be offered on them.
  if (!model_ || shownText() != model_->wordsText() || isComposing_ || insertMenu_ ||
      !window()->isVisible() || formatDismissed_ == range)
    return hideFormatBar();
  // The model takes a start and a length: a selection of 5 to 9 is passed as 5 and 4.
  const auto selection = model_->formatting.wordsSelection(range.first, range.second - range.first);
  if (selection.isEmpty()) return hideFormatBar();
  // Only a changed selection closes the colours; a mere scroll leaves them open.
  if (selection != format_->selection()) {
    format_->selection = selection;
    closeColours();
  }
  if (!formatAnchor_) {
    formatAnchor_ = new QWidget(viewport());
    // The anchor lies over the selected words, so it must let the mouse through to them.
    formatAnchor_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const QRectF shown = selectionRect();
  formatAnchor_->setGeometry(shown.toAlignedRect());
  formatAnchor_->show();
  // The listener is added once. Until an enclosing scroller is found, each update looks again.
  if (!watchesScrolling_) {
    if (auto* scroller = enclosing<Scroller>(this)) {
      watchesScrolling_ = true;
      // The words move after the position is published: follow them on the next turn.
      scroller->position().onChange(this, [this] { scrolled_.schedule(); });
    }
  }
  // The bar's size is not known yet, so a size of one by one only asks whether there is a place
  // for it at all. The position callback below asks again with the real size.
  const auto placement = geo::formatBarPlacement(shown, visibleRect(), width(), {1, 1});
  if (!placement) {
    formatPlacement_.reset();
    closeColours();
    if (formatPanel_) formatPanel_->dismiss();
    return;
  }
  // A dismissed panel is gone for good, though it may not be deleted yet.
  if (!formatPanel_ || !formatPanel_->isOpen()) {
    formatPanel_ = new Popover(
        formatAnchor_,
        {.id = "show-editor-format-bar",
         .onClose =
             [this] {
               formatDismissed_ = std::pair(textCursor().selectionStart(), textCursor().selectionEnd());
               hideFormatBar();
             },
         .takesKey = false,
         .anchorClickPasses = true,
         .keepsOpen =
             [this](QWidget* pressed) { return colourPanel_ && colourPanel_->isAncestorOf(pressed); },
         .escape =
             [this] {
               escapeFormatBar();
               return true;
             },
         .position = [this](QSize size) -> std::optional<QPoint> {
           // Measured afresh on each placing. The result is also kept, because openFormatColours
           // needs the side the bar landed on.
           const auto placed = geo::formatBarPlacement(selectionRect(), visibleRect(), width(), size);
           formatPlacement_ = placed;
           if (!placed) return std::nullopt;
           return formatAnchor_->mapFrom(viewport(), placed->frame.topLeft().toPoint());
         }});
    formatPanel_->present(showWordsFormatBar(
        *model_, format_, [this](std::optional<ShowTextColourKind> kind) { openFormatColours(kind); }));
  } else {
    formatPanel_->place();
  }
  // The colours hang on the bar, so they are placed after it has moved.
  if (colourPanel_ && colourPanel_->isOpen()) colourPanel_->place();
}

void ShowWordsTextView::wordsScrolled() {
  if (!formatPanel_ && format_->selection().isEmpty()) return;
  updateFormatBar();
}

// Opens the colours of one kind, or closes them when given no kind or the kind already open, which
// makes a second press on the same button a toggle.
void ShowWordsTextView::openFormatColours(std::optional<ShowTextColourKind> kind) {
  if (!kind || kind == format_->open() || !model_ || !formatPanel_ || !formatPanel_->isOpen() ||
      !formatPlacement_)
    return closeColours();
  format_->open = kind;
  format_->picking = false;
  // The colours open on the bar's far side from the words: a bar above the selection gets them
  // above it.
  const bool above = formatPlacement_->side == geo::FormatBarPlacement::Side::above;
  const auto content = showWordsColourPopover(*model_, format_, *kind,
                                              {.picked = [this] { closeColours(); },
                                               .custom =
                                                   [this] {
                                                     format_->picking = !format_->picking();
                                                     if (colourPanel_) colourPanel_->place();
                                                   },
                                               .applyCustom =
                                                   [this](const QString& hex) {
                                                     // The colour must be set before closeColours, which
                                                     // clears the open kind that is read here.
                                                     if (model_ && format_->open())
                                                       model_->formatting.setColour(*format_->open(), hex,
                                                                                    format_->selection());
                                                     closeColours();
                                                   }});
  // Going from one kind to the other swaps the content of the open panel instead of building a new
  // one.
  if (colourPanel_ && colourPanel_->isOpen()) {
    colourPanel_->present(content);
    return;
  }
  colourPanel_ = new Popover(
      formatPanel_,
      {.id = "show-editor-format-colours",
       .alignment = DropdownAlignment::trailing,
       .placement = above ? DropdownPlacement::above : DropdownPlacement::below,
       .spacing = 6,
       .onClose =
           [this] {
             format_->open = std::nullopt;
             format_->picking = false;
           },
       .keepsOpen = [this](QWidget* pressed) { return formatPanel_ && formatPanel_->isAncestorOf(pressed); },
       .escape =
           [this] {
             closeColours();
             return true;
           }});
  colourPanel_->present(content);
}

}  // namespace qlm
