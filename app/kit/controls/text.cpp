/*
 * Measures and paints runs of text, and offers modifiers that change one part of the style at a
 * time. A modifier copies the element's style, edits the copy and sets it back, which drops the
 * cached sizes and asks for a repaint. Layout then measures again on demand through the size
 * functions. A new layout is requested only if an earlier measurement existed and the outcome may
 * differ.
 */
#include "app/kit/controls/text.h"

#include <QFontMetricsF>

namespace qlm::ui {
namespace {

// Keeps the edit and runs it again for each new value. It starts from the style of that moment, so
// what other modifiers have set since survives.
template <class T, class Edit>
Text restyled(Text text, Value<T> value, Edit edit) {
  return text.set(std::move(value), [edit](TextElement& element, T current) {
    auto style = element.textStyle();
    edit(style, current);
    element.setTextStyle(style);
  });
}

// Runs the edit once, before returning, which is why callers may capture their arguments by
// reference.
Text restyled(Text text, const std::function<void(TextStyle&)>& edit) {
  auto style = text->textStyle();
  edit(style);
  text->setTextStyle(style);
  return text;
}

}  // namespace

TextElement::TextElement() { role = QAccessible::StaticText; }

void TextElement::setRuns(TextRuns runs) {
  if (runs == runs_) return;
  runs_ = std::move(runs);
  remeasure();
}

void TextElement::setTextStyle(const TextStyle& style) {
  style_ = style;
  remeasure();
}

// With no earlier measurement there is no old hint to compare, so the layout is left alone.
// Wrapping text always asks for a new layout: its height at the present width can change while its
// natural size stays the same.
void TextElement::remeasure() {
  const auto before = std::exchange(natural_, std::nullopt);
  lastWrap_.first = -1;
  update();
  if (!before) return;
  const auto oldHint = before->grownBy(contentsMargins());
  if (sizeHint() != oldHint || hasHeightForWidth()) updateGeometry();
}

QString TextElement::spokenText() const {
  QString whole;
  for (const auto& run : runs_) whole += run.text;
  return whole;
}

// The cached size leaves out the margins, which are added afresh at each call.
QSize TextElement::sizeHint() const {
  if (!natural_) natural_ = textSize(runs_, style_);
  return natural_->grownBy(contentsMargins());
}

// No width of its own, so a layout may squeeze the text, but the height of one line is kept.
QSize TextElement::minimumSizeHint() const {
  return QSize(0, lineHeight(style_.font)).grownBy(contentsMargins());
}

// The text is measured without its side margins and they are added back: with 4 on each side, a
// width of 100 wraps at 92. One width is remembered, until remeasure() resets it to -1.
int TextElement::heightForWidth(int width) const {
  if (width >= sizeHint().width() || !hasHeightForWidth()) return sizeHint().height();
  if (lastWrap_.first != width) {
    const auto padding = QSize(0, 0).grownBy(contentsMargins());
    lastWrap_ = {width, textSize(runs_, style_, width - padding.width()).height() + padding.height()};
  }
  return lastWrap_.second;
}

// A single line is taken to sit in the middle of the height, wrapping text at the top. With a hint
// of 16 in a height of 28, the slack is 6.
int TextElement::firstBaseline(int height) const {
  const int slack = hasHeightForWidth() ? 0 : (height - sizeHint().height()) / 2;
  return contentsMargins().top() + slack + qRound(QFontMetricsF(toQFont(style_.font)).ascent());
}

void TextElement::paintContent(QPainter& painter) {
  auto style = style_;
  // The element's ink replaces that of the style, so a colour set through setTextStyle() does not
  // show.
  style.ink = ink();
  drawText(painter, contentsRect(), runs_, style);
}

// Changes size and weight alone; design, italics and tracking stay.
Text Text::font(qreal size, Weight weight) const {
  return restyled(*this, [&](TextStyle& style) {
    style.font.size = size;
    style.font.weight = weight;
  });
}

// Replaces the whole font, so call it before mono(), italic() or tracking(), or their settings are
// lost.
Text Text::font(const Font& font) const {
  return restyled(*this, [&](TextStyle& style) { style.font = font; });
}

Text Text::weight(Value<Weight> weight) const {
  return restyled(*this, std::move(weight),
                  [](TextStyle& style, Weight current) { style.font.weight = current; });
}

// Shares one field with serif() and tabular(): the last one called wins.
Text Text::mono() const {
  return restyled(*this, [](TextStyle& style) { style.font.design = Design::mono; });
}

Text Text::serif() const {
  return restyled(*this, [](TextStyle& style) { style.font.design = Design::serif; });
}

Text Text::tabular() const {
  return restyled(*this, [](TextStyle& style) { style.font.design = Design::tabular; });
}

Text Text::italic(Value<bool> italic) const {
  return restyled(*this, std::move(italic),
                  [](TextStyle& style, bool current) { style.font.italic = current; });
}

Text Text::tracking(qreal extra) const {
  return restyled(*this, [&](TextStyle& style) { style.font.tracking = extra; });
}

// Any count but 1 also makes the height depend on the width.
Text Text::wrap(int lines) const {
  return restyled(*this, [&](TextStyle& style) { style.lines = lines; });
}

Text Text::lineSpacing(int extra) const {
  return restyled(*this, [&](TextStyle& style) { style.lineSpacing = extra; });
}

Text Text::elide(Qt::TextElideMode where) const {
  return restyled(*this, [&](TextStyle& style) { style.elide = where; });
}

Text Text::align(Qt::Alignment alignment) const {
  return restyled(*this, [&](TextStyle& style) { style.align = alignment; });
}

Text text(Value<QString> content) {
  return Text(new TextElement).set(std::move(content), [](TextElement& element, QString current) {
    element.setRuns({{std::move(current)}});
  });
}

Text text(Value<QString> content, qreal size, Value<QColor> ink, Weight weight) {
  return text(std::move(content)).font(size, weight).ink(std::move(ink));
}

Text richText(Value<TextRuns> runs) {
  return Text(new TextElement).set(std::move(runs), &TextElement::setRuns);
}

}  // namespace qlm::ui
