// The words view's keys, its pasting and its "/" menu.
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
#include "app/show/words/insert_menu_view.h"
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

// Runs the command bound to the key in the words context on the current selection. Returns false
// for an unbound key or a command not listed here, which leaves the key to the rest of takeKey.
bool ShowWordsTextView::takeFormatKey(const QKeyEvent& key) {
  const auto chord = chordOf(key);
  if (!chord || !model_) return false;
  const QlmKeyBinding* binding = QlmKeymap::binding(*chord, QlmKeyContext::words);
  if (!binding) return false;
  const auto selection = model_->formatting.wordsSelection(
      textCursor().selectionStart(), textCursor().selectionEnd() - textCursor().selectionStart());
  switch (binding->command) {
    case QlmCommand::bold: model_->formatting.toggle(ShowTextToggle::bold, selection); return true;
    case QlmCommand::italic: model_->formatting.toggle(ShowTextToggle::italic, selection); return true;
    case QlmCommand::underline: model_->formatting.toggle(ShowTextToggle::underline, selection); return true;
    case QlmCommand::strikethrough: model_->formatting.toggle(ShowTextToggle::strike, selection); return true;
    case QlmCommand::clearFormatting: model_->formatting.clearStyles(selection); return true;
    case QlmCommand::formatBarFocus:
      // The chord counts as taken even with no bar open, so it never ends up as text.
      if (formatPanel_ && formatPanel_->isOpen()) {
        if (auto* first = formatPanel_->findChild<Pressable*>()) first->setFocus(Qt::TabFocusReason);
      }
      return true;
    default: return false;
  }
}

// During a composition the keys go straight to QTextEdit, so no shortcut or menu can cut into it.
void ShowWordsTextView::keyPressEvent(QKeyEvent* event) {
  if (isComposing_ || !takeKey(*event)) QTextEdit::keyPressEvent(event);
}

// The order matters: an open insert menu sees the key before anything else, so Return and the
// arrows serve the menu and not the text. True means the key is used up; false hands it to
// QTextEdit.
bool ShowWordsTextView::takeKey(QKeyEvent& key) {
  if (routeToInsertMenu(key)) return true;
  if (opensInsertMenu(key)) {
    openInsertMenu();
    return true;
  }
  // Undo and redo go to the model's steps and are swallowed even without a model, so that
  // QTextEdit's own history never runs beside them.
  if (key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo)) {
    if (model_) key.matches(QKeySequence::Undo) ? model_->undoStep() : model_->redoStep();
    return true;
  }
  if (takeFormatKey(key)) return true;
  if (key.key() == Qt::Key_Escape && formatPanel_ && formatPanel_->isOpen()) {
    escapeFormatBar();
    return true;
  }
  // Qt would make Shift+Return a soft break, which is no line of the words.
  if (isKey(key, Qt::Key_Return, Qt::ShiftModifier)) {
    insertPlainText("\n");
    return true;
  }
  // Qt reports Shift+Tab as a key of its own, Backtab, so it is checked apart from plain Tab.
  const bool backward = key.key() == Qt::Key_Backtab;
  if (!backward && !isKey(key, Qt::Key_Tab)) return false;
  // Tab moves the caret to the offset slideJump gives. Without one, the focus leaves the view in
  // the same direction.
  const auto offset = model_ ? model_->words.slideJump(caret(), backward) : std::nullopt;
  if (offset) {
    select(*offset, *offset);
    revealCaret();
  } else {
    QWidget::focusNextPrevChild(!backward);
  }
  return true;
}

bool ShowWordsTextView::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// A composition reaches the model as one change, when it is finished.
void ShowWordsTextView::inputMethodEvent(QInputMethodEvent* event) {
  // Set before QTextEdit handles the event, so that whatever runs during it already sees a
  // composition.
  isComposing_ = true;
  QTextEdit::inputMethodEvent(event);
  // An empty preedit string means the composition was committed or given up, and only then is the
  // text reported as edited.
  isComposing_ = !event->preeditString().isEmpty();
  if (!isComposing_) textEdited();
}

