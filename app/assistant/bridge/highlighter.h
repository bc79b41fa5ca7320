// Lets an assistant point at one element: an outline around it and a caption beside it, drawn on
// an overlay raised over the element's window and transparent to the pointer, so that pictures of
// the window show it and the operator can still use what is under it. At most one shows. It
// follows the element, and goes when the element or its window goes, when its time is up, when the
// operator presses its close mark, clicks the element or presses Escape, or when it is cleared or
// replaced. It never draws on an output, which the walker never reports. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <optional>

#include "app/assistant/bridge/actor.h"

namespace qlm::assistant {

class HighlightOverlay;

// All in the window's coordinates.
struct UiHighlightPlacement {
  static constexpr int gap = 6, stroke = 2, outset = 3, padding = 8, closeSide = 14;

  QRect outline;
  QRect caption;
  QRect close;
  bool below = true;

  // The caption goes under the element, else over it when there is no room under it; it stays
  // inside the window.
  [[nodiscard]] static UiHighlightPlacement place(const QRect& element, QSize caption, QSize window);
  // The room a caption needs: it wraps at 260 points.
  [[nodiscard]] static QSize captionSize(const QString& caption);
};

class UiHighlighter final : public QObject {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Dismissal { closeButton, clickOnElement, escape, gone, cleared, replaced, expired };

  explicit UiHighlighter(UiTreeWalker& walker);
  ~UiHighlighter() override;

  // None when the highlight shows. A refusal leaves the current highlight in place.
  [[nodiscard]] std::optional<UiRefusal> show(const pb::UiHighlightQuery& query, Clock::time_point now);
  void dismiss(Dismissal why);
  // What the timer does every quarter second while a highlight shows.
  void check(Clock::time_point now);

  // The window that shows the highlight, and the overlay on it.
  [[nodiscard]] QWidget* window() const;
  [[nodiscard]] QWidget* overlay() const;
  [[nodiscard]] std::optional<Dismissal> lastDismissal() const { return lastDismissal_; }
  [[nodiscard]] std::optional<UiHighlightPlacement> placement() const;

  static constexpr auto checkInterval = std::chrono::milliseconds(250);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Shown;
  [[nodiscard]] std::optional<QRect> frameOf(QAccessibleInterface* element, QWidget* window) const;
  void watch(bool watching);

  UiTreeWalker& walker_;
  std::unique_ptr<Shown> shown_;
  std::optional<Dismissal> lastDismissal_;
  QTimer timer_;
  bool isWatching_ = false;
};

}  // namespace qlm::assistant
