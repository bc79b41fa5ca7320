// QR codes as plain rectangles, so that the renderer needs to know nothing about them. Pure: any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qlm_domain {

// Measured in modules.
struct ModuleRect {
  std::uint16_t left = 0;
  std::uint16_t top = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;

  bool operator==(const ModuleRect&) const = default;
};

enum class QrCorrection : std::uint8_t { Low, Medium };

// The symbol alone: whoever draws it leaves the quiet zone.
struct QrMatrix {
  std::uint16_t size = 0;
  // Row by row; true is dark.
  std::vector<bool> modules;

  // Each gives nothing for an empty text, or one that does not fit.
  static std::optional<QrMatrix> encode(std::string_view text);
  static std::optional<QrMatrix> encode_pairing(std::string_view text);
  static std::optional<QrMatrix> encode_at(std::string_view text, QrCorrection lowest, int highest_version);

  // The dark modules with identical runs merged downwards, by row and then column.
  std::vector<ModuleRect> dark_rects() const;

  bool operator==(const QrMatrix&) const = default;
};

}  // namespace qlm_domain