bool ShowWordsTextView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void ShowWordsTextView::insertFromMimeData(const QMimeData* source) {
  if (!source) return;
  // Line ends are normalized first, and the paste goes in as plain text, so no formatting from
  // elsewhere gets into the words.
  const QString pasted = withLineFeeds(OneText::normalizeLines(source->text()));
  if (!pasted.isEmpty()) insertPlainText(pasted);
}

// Copies plain text only. Qt's selectedText separates paragraphs with U+2029 instead of a line
// feed, so the text is converted before it leaves. The caller takes ownership of the result.
QMimeData* ShowWordsTextView::createMimeDataFromSelection() const {
  auto* copied = new QMimeData;
  copied->setText(withLineFeeds(textCursor().selectedText()));
  return copied;
}

// ---- The "/" menu ----

bool ShowWordsTextView::opensInsertMenu(const QKeyEvent& key) const {
  // With text selected, the slash is ordinary typing that replaces the selection.
  if (!model_ || isComposing_ || textCursor().hasSelection()) return false;
  if (!ShowInserts::isInsertKey(key.text(), key.modifiers())) return false;
  return model_->inserts.slashOpensInsertMenu(caret());
}

QRect ShowWordsTextView::anchorRect(int at) const {
  const auto r = lineRect(OneText::lineOf(shownText(), at));
  // When the line has no rectangle, the anchor falls back to the place of the first line, so the
  // panel still has somewhere to stand.
  const QRectF line = r.value_or(QRectF(gutterRoom, geo::textTop, 0, geo::lineHeight));
  return QRect(gutterRoom, qRound(line.top()), 300, qRound(line.height()));
}

