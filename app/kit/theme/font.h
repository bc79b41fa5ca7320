// The interface's type: Inter, with a monospaced and a serif design. Main thread only.
#pragma once

#include <QFont>
#include <QString>

namespace qlm::ui {

enum class Weight { regular = 400, medium = 500, semibold = 600, bold = 700 };

enum class Design {
  sans,
  tabular,  // Sans with digits of one width, for readings that tick. Single lines only.
  mono,
  serif,
};

struct Font {
  qreal size = 13;  // In logical pixels.
  Weight weight = Weight::regular;
  Design design = Design::sans;
  bool italic = false;
  qreal tracking = 0;  // Extra space after each letter.

  auto operator<=>(const Font&) const = default;
};

[[nodiscard]] const QFont& toQFont(const Font& font);
[[nodiscard]] int lineHeight(const Font& font);
[[nodiscard]] int textWidth(const QString& text, const Font& font);

}  // namespace qlm::ui
