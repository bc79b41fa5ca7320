// The layout picker of a show's text slide: one tile for each layout that suits the slide, Auto first,
// and the pictures of the slide under each. Plain values; any thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

// "Auto", "Text left"…; an unknown kind reads as Auto.
[[nodiscard]] QString layoutName(pb::LayoutKind kind);
// "auto", "text_left"…: a tile's id and what a slide's layout stores.
[[nodiscard]] QString layoutWireName(pb::LayoutKind kind);

struct ShowLayoutChoice {
  QString id;
  pb::LayoutKind kind = pb::LAYOUT_KIND_AUTO;
  QString title;
  // The tile of the layout in force.
  bool isCurrent = false;

  bool operator==(const ShowLayoutChoice&) const = default;
};

// The slide's layout button.
struct ShowLayoutButton {
  QString title;
  // The operator chose the layout in force.
  bool chosen = false;

  bool operator==(const ShowLayoutButton&) const = default;
};

// The pictures of one slide's tiles, by tile id. Slide -1 is no slide.
struct ShowLayoutPreviews {
  int slide = -1;
  std::map<QString, QByteArray> pngs;

  // None for another slide, or a tile without a picture.
  [[nodiscard]] std::optional<QByteArray> png(int slideIndex, const QString& id) const;
  bool operator==(const ShowLayoutPreviews&) const = default;
};

}  // namespace qlm
