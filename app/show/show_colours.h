// The show editor's own colours. Its views are drawn in these literal values rather than in the
// window's design tokens, so that the stage, the panels and the words look alike. Any thread.
#pragma once

#include "app/kit/theme/tokens.h"

namespace qlm::show_colours {

using ui::rgb;
using ui::white;

// Quiet grounds and hover fills.
inline constexpr QColor quiet = white(0.05);
// Hairlines and resting edges.
inline constexpr QColor hairline = white(0.12);
inline constexpr QColor restingEdge = white(0.14);
inline constexpr QColor liftedEdge = white(0.25);
inline constexpr QColor secondaryText = white(0.49);
inline constexpr QColor dimmedText = white(0.62);
inline constexpr QColor primaryText = white(0.9);

inline constexpr QColor selectedFill = rgb(0x353535);
inline constexpr QColor track = rgb(0x151515);
// Selection frames, the "set here" dot, focus bar and drop lines.
inline constexpr QColor accent = rgb(0x3C7FD9);
// The "on" ink of toggles, and action rows.
inline constexpr QColor onInk = rgb(0x6AA6EC);

// The editor's regions.
inline constexpr QColor overlayGround = rgb(0x121212);
inline constexpr QColor headerGround = rgb(0x232323);
inline constexpr QColor sidePanelGround = rgb(0x1A1A1A);
inline constexpr QColor stageGround = rgb(0x0A0A0A);
inline constexpr QColor audioMarkGround = rgb(0x1A1A1A, 0.96);
inline constexpr QColor audioBars = rgb(0x30D158);

}  // namespace qlm::show_colours
