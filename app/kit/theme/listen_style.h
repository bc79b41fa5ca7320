// The Listen palette: the inks of the Listen panels and of the translations window, which share one
// look. Fixed colours that follow no appearance. Also their thin progress bar.
#pragma once

#include "app/kit/theme/tokens.h"
#include "app/kit/view/view.h"

class QPainter;

namespace qlm::ui {

namespace ListenStyle {

inline constexpr QColor card = rgb(0x262626);
// Hover fills and highlighted rows.
inline constexpr QColor row = rgb(0x2C2C2C);
// Card borders and the stroke of an outlined button.
inline constexpr QColor edge = white(0.14);
inline constexpr QColor line = white(0.12);
inline constexpr QColor primary = white();
inline constexpr QColor secondary = white(0.9);
inline constexpr QColor tertiary = white(0.62);
// Notes under controls.
inline constexpr QColor faint = white(0.49);
// The suggestion that Return would take.
inline constexpr QColor armed = rgb(0xBF5AF2);
inline constexpr QColor listening = rgb(0x30D158);
inline constexpr QColor attention = rgb(0xFF9F0A);
inline constexpr QColor attentionText = rgb(0xFFBE57);
inline constexpr QColor track = rgb(0x151515);
// The fill and the text of the button that puts something on screen.
inline constexpr QColor show = rgb(0x3C7FD9);
inline constexpr QColor onShow = white();
// The input has gone.
inline constexpr QColor lost = rgb(0xFF453A);
inline constexpr QColor lostText = rgb(0xFF857D);

}  // namespace ListenStyle

// 4 high and as wide as offered: a capsule of track with the fraction, clamped to 0...1, filled.
inline constexpr int listenProgressHeight = 4;
View listenProgressBar(Value<double> progress);
// The same bar, for painted rows.
void drawListenProgress(QPainter& painter, const QRect& rect, double progress);

}  // namespace qlm::ui
