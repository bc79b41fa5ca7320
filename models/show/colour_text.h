// Colours as the editors write them: "#RRGGBB" or "#RRGGBBAA". Any thread.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

// Either case, with blanks around it allowed. Six digits are opaque.
[[nodiscard]] std::optional<pb::Rgba> rgbaFromHex(const QString& text);
// Always eight upper-case digits; channels are held between 0 and 1.
[[nodiscard]] QString hexOf(const pb::Rgba& colour);

[[nodiscard]] pb::Rgba makeRgba(float red, float green, float blue, float alpha = 1);
[[nodiscard]] QColor toQColor(const pb::Rgba& colour);
// As the painter takes it, at its full precision; `toQColor` rounds each channel to a byte first.
[[nodiscard]] QColor paintedColour(const pb::Rgba& colour);
[[nodiscard]] bool sameColour(const pb::Rgba& left, const pb::Rgba& right);

}  // namespace qlm
