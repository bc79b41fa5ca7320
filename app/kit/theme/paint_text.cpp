// The text half of paint.h.
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <QThread>
#include <QtMath>
#include <memory>

#include "app/kit/theme/paint.h"
#include "platform/strings.h"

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
    // Kept paragraphs are drawn again, so they keep their shaped glyphs rather than shape anew.
    layout_.setCacheEnabled(true);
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

  const TextStyle style_;
  int width_;
  QTextLayout layout_;
};

// Lists and labels draw the same words at every repaint, and laying out and shaping them costs far
// more than drawing them, so what was laid out is kept for the next paint. Painting happens on the
// main thread; elsewhere, and for each miss, it is laid out afresh. Forgets everything when full.
template <typename Kept>
class Remembered {
 public:
  explicit Remembered(qsizetype most) : most_(most) {}

  template <typename Make>
  const Kept& get(const QString& key, Make&& make) {
    if (const auto found = kept_.constFind(key); found != kept_.cend()) return **found;
    if (kept_.size() >= most_) kept_.clear();
    return **kept_.insert(key, make());
  }

 private:
  qsizetype most_;
  QHash<QString, std::shared_ptr<const Kept>> kept_;
};

bool isMainThread() {
  const auto* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

// Which font a key is for: each font the kit makes keeps its one address.
QString fontKey(const Font& font) { return QString::number(quintptr(&toQFont(font)), 36); }

QString keyOf(const TextRuns& runs, const TextStyle& style, int width) {
  // The style's ink is the pen's, not the layout's, so it is left out.
  QString key = qformat("{}|{}|{}|{}|{}|{}", fontKey(style.font), int(style.align), style.lines, int(style.elide),
                        style.lineSpacing, width);
  for (const auto& run : runs) {
    key += qformat("|{}:{}:{}:{}{}{}:", run.ink.isValid() ? run.ink.rgba() : 0,
                   run.highlight.isValid() ? run.highlight.rgba() : 0, run.weight ? int(*run.weight) : -1,
                   int(run.italic), int(run.underline), int(run.strike));
    key += QString::number(run.text.size()) + ':' + run.text;
  }
  return key;
}

template <typename Use>
void withParagraph(const TextRuns& runs, const TextStyle& style, int width, Use&& use) {
  if (!isMainThread()) return use(Paragraph(runs, style, width));
  static auto* const paragraphs = new Remembered<Paragraph>(1024);  // Outlives the fonts it holds.
  use(paragraphs->get(keyOf(runs, style, width), [&] { return std::make_shared<const Paragraph>(runs, style, width); }));
}

// One line of one font, shaped once, whose baseline is at the point it is drawn at.
class ShapedLine {
 public:
  ShapedLine(const QString& text, const QFont& font) : layout_(text, font) {
    layout_.setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.beginLayout();
    auto line = layout_.createLine();
    line.setLineWidth(unbounded);
    line.setPosition({0, -line.ascent()});
    layout_.endLayout();
  }

  void draw(QPainter& painter, QPointF baseline) const { layout_.draw(&painter, baseline); }
  [[nodiscard]] QList<QGlyphRun> glyphRuns() const { return layout_.glyphRuns(); }

 private:
  QTextLayout layout_;
};

void drawShaped(QPainter& painter, QPointF baseline, const QString& text, const Font& font) {
  if (!isMainThread()) return painter.drawText(baseline, text);
  static auto* const lines = new Remembered<ShapedLine>(4096);
  lines->get(fontKey(font) + '|' + text, [&] { return std::make_shared<const ShapedLine>(text, toQFont(font)); })
      .draw(painter, baseline);
}

QRect placed(const QRect& rect, QSize size, Qt::Alignment align) {
  return aligned(rect, size, align & Qt::AlignVertical_Mask ? align : align | Qt::AlignVCenter);
}

// A running time or a count is a new line at nearly every repaint, made of the same few letters,
// so each letter is shaped once and kept for the lines made of it.
const ShapedLine& shapedLetter(QChar letter, const QFont& font) {
  static auto* const letters = new Remembered<ShapedLine>(1024);
  return letters->get(QString::number(quintptr(&font), 36) + '|' + letter,
                      [&] { return std::make_shared<const ShapedLine>(QString(letter), font); });
}

// Each letter shaped on its own and set in its cell, so that every figure takes the width of a
// zero; kept as the glyphs of the whole line, drawn at once.
class TabularLine {
 public:
  TabularLine(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    qreal pen = 0;
    for (const QChar letter : text) {
      const auto own = metrics.horizontalAdvance(letter);
      const auto cell = letter.isDigit() ? metrics.horizontalAdvance('0') : own;
      place(shapedLetter(letter, font), QPointF(pen + (cell - own) / 2, 0));
      pen += cell;
    }
  }

  void draw(QPainter& painter, QPointF baseline) const {
    for (const auto& run : runs_) painter.drawGlyphRun(baseline, run);
  }

 private:
  void place(const ShapedLine& letter, QPointF at) {
    for (const QGlyphRun& run : letter.glyphRuns()) {
      auto positions = run.positions();
      for (auto& position : positions) position += at;
      if (runs_.empty() || runs_.back().rawFont() != run.rawFont()) {
        QGlyphRun fresh = run;
        fresh.setGlyphIndexes({});
        fresh.setPositions({});
        fresh.setBoundingRect({});
        runs_.push_back(fresh);
      }
      QGlyphRun& joined = runs_.back();
      joined.setGlyphIndexes(joined.glyphIndexes() + run.glyphIndexes());
      joined.setPositions(joined.positions() + positions);
      joined.setBoundingRect(joined.boundingRect().united(run.boundingRect().translated(at)));
    }
  }

  std::vector<QGlyphRun> runs_;
};

void drawTabular(QPainter& painter, QPointF pen, const QString& text, const Font& font) {
  if (!isMainThread()) {
    const QFontMetricsF metrics(toQFont(font));
    for (const QChar letter : text) {
      const auto own = metrics.horizontalAdvance(letter);
      const auto cell = letter.isDigit() ? metrics.horizontalAdvance('0') : own;
      painter.drawText(pen + QPointF((cell - own) / 2, 0), QString(letter));
      pen.rx() += cell;
    }
    return;
  }
  static auto* const lines = new Remembered<TabularLine>(4096);
  lines->get(fontKey(font) + '|' + text, [&] { return std::make_shared<const TabularLine>(text, toQFont(font)); })
      .draw(painter, pen);
}

QString elided(const QString& text, const TextStyle& style, int width) {
  const auto shorten = [&] { return QFontMetricsF(toQFont(style.font)).elidedText(text, style.elide, width); };
  if (!isMainThread()) return shorten();
  static auto* const shortened = new Remembered<QString>(4096);
  return shortened->get(qformat("{}|{}|{}|{}", fontKey(style.font), int(style.elide), width, text),
                        [&] { return std::make_shared<const QString>(shorten()); });
}

void drawLine(QPainter& painter, const QRect& rect, QString text, const TextStyle& style) {
  auto width = textWidth(text, style.font);
  if (width > rect.width()) {
    text = elided(text, style, rect.width());
    width = textWidth(text, style.font);
  }
  const auto box = placed(rect, {width, lineHeight(style.font)}, style.align);
  const QPointF pen(box.left(), box.top() + qRound(QFontMetricsF(toQFont(style.font)).ascent()));
  painter.setFont(toQFont(style.font));
  painter.setPen(style.ink);
  if (style.font.design == Design::tabular) {
    drawTabular(painter, pen, text, style.font);
  } else {
    drawShaped(painter, pen, text, style.font);
  }
}

}  // namespace

void drawText(QPainter& painter, const QRect& rect, const QString& text, const TextStyle& style) {
  drawText(painter, rect, TextRuns{{text}}, style);
}

void drawText(QPainter& painter, const QRect& rect, const TextRuns& runs, const TextStyle& style) {
  if (rect.width() <= 0) return;
  if (isPlainLine(runs, style)) return drawLine(painter, rect, onOneLine(runs.front().text), style);
  withParagraph(runs, style, rect.width(), [&](const Paragraph& paragraph) {
    painter.setPen(style.ink);
    paragraph.draw(painter, placed(rect, {rect.width(), paragraph.size().height()}, style.align).topLeft());
  });
}

QSize textSize(const TextRuns& runs, const TextStyle& style, std::optional<int> width) {
  if (isPlainLine(runs, style))
    return {textWidth(onOneLine(runs.front().text), style.font), lineHeight(style.font)};
  // One pixel of slack, or a line laid out at exactly its own width may break.
  QSize size;
  withParagraph(runs, style, std::max(1, width.value_or(unbounded)),
                [&](const Paragraph& paragraph) { size = paragraph.size(); });
  return size + QSize(width ? 0 : 1, 0);
}

}  // namespace qlm::ui
