#include "core/qlm-domain/qr.h"

#include <qrcodegen.hpp>

#include <algorithm>
#include <string>

namespace qlm_domain {
namespace {

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// A denser code than this cannot be scanned from the back of a room.
constexpr int highest_slide_version = 10;
constexpr int highest_pairing_version = 15;

std::vector<QrSegment> segments_of(std::string_view text) {
  // The generator's own choice of mode reads a C string, which a NUL would cut short.
  if (text.contains('\0')) return {QrSegment::makeBytes({text.begin(), text.end()})};
  return QrSegment::makeSegments(std::string(text).c_str());
}

QrMatrix matrix_of(const QrCode& code) {
  QrMatrix matrix{.size = static_cast<std::uint16_t>(code.getSize())};
  matrix.modules.reserve(std::size_t{matrix.size} * matrix.size);
  for (int y = 0; y < matrix.size; ++y) {
    for (int x = 0; x < matrix.size; ++x) matrix.modules.push_back(code.getModule(x, y));
  }
  return matrix;
}

}  // namespace

std::optional<QrMatrix> QrMatrix::encode(std::string_view text) {
  return encode_at(text, QrCorrection::Medium, highest_slide_version);
}

std::optional<QrMatrix> QrMatrix::encode_pairing(std::string_view text) {
  return encode_at(text, QrCorrection::Low, highest_pairing_version);
}

std::optional<QrMatrix> QrMatrix::encode_at(std::string_view text, QrCorrection lowest, int highest_version) {
  if (text.empty()) return std::nullopt;
  const auto level = lowest == QrCorrection::Low ? QrCode::Ecc::LOW : QrCode::Ecc::MEDIUM;
  try {
    return matrix_of(QrCode::encodeSegments(segments_of(text), level, 1, highest_version));
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

std::vector<ModuleRect> QrMatrix::dark_rects() const {
  // Rects are appended as their top rows are scanned, which is already the promised order.
  std::vector<ModuleRect> rects;
  std::vector<std::optional<std::size_t>> last_rect_from_column(size);
  for (std::uint16_t y = 0; y < size; ++y) {
    const auto is_dark = [&](std::uint16_t x) { return x < size && modules[std::size_t{y} * size + x]; };
    for (std::uint16_t x = 0; x < size; ++x) {
      if (!is_dark(x)) continue;
      const std::uint16_t left = x;
      while (is_dark(x)) ++x;
      const auto width = static_cast<std::uint16_t>(x - left);

      auto& last = last_rect_from_column[left];
      if (last && rects[*last].width == width && rects[*last].top + rects[*last].height == y) {
        ++rects[*last].height;
      } else {
        last = rects.size();
        rects.push_back({.left = left, .top = y, .width = width, .height = 1});
      }
    }
  }
  return rects;
}

}  // namespace qlm_domain
