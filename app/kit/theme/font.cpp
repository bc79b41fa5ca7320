/*
 * Turns a Font into a QFont and measures text with it, keeping both results for later calls. The
 * first call of toQFont registers the embedded fonts, and each distinct Font is then made once.
 * lineHeight and textWidth measure through it.
 */
#include "app/kit/theme/font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QtMath>

#include "embedded/interface_fonts.h"

namespace qlm::ui {
namespace {

void registerFonts() {
  for (const auto& file : qlm_embedded::interface_fonts().all) {
    // fromRawData makes no copy, so the embedded bytes must stay in place while the fonts are in
    // use.
    QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(file.bytes.data(), std::ssize(file.bytes)));
  }
}

QString familyOf(Design design) {
  if (design == Design::mono) return "JetBrains Mono";
  return design == Design::serif ? "Source Serif 4" : "Inter";
}

// The pixel size is ceil(size - 0.5): 13.5 gives 13, 13.6 gives 14.
QFont makeFont(const Font& font) {
  QFont made(familyOf(font.design));
  // Qt sets type in whole pixels. Inter runs wide, so a half size goes down.
  made.setPixelSize(std::max(1, qCeil(font.size - 0.5)));
  made.setWeight(QFont::Weight(font.weight));
  made.setItalic(font.italic);
  made.setHintingPreference(QFont::PreferVerticalHinting);
  made.setStyleStrategy(QFont::NoSubpixelAntialias);
  if (font.tracking != 0) made.setLetterSpacing(QFont::AbsoluteSpacing, font.tracking);
  return made;
}

}  // namespace

const QFont& toQFont(const Font& font) {
  // Map nodes do not move, so the references handed out stay valid as more fonts are added.
  static std::map<Font, QFont> made;
  if (made.empty()) registerFonts();
  auto found = made.find(font);
  if (found == made.end()) found = made.emplace(font, makeFont(font)).first;
  return found->second;
}

int lineHeight(const Font& font) { return qRound(QFontMetricsF(toQFont(font)).height()); }

int textWidth(const QString& text, const Font& font) {
  // Lists measure the same names on every frame, and shaping a line costs more than drawing it.
  constexpr qsizetype mostRemembered = 8192;
  static std::map<Font, QHash<QString, int>> measured;
  auto& widths = measured[font];
  if (const auto known = widths.constFind(text); known != widths.cend()) return *known;
  if (widths.size() >= mostRemembered) widths.clear();

  const QFontMetricsF metrics(toQFont(font));
  qreal width = 0;
  if (font.design != Design::tabular) {
    width = metrics.horizontalAdvance(text);
  } else {
    // Counts each digit as a zero, so 11:11 measures as wide as 00:00.
    for (const QChar letter : text)
      width += metrics.horizontalAdvance(letter.isDigit() ? QChar('0') : letter);
  }
  return widths.insert(text, qCeil(width)).value();
}

}  // namespace qlm::ui
