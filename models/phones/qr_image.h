// A text as a QR code picture: one pixel per module, dark on white, with a quiet zone of the given
// width around it. Whoever shows it scales it without smoothing. Any thread.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace qlm::QRImage {

inline constexpr int standardQuietZone = 4;

enum class Correction : char { low = 'L', medium = 'M', quartile = 'Q', high = 'H' };

// Only the four capital letters make a correction.
[[nodiscard]] std::optional<Correction> correction(const QString& letter);

// None for an empty text or one too long for any QR code. A negative quiet zone counts as none.
[[nodiscard]] std::optional<QImage> image(const QString& text, Correction correction, int quietZone);

}  // namespace qlm::QRImage
