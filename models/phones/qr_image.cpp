/*
 * Draws a text as a QR code picture: the text becomes UTF-8 bytes, the encoder lays them out as a
 * square of modules, and the dark modules are blackened in a picture that starts out white. Empty
 * text and text the encoder finds too long both end in no picture rather than an exception.
 */
#include "models/phones/qr_image.h"

#include <qrcodegen.hpp>

namespace qlm::QRImage {

std::optional<Correction> correction(const QString& letter) {
  for (const Correction each : {Correction::low, Correction::medium, Correction::quartile, Correction::high}) {
    if (letter == QChar(char(each))) return each;
  }
  return std::nullopt;
}

std::optional<QImage> image(const QString& text, Correction correction, int quietZone) {
  if (text.isEmpty()) return std::nullopt;
  using qrcodegen::QrCode;
  const QrCode::Ecc ecc = correction == Correction::low      ? QrCode::Ecc::LOW
                          : correction == Correction::medium ? QrCode::Ecc::MEDIUM
                          : correction == Correction::quartile ? QrCode::Ecc::QUARTILE
                                                               : QrCode::Ecc::HIGH;
  const QByteArray bytes = text.toUtf8();
  std::optional<QrCode> code;
  try {
    code = QrCode::encodeBinary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), ecc);
  } catch (const qrcodegen::data_too_long&) {
    return std::nullopt;
  }
  const int margin = std::max(quietZone, 0);
  // The margin counts on both sides: a 21-module code with a quiet zone of 4 gives 29 pixels.
  const int side = code->getSize() + 2 * margin;
  QImage picture(side, side, QImage::Format_Grayscale8);
  picture.fill(Qt::white);
  for (int y = 0; y < code->getSize(); ++y) {
    // Qt may pad rows, so each row's start is asked for rather than computed from the width.
    uchar* line = picture.scanLine(y + margin);
    for (int x = 0; x < code->getSize(); ++x) {
      if (code->getModule(x, y)) line[x + margin] = 0;
    }
  }
  return picture;
}

}  // namespace qlm::QRImage
