// The words editor: all the words of a show in one text, slide after slide, with a gutter of slide
// heads, block rows, a focus bar, the line where a new slide can be typed, and a grip and move
// buttons for the slide under the pointer; a "/" menu of what a slide can hold, and a format bar over
// a selection. Every edit goes to the show's editor, and the text shown ends up as the model's. It is
// as tall as its words and belongs in a scroll view. Main thread only.
#pragma once

#include <QPointer>
#include <QTextEdit>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/motion/motion.h"
#include "app/show/words/words_geometry.h"
#include "app/show/words/words_panels.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_insert_menu.h"
#include "models/show/editor/show_text_format.h"
#include "models/show/editor/show_words_values.h"
#include "platform/main_queue.h"

namespace qlm {

class MediaThumbnailLoader;
class ShowEditorModel;
struct SongLyricsEdit;
namespace ui {
class Popover;
}

// The gutter as last laid out, in the view's coordinates.
struct ShowWordsGutter {
  struct Head {
    QRectF frame;
    QString title;
    bool isFocused = false;
    bool isPending = false;
    bool operator==(const Head&) const = default;
  };
  struct Rows {
    QRectF frame;
    int slide = 0;
    std::vector<ShowBlockRow> rows;
    // Of a band above a line, the line within the slide.
    std::optional<int> line;
  };
  std::vector<Head> heads;
  std::vector<Rows> feet, bands;
  std::optional<QRectF> focusBar;
  std::optional<QRectF> pending;
  std::vector<QRectF> slides;
  std::vector<ShowPagePart> parts;

  [[nodiscard]] bool isCleared() const { return heads.empty(); }
  // Whether the two draw alike on the words: the headings, the focus bar and the pending slide.
  [[nodiscard]] bool drawsAs(const ShowWordsGutter& other) const {
    return heads == other.heads && focusBar == other.focusBar && pending == other.pending;
  }
};

class ShowWordsTextView final : public QTextEdit, public ShowWordsCaretHost {
 public:
  static constexpr int gutterRoom = int(words_geometry::gutterRoom);

  ShowWordsTextView(ShowEditorModel& model, MediaThumbnailLoader* thumbnails);
  ~ShowWordsTextView() override;

  void placeWordsCaret(int offset, bool focus) override;
  void revealWordsLine(int line) override;
  void revealWordsBlockRow(int slide, int row) override;

  // Its lines as the model's words count them.
  [[nodiscard]] QString shownText() const;
  [[nodiscard]] std::optional<QRectF> lineRect(int line) const;
  [[nodiscard]] const ShowWordsGutter& gutter() const { return gutter_; }
  [[nodiscard]] std::optional<int> hoveredSlide() const { return hoveredSlide_; }
  [[nodiscard]] const ShowWordsFormatState& formatState() const { return *format_; }
  [[nodiscard]] bool isInsertMenuOpen() const { return insertMenu_.has_value(); }
  [[nodiscard]] std::optional<words_geometry::FormatBarPlacement> formatPlacement() const { return formatPlacement_; }

  // The pointer's part, for the grip and the move buttons.
  void hover(QPointF at);
  void dragSlide(int slide, qreal y);
  bool dropSlide(int slide, qreal y);
  bool moveHovered(int step);
  [[nodiscard]] std::optional<qreal> dropLine() const { return dropLine_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;

 private:
  struct StyleKey;

  [[nodiscard]] int caret() const;
  [[nodiscard]] std::optional<int> caretLine() const;
  [[nodiscard]] bool isForwarding() const { return !isShowing_ && !isComposing_ && !isStyling_; }
  [[nodiscard]] qreal gutterWidth() const;
  [[nodiscard]] qreal roomOver(int slide) const;
  [[nodiscard]] int footCount(int slide) const;
  void replaceShown(const QString& text, int caret);
  void showModelText();
  void refresh();
  void styleGaps();
  void textEdited();
  void selectionMoved();
  void layoutGutter();
  void clearGutter();
  void fitHeight();
  void resetTypingLook();
  void select(int start, int end);
  void revealCaret();
  void placeGrip(bool animated);
  void fitRowViews();

  bool takeKey(QKeyEvent& key);
  bool takeFormatKey(const QKeyEvent& key);
  bool apply(const std::optional<SongLyricsEdit>& edit);
  void showMoved(const SongLyricsEdit& edit);
  void flash(int slide);

  // The "/" menu and the pickers.
  [[nodiscard]] bool opensInsertMenu(const QKeyEvent& key) const;
  void openInsertMenu();
  void closeInsertMenu();
  void presentInsertMenu();
  bool routeToInsertMenu(QKeyEvent& key);
  void chooseInsert(ShowInsertKind kind);
  bool pickInsert(ShowInsertKind kind, int caret);
  [[nodiscard]] QRect anchorRect(int caret) const;
  QWidget* placedAnchor(QWidget*& anchor, int caret);

  // The format bar and its colours.
  void updateFormatBar();
  void hideFormatBar();
  void escapeFormatBar();
  void openFormatColours(std::optional<ShowTextColourKind> kind);
  void closeColours();
  [[nodiscard]] QRectF selectionRect() const;
  [[nodiscard]] QRectF visibleRect() const;
  void wordsScrolled();

  QPointer<ShowEditorModel> model_;
  QPointer<MediaThumbnailLoader> thumbnails_;
  bool isShowing_ = false;
  bool isComposing_ = false;
  bool isStyling_ = false;
  std::unique_ptr<StyleKey> styledFor_;
  ShowWordsGutter gutter_;
  std::optional<int> shownPending_;
  std::optional<int> hoveredSlide_;
  std::optional<qreal> dropLine_;
  int laidOutWidth_ = -1;

  // Motion: the focus bar glides, a new last head rises, a moved slide's head flashes.
  ui::Animated barTop_, barHeight_, rise_, flash_{1};
  std::optional<int> flashed_;

  using RowKey = std::pair<int, std::optional<int>>;
  std::vector<std::pair<RowKey, QPointer<QWidget>>> rowViews_;

  QWidget* grip_ = nullptr;
  QWidget* moveUp_ = nullptr;
  QWidget* moveDown_ = nullptr;

  std::optional<ShowInsertMenu> insertMenu_;
  QWidget* insertAnchor_ = nullptr;
  QWidget* pickerAnchor_ = nullptr;
  QPointer<ui::Popover> insertPanel_, pickerPanel_;
  // What the menu's panel shows, which follows each change of the menu.
  QPointer<QWidget> insertContent_;

  std::shared_ptr<ShowWordsFormatState> format_ = std::make_shared<ShowWordsFormatState>();
  QWidget* formatAnchor_ = nullptr;
  QPointer<ui::Popover> formatPanel_, colourPanel_;
  std::optional<words_geometry::FormatBarPlacement> formatPlacement_;
  std::optional<std::pair<int, int>> formatDismissed_;
  bool watchesScrolling_ = false;
  MainQueueCoalescer refresh_{[this] { refresh(); }};
  MainQueueCoalescer scrolled_{[this] { wordsScrolled(); }};
};

}  // namespace qlm
