/*
 * Joins a slide's verses into one text, wraps it with evenly spaced baselines and paints it. The
 * wrapping is kept for the last width, which is enough because the text is set only in the
 * constructor.
 */
#include "app/scripture/passage/passage_slide_words.h"

#include "models/scripture/passage/passage_editor_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr Font wordsFont{tokens::textSlide};
constexpr int lineGap = 8;
constexpr QChar thinSpace = u'\u2009';
// Keeps a number on the line of its verse's first word.
constexpr QChar wordJoiner = u'\u2060';

QTextCharFormat numberFormat() {
  QTextCharFormat format;
  format.setFont(toQFont({wordsFont.size, Weight::semibold}));
  format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  format.setForeground(tokens::textPlaceholder);
  return format;
}

}  // namespace

PassageSlideWords::PassageSlideWords(const std::vector<PassageBodyVerse>& verses) {
  role = QAccessible::StaticText;
  setExpanding(Qt::Horizontal, 1);
  QString words;
  QList<QTextLayout::FormatRange> numbers;
  for (const PassageBodyVerse& verse : verses) {
    if (!words.isEmpty()) words += ' ';
    const QString number = QString::number(verse.verse);
    // A first verse numbered 4 with seven characters of text takes 10 in all, so after the space
    // the next number starts at 11.
    numbers.append({static_cast<int>(words.size()), static_cast<int>(number.size()), numberFormat()});
    words += number + thinSpace + wordJoiner + verse.text;
  }
  // One character replaces one, so the number ranges gathered above still fit.
  layout_.setText(words.replace('\n', QChar::LineSeparator));
  layout_.setFont(toQFont(wordsFont));
  layout_.setFormats(numbers);
}

int PassageSlideWords::heightForWidth(int width) const {
  if (std::exchange(wrapWidth_, width) == width) return wrappedHeight_;
  const qreal ascent = QFontMetricsF(layout_.font()).ascent();
  int top = 0;
  layout_.beginLayout();
  for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
    line.setLineWidth(width);
    // A raised number makes its line taller, which must not push the words down.
    line.setPosition(QPointF(0, top + ascent - line.ascent()));
    // The step ignores the line's own height. Three lines take three line heights and two gaps, as
    // the last gap is taken off at the end.
    top += lineHeight(wordsFont) + lineGap;
  }
  layout_.endLayout();
  return wrappedHeight_ = std::max(0, top - lineGap);
}

void PassageSlideWords::paintContent(QPainter& painter) {
  // The height may last have been asked for another width, and the lines must be broken for the
  // one being painted.
  std::ignore = heightForWidth(width());
  painter.setPen(tokens::textSecondary);
  layout_.draw(&painter, {});
}

}  // namespace qlm
