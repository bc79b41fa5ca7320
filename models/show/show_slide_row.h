// One slide of a show, as the lists that pick a slide name it. A plain value; any thread.
#pragma once

#include <QString>
#include <QStringList>

namespace qlm {

struct ShowSlideRow {
  int index = 0;
  QString label;
  QString text;

  [[nodiscard]] QStringList lines() const { return text.split('\n', Qt::SkipEmptyParts); }
  [[nodiscard]] QString labelOrNumber() const {
    return label.isEmpty() ? QString("Slide %1").arg(index + 1) : label;
  }
  [[nodiscard]] QString title() const { return lines().value(0, labelOrNumber()); }

  bool operator==(const ShowSlideRow&) const = default;
};

}  // namespace qlm
