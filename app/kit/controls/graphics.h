// Views that only show something: icons, pictures, drawings, badges. Main thread only.
#pragma once

#include "app/kit/controls/text.h"

namespace qlm::ui {

using Drawing = std::function<void(QPainter& painter, const QRect& rect)>;

// Paints with the functions of paint.h, and again whenever something that it read has changed. It
// has no size of its own.
View canvas(Drawing draw);

// Centred in its frame, in the inherited ink.
View icon(Value<QString> name, qreal size = defaultIconSize);

// Follows the view's radius, with the fill beneath and the border over it. Size it, or give it an
// aspect. A null image shows the fill alone.
View picture(Value<QImage> image, Fit fit = Fit::cover);

View dot(Value<QColor> colour, int diameter = 8);
// Flags a song whose CCLI number is missing.
View songCautionDot();

struct BadgeStyle {
  Font font{tokens::textTag, Weight::semibold};
  QColor ink = tokens::textBadge;
  QColor fill = tokens::surfaceBadgeNeutral;
  QColor border;
  qreal radius = tokens::radiusBadge;
  Insets padding{5, 2};
};

// A short word on a small rounded ground.
Text badge(Value<QString> word, const BadgeStyle& style = {});
// The same for painted rows.
[[nodiscard]] QSize badgeSize(const QString& word, const BadgeStyle& style = {});
void drawBadge(QPainter& painter, const QRect& rect, const QString& word, const BadgeStyle& style = {});

inline constexpr BadgeStyle keycapStyle{.font = {tokens::textSectionName, Weight::medium},
                                        .ink = tokens::textTertiary,
                                        .fill = tokens::surfaceKeycap};
// A key or a chord: `keycap(chordCaption(chord))`.
Text keycap(Value<QString> caption);

// A thin bar, filled to the fraction in the view's ink. It expands sideways.
View progressBar(Value<double> fraction);
// Turns while work of unknown length goes on.
View spinner(int diameter = 14);

// What stands where a picture would for an audio item; the duration may be empty.
View audioPlaceholder(Value<QString> duration);
void drawAudioPlaceholder(QPainter& painter, const QRect& rect, const QString& duration, qreal radius = 0);

}  // namespace qlm::ui
