// What the card of one output shows: its name, its fault, its layers and its picture. A plain value.
#pragma once

#include <QImage>
#include <optional>
#include <variant>
#include <vector>

#include "models/outputs/output_row.h"

namespace qlm {

struct OutputCardContent {
  enum class Fault : std::uint8_t { disconnected, notCarryingSlides };
  enum class Blank : std::uint8_t { noSignal, dark };
  // Stand for the picture until one arrives: the carried layers, topmost first.
  using Bands = std::vector<pb::LayerKind>;
  using Frame = std::variant<Blank, Bands, QImage>;
  struct LayerTag {
    pb::LayerKind layer{};
    bool isOn = false;
    bool operator==(const LayerTag&) const = default;
  };

  // A null image is no frame.
  OutputCardContent(const OutputRow& row, std::size_t configuredOutputs, const QImage& liveFrame);

  QString displayName;
  std::uint32_t layers;
  bool carriesEverything;
  std::optional<Fault> fault;
  Frame frame;

  // Null unless the frame is a live one.
  [[nodiscard]] QImage picture() const;
  [[nodiscard]] std::optional<QString> faultText() const;
  [[nodiscard]] std::optional<QString> faultHelp(const QString& screenName) const;
  [[nodiscard]] std::optional<QString> routingNote() const;
  // Collapsed, only the carried layers have a tag and the rest are counted on the button.
  [[nodiscard]] std::vector<LayerTag> tags(bool expanded) const;
  [[nodiscard]] std::optional<QString> moreTitle(bool expanded) const;
};

}  // namespace qlm
