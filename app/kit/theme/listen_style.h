// The Listen palette: the inks of the Listen panels and of the translations window, which share one
// look. Also their thin progress bar.
#pragma once

#include "app/kit/theme/tokens.h"
#include "app/kit/view/view.h"

namespace qlm::ui {

namespace ListenStyle {

inline constexpr QColor card = rgb(0x262626);
inline constexpr QColor row = rgb(0x2C2C2C);
inline constexpr QColor line = white(0.12);
inline constexpr QColor primary = white();
inline constexpr QColor secondary = white(0.9);
inline constexpr QColor tertiary = white(0.62);
inline constexpr QColor attention = rgb(0xFF9F0A);
inline constexpr QColor attentionText = rgb(0xFFBE57);
inline constexpr QColor listening = rgb(0x30D158);
inline constexpr QColor track = rgb(0x151515);

}  // namespace ListenStyle

// 4 high and as wide as offered: a capsule of track with the fraction, clamped to 0...1, filled.
View listenProgressBar(Value<double> progress);

}  // namespace qlm::ui
