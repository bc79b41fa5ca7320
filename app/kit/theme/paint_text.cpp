// The text half of paint.h.
#include <QFontMetricsF>
#include <QTextLayout>
#include <QtMath>

#include "app/kit/theme/paint.h"

namespace qlm::ui {
namespace {

constexpr int unbounded = 1 << 20;

bool isPlainLine(const TextRuns& runs, const TextStyle& style) {
  return style.lines == 1 && runs.size() == 1 && runs.front() == TextRun{runs.front().text};
}

QString onOneLine(QString text) { return text.replace('\n', ' '); }

QTextCharFormat formatOf(const TextRun& run) {
  QTextCharFormat format;
  if (run.ink.isValid()) format.setForeground(run.ink);
  if (run.highlight.isValid()) format.setBackground(run.highlight);
  if (run.weight) format.setFontWeight(int(*run.weight));
  if (run.italic) format.setFontItalic(true);
  if (run.underline) format.setFontUnderline(true);
  if (run.strike) format.setFontStrikeOut(true);
  return format;
}

// Runs broken into lines at a width, the last line ending in an ellipsis when some do not fit.
class Paragraph {
 public:
  Paragraph(const TextRuns& runs, const TextStyle& style, int width) : style_(style), width_(width) {
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : runs) {
      formats.push_back({int(text.size()), int(run.text.size()), formatOf(run)});
      text += run.text;
    }
    text.replace('\n', style.lines == 1 ? QChar(' ') : QChar(QChar::LineSeparator));
    QTextOption option(style.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(style.lines == 1 ? QTextOption::WrapAnywhere
                                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setFont(toQFont(style.font));
    layout_.setTextOption(option);
    layout_.setFormats(formats);
    if (breakLines(text)) return;
    elide(text);
  }

  [[nodiscard]] QSize size() const {
    qreal widest = 0;
    for (int index = 0; index < layout_.lineCount(); ++index) {
      widest = std::max(widest, layout_.lineAt(index).naturalTextWidth());
    }
    return {qCeil(widest), std::max(1, layout_.lineCount()) * pitch() - style_.lineSpacing};
  }

  void draw(QPainter& painter, QPoint origin) const { layout_.draw(&painter, origin); }

 private:
  [[nodiscard]] int pitch() const { return lineHeight(style_.font) + style_.lineSpacing; }

  // Answers whether all of the text found room.
  bool breakLines(const QString& text) {
    const auto ascent = qRound(QFontMetricsF(layout_.font()).ascent());
    qsizetype end = 0;
    layout_.setText(text);
    layout_.beginLayout();
    for (int index = 0; style_.lines == 0 || index < style_.lines; ++index) {
      auto line = layout_.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width_);
      line.setPosition({0, index * pitch() + ascent - line.ascent()});
      end = line.textStart() + line.textLength();
    }
    layout_.endLayout();
    return end >= text.size();
  }

  void elide(QString text) {
    const auto last = layout_.lineAt(layout_.lineCount() - 1);
    const auto start = last.textStart();
    text.truncate(start + last.textLength());
    while (text.size() > start && text.back().isSpace()) text.chop(1);
    while (!breakLines(text + "…") && text.size() > start) text.chop(text.back().isLowSurrogate() ? 2 : 1);
  }

  const TextStyle& style_;
  int width_;
  QTextLayout layout_;
};

QRect placed(const QRect& rect, QSize size, Qt::Alignment align) {
  return aligned(rect, size, align & Qt::AlignVertical_Mask ? align : align | Qt::AlignVCenter);
}

void drawTabular(QPainter& painter, QPointF pen, const QString& text) {
  const QFontMetricsF metrics(painter.font());
  for (const QChar letter : text) {
    const auto own = metrics.horizontalAdvance(letter);
    const auto cell = letter.isDigit() ? metrics.horizontalAdvance('0') : own;
    painter.drawText(pen + QPointF((cell - own) / 2, 0), QString(letter));
    pen.rx() += cell;
  }
}

void drawLine(QPainter& painter, const QRect& rect, QString text, const TextStyle& style) {
  const QFontMetricsF metrics(toQFont(style.font));
  auto width = textWidth(text, style.font);
  if (width > rect.width()) {
    text = metrics.elidedText(text, style.elide, rect.width());
    width = textWidth(text, style.font);
  }
  const auto box = placed(rect, {width, lineHeight(style.font)}, style.align);
  const QPointF pen(box.left(), box.top() + qRound(metrics.ascent()));
  painter.setFont(toQFont(style.font));
  painter.setPen(style.ink);
  if (style.font.design == Design::tabular) {
    drawTabular(painter, pen, text);
  } else {
    painter.drawText(pen, text);
  }
}

}  // namespace

void drawText(QPainter& painter, const QRect& rect, const QString& text, const TextStyle& style) {
  drawText(painter, rect, TextRuns{{text}}, style);
}

void drawText(QPainter& painter, const QRect& rect, const TextRuns& runs, const TextStyle& style) {
  if (rect.width() <= 0) return;
  if (isPlainLine(runs, style)) return drawLine(painter, rect, onOneLine(runs.front().text), style);
  const Paragraph paragraph(runs, style, rect.width());
  painter.setPen(style.ink);
  paragraph.draw(painter, placed(rect, {rect.width(), paragraph.size().height()}, style.align).topLeft());
}

QSize textSize(const TextRuns& runs, const TextStyle& style, std::optional<int> width) {
  if (isPlainLine(runs, style))
    return {textWidth(onOneLine(runs.front().text), style.font), lineHeight(style.font)};
  // One pixel of slack, or a line laid out at exactly its own width may break.
  return Paragraph(runs, style, std::max(1, width.value_or(unbounded))).size() + QSize(width ? 0 : 1, 0);
}

}  // namespace qlm::ui
