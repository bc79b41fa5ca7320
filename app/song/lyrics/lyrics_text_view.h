// The text in which a song's words are typed. It shows, styles and forwards: the text, its structure
// and its undo history are the model's, which must outlive it. It is as tall as its words and scrolls
// with the page. Main thread only.
#pragma once

#include <QTextEdit>
#include <optional>
#include <vector>

#include "app/kit/theme/font.h"
#include "models/song/editor/song_lyrics.h"
#include "platform/main_queue.h"

namespace qlm {

// Where a section lies, in the text view's coordinates.
struct SongSectionFrame {
  int section = 0;
  // The letters of its first line.
  QRect firstLine;
  bool hasHeading = false;
  int top = 0;
  int bottom = 0;
  // The top of the empty line under the heading, while the section has no words.
  std::optional<int> emptyLineTop;

  bool operator==(const SongSectionFrame&) const = default;
};

class SongLyricsTextView final : public QTextEdit, public SongLyricsCaretHost {
 public:
  static constexpr ui::Font lyricFont{16};
  static constexpr int pageLineHeight = 27;
  // Between the view's edges and the words.
  static constexpr int inset = 4;

  explicit SongLyricsTextView(SongLyrics& lyrics);
  ~SongLyricsTextView() override;

  Published<std::vector<SongSectionFrame>> sectionFrames;

  void focusAtEnd();
  void editSection(SongSectionEdit edit, int section);
  // Selects the heading, so that typing replaces it.
  void renameSection(int section);

  [[nodiscard]] bool isActiveLyricsHost() const override { return isActiveWindow(); }
  void placeLyricsCaret(int offset, bool focus) override;

  [[nodiscard]] QSize sizeHint() const override { return {0, height()}; }
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  [[nodiscard]] bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  [[nodiscard]] QMimeData* createMimeDataFromSelection() const override;

 private:
  [[nodiscard]] QString shownText() const;
  [[nodiscard]] int caret() const { return textCursor().selectionStart(); }
  // Whether what happens to the text is the operator's finished doing.
  [[nodiscard]] bool isForwarding() const { return !isShowing_ && !isComposing_; }
  void select(int start, int end);
  bool takeKey(const QKeyEvent& key);
  bool apply(const std::optional<SongLyricsEdit>& edit);
  void forwardEdit();
  void noteCaret();
  void showModelText();
  void layOut();
  void revealCaret();

  SongLyrics& lyrics_;
  // The view is changing its own text or style, which the model must not hear of.
  bool isShowing_ = false;
  bool isComposing_ = false;
  // What the text was last styled for.
  std::optional<SongLyricsLayout> styled_;
  MainQueueCoalescer pendingReveal_{[this] { revealCaret(); }};
};

}  // namespace qlm
