/*
 * Converts colours between hex text, protobuf messages with float channels and Qt colours; byteOf
 * is the one rounding step that hexOf and toQColor share, so both give the same byte for a
 * channel.
 */
#include "models/show/colour_text.h"

#include <QRegularExpression>

#include "platform/strings.h"

namespace qlm {
namespace {

int byteOf(float channel) { return channel > 0 ? int(std::lround(std::min(channel, 1.0F) * 255)) : 0; }

}  // namespace

std::optional<pb::Rgba> rgbaFromHex(const QString& text) {
  static const QRegularExpression pattern(R"(\A\h*#((?:[[:xdigit:]]{2}){3,4})\h*\z)");
  const auto match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  // Six digits gain FF as their alpha: 2563EB becomes 2563EBFF, whose last pair reads 255 and
  // gives exactly 1.
  const auto digits = match.captured(1).leftJustified(8, 'F');
  const auto channel = [&](int index) { return float(digits.mid(2 * index, 2).toInt(nullptr, 16)) / 255; };
  return makeRgba(channel(0), channel(1), channel(2), channel(3));
}

QString hexOf(const pb::Rgba& colour) {
  return qformat("#{:02X}{:02X}{:02X}{:02X}", byteOf(colour.r()), byteOf(colour.g()), byteOf(colour.b()),
                 byteOf(colour.a()));
}

pb::Rgba makeRgba(float red, float green, float blue, float alpha) {
  pb::Rgba colour;
  colour.set_r(red);
  colour.set_g(green);
  colour.set_b(blue);
  colour.set_a(alpha);
  return colour;
}

QColor toQColor(const pb::Rgba& colour) {
  return {byteOf(colour.r()), byteOf(colour.g()), byteOf(colour.b()), byteOf(colour.a())};
}

QColor paintedColour(const pb::Rgba& colour) {
  return QColor::fromRgbF(colour.r(), colour.g(), colour.b(), colour.a());
}

bool sameColour(const pb::Rgba& left, const pb::Rgba& right) {
  return left.r() == right.r() && left.g() == right.g() && left.b() == right.b() && left.a() == right.a();
}

}  // namespace qlm
