// The editors' colour picker and swatches. Colours leave it as opaque "#RRGGBBFF" texts. Main
// thread only.
#pragma once

#include <QUuid>

#include "app/kit/view/view.h"
#include "core/qlm-proto/messages.h"

namespace qlm::ui {

struct ShowHSV {
  double hue = 210;  // In degrees.
  double saturation = 0.6;
  double value = 0.8;

  [[nodiscard]] static ShowHSV of(const pb::Rgba& colour);
  [[nodiscard]] pb::Rgba rgba() const;
  bool operator==(const ShowHSV&) const = default;
};

// Hands over one colour, on "Apply" or on Return in the hex field.
View colourPicker(const std::optional<pb::Rgba>& start, std::function<void(const QString& hex)> apply);
// Hands over every change at once. The gesture is the same for the whole of one drag.
View liveColourPicker(const std::optional<pb::Rgba>& start,
                      std::function<void(const QString& hex, const QUuid& gesture)> live);

View swatch(Value<QColor> colour, int size);
// The cell of a swatch grid that stands for any other colour.
View customSwatch(int size, Value<bool> ringed);
View colourWheel(int size);

}  // namespace qlm::ui
