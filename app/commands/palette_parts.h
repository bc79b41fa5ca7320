// The parts that the command palette's view is put together from. Main thread only.
#pragma once

#include "app/kit/controls/graphics.h"
#include "models/commands/command_palette_model.h"

namespace qlm {

inline constexpr ui::BadgeStyle paletteKeycap{
    .font = {ui::tokens::textTag, ui::Weight::regular, ui::Design::mono},
    .ink = ui::tokens::libraryText2,
    .fill = ui::tokens::paletteKeycap,
    .padding = {5, 1}};

// Shift wins when both are held.
[[nodiscard]] Palette::Modifier paletteModifier(Qt::KeyboardModifiers held);

// The groups of rows and tiles, and the notice below them.
[[nodiscard]] ui::View paletteResults(CommandPaletteModel& palette);
// What the selected row would do, before anything goes on air.
[[nodiscard]] ui::View palettePreviewColumn(const CommandPaletteModel& palette);
// Takes the place of the results while a stage message is typed.
[[nodiscard]] ui::View stageMessageCard(CommandPaletteModel& palette);

}  // namespace qlm
