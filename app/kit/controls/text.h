// Text that is only read. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm::ui {

class TextElement : public Element {
 public:
  TextElement();

  void setRuns(TextRuns runs);
  [[nodiscard]] const TextStyle& textStyle() const { return style_; }
  void setTextStyle(const TextStyle& style);

  [[nodiscard]] QString spokenText() const override;
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  [[nodiscard]] bool hasHeightForWidth() const override { return style_.lines != 1; }
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] int firstBaseline(int height) const override;

 protected:
  void paintContent(QPainter& painter) override;

 private:
  void remeasure();

  TextRuns runs_{{}};
  TextStyle style_;
  mutable std::optional<QSize> natural_;
  mutable std::pair<int, int> lastWrap_{-1, 0};  // A width and the height at it.
};

// One line in 13-point regular, cut short with an ellipsis, until a modifier says otherwise.
class Text : public ViewOf<TextElement> {
 public:
  using ViewOf::ViewOf;

  Text font(qreal size, Weight weight = Weight::regular) const;
  Text font(const Font& font) const;
  Text weight(Value<Weight> weight) const;
  Text mono() const;
  Text serif() const;
  Text tabular() const;
  Text italic(Value<bool> italic = true) const;
  Text tracking(qreal extra) const;
  // Wraps onto at most this many lines; 0 for as many as it needs.
  Text wrap(int lines = 0) const;
  Text lineSpacing(int extra) const;
  Text elide(Qt::TextElideMode where) const;
  // Within its own frame.
  Text align(Qt::Alignment alignment) const;
  Text centered() const { return align(Qt::AlignCenter); }
};

Text text(Value<QString> content);
// `text("Title", 11, tokens::textTertiary)`
Text text(Value<QString> content, qreal size, Value<QColor> ink, Weight weight = Weight::regular);
Text richText(Value<TextRuns> runs);

}  // namespace qlm::ui