// Takes the anchor by reference, so the first call creates it and later ones only move it. The
// insert menu and the pickers each have their own.
QWidget* ShowWordsTextView::placedAnchor(QWidget*& anchor, int at) {
  if (!anchor) {
    anchor = new QWidget(viewport());
    anchor->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  anchor->setGeometry(anchorRect(at));
  anchor->show();
  return anchor;
}

// The slash that opened the menu is not in the text: takeKey used the key up. routeToInsertMenu
// adds it later if the typing turns out to be plain text.
void ShowWordsTextView::openInsertMenu() {
  if (!model_) return;
  hideFormatBar();
  const int at = caret();
  insertMenu_.emplace(at, model_->inserts.insertItems(at));
  if (insertPanel_) insertPanel_->dismiss();
  // Forgets the old panel's content, so that presentInsertMenu does not take it for the new
  // panel's.
  insertContent_ = nullptr;
  insertPanel_ = new Popover(
      placedAnchor(insertAnchor_, at),
      {.id = "show-editor-insert-menu", .onClose = [this] { insertMenu_.reset(); }, .takesKey = false});
  presentInsertMenu();
}

void ShowWordsTextView::presentInsertMenu() {
  if (!insertMenu_ || !insertPanel_) return;
  // Content that can show the changed menu is kept; a new view is built only when reshow declines.
  if (ShowInsertMenuView::reshow(insertContent_, *insertMenu_)) return;
  // The panel may outlive the view, so its rows hold the view weakly.
  const QPointer<ShowWordsTextView> self(this);
  insertContent_ = ShowInsertMenuView{.menu = *insertMenu_,
                                      .pick = [self](ShowInsertKind kind) {
                                        if (self) self->chooseInsert(kind);
                                      },
                                      .hover = [self](ShowInsertKind kind) {
                                        // A row can still report the pointer after the menu has
                                        // closed, so both the view and the menu are checked.
                                        if (!self || !self->insertMenu_) return;
                                        self->insertMenu_->select(kind);
                                        self->presentInsertMenu();
                                      }}
                       .view()
                       .get();
  insertPanel_->present(insertContent_);
}

void ShowWordsTextView::closeInsertMenu() {
  if (!insertMenu_) return;
  // The menu is cleared before the panel is dismissed, so a second call on the way returns at
  // once.
  insertMenu_.reset();
  if (insertPanel_) insertPanel_->dismiss();
}

// Feeds a key to the open menu. True means the menu used it; false means there was no menu, or the
// key has just closed it and should still do its usual work.
bool ShowWordsTextView::routeToInsertMenu(QKeyEvent& key) {
  if (!insertMenu_) return false;
  // Works on a copy: store puts a changed menu back and shows it, while the branches that end the
  // menu leave the copy unsaved.
  ShowInsertMenu menu = *insertMenu_;
  const auto store = [&] {
    insertMenu_ = menu;
    presentInsertMenu();
  };
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Return is used up even when no row is current, so it never breaks the line while the menu
      // is open.
      if (const auto current = menu.current()) chooseInsert(current->kind);
      return true;
    case Qt::Key_Backspace:
      if (menu.deleteBackward()) {
        store();
      } else {
        closeInsertMenu();
      }
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      menu.move(key.key() == Qt::Key_Down ? 1 : -1);
      store();
      return true;
    default: break;
  }
  const QString typed = key.text();
  // Control characters are not typing. Escape arrives as such a character and Left with no text at
  // all, so both close the menu and go on to the rest of takeKey.
  const bool isText = !typed.isEmpty() && std::ranges::none_of(typed, [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
  if ((key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || !isText) {
    closeInsertMenu();
    return false;
  }
  if (menu.type(typed)) {
    store();
  } else {
    closeInsertMenu();
    // When the menu does not accept the typing, it becomes ordinary words: a query of "ab" is
    // inserted as "/ab". The query is read from the copy, because closing has already cleared
    // insertMenu_.
    insertPlainText("/" + menu.query);
  }
  return true;
}

void ShowWordsTextView::chooseInsert(ShowInsertKind kind) {
  if (!insertMenu_) return;
  // The kind must still be on offer and enabled, as Return and a press on a row both come through
  // here. Otherwise the menu stays open.
  const auto items = insertMenu_->items();
  const bool offered = std::ranges::any_of(
      items, [kind](const ShowInsertItem& item) { return item.kind == kind && item.isEnabled(); });
  if (!offered) return;
  // The offset is copied out before closeInsertMenu destroys the menu that holds it.
  const int at = insertMenu_->caret;
  closeInsertMenu();
  pickInsert(kind, at);
}

// Carries out the chosen insert at a text offset. A slide break changes the text at once, a
// countdown or medium opens a picker, and the other kinds become a block. False means nothing was
// carried through.
bool ShowWordsTextView::pickInsert(ShowInsertKind kind, int at) {
  if (!model_) return false;
  ShowInserts& inserts = model_->inserts;
  switch (kind) {
    // Plain text needs no insert: closing the menu is all there is to do.
    case ShowInsertKind::text: return true;
    case ShowInsertKind::slideBreak: return apply(inserts.slideBreak(at));
    case ShowInsertKind::countdown: {
      if (!inserts.insertSlide(at)) return false;
      std::shared_ptr<CountdownPickerModel> picker = inserts.countdownPicker(at);
      if (!picker) return false;
      picker->reload();
      if (pickerPanel_) pickerPanel_->dismiss();
      // The handler holds the shared picker, so the picker lives at least as long as the handler
      // does, and closing the panel by any way that runs it cancels the picker.
      pickerPanel_ =
          new Popover(placedAnchor(pickerAnchor_, at),
                      {.id = "show-editor-countdown-picker", .onClose = [picker] { picker->cancel(); }});
      pickerPanel_->present(countdownPickerView(picker, [this] {
        if (pickerPanel_) pickerPanel_->dismiss();
      }));
      return true;
    }
    default: break;
  }
  // A kind without a picker gives null here and falls through to the plain block below.
  if (std::shared_ptr<MediaPickerModel> picker = inserts.insertPicker(kind, at)) {
    if (!thumbnails_) return false;
    picker->reload();
    if (pickerPanel_) pickerPanel_->dismiss();
    pickerPanel_ = new Popover(placedAnchor(pickerAnchor_, at),
                               {.id = "show-editor-media-picker", .onClose = [picker] { picker->cancel(); }});
    pickerPanel_->present(mediaPickerView(*picker, *thumbnails_,
                                          [this] {
                                            if (pickerPanel_) pickerPanel_->dismiss();
                                          })
                              .width(560)
                              .keep(picker));
    return true;
  }
  // A block belongs to a slide, so there must be one at the offset before the block's line within
  // it can be worked out.
  const auto slide = inserts.insertSlide(at);
  if (!slide) return false;
  return inserts.insertBlock(kind, *slide, std::nullopt, 0, model_->blocks.blockLineAt(*slide, at));
}

}  // namespace qlm
