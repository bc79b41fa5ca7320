// The application's icons by name ("caret-open", "media-play"). Main thread only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QStringList>

namespace qlm::ui {

inline constexpr qreal defaultIconSize = 12;

[[nodiscard]] QStringList iconNames();

// An icon's size is that of the text it suits; its square box is a little larger.
[[nodiscard]] int iconSide(qreal size);

// A null pixmap for a name that the table lacks.
[[nodiscard]] QPixmap iconPixmap(const QString& name, qreal size, const QColor& ink, qreal pixelRatio);

}  // namespace qlm::ui
