// The column of every theme, by kind, from which a theme is opened, made, renamed, copied, gathered
// for export or deleted. The model must outlive it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "app/kit/view/view.h"

namespace qlm {

class ThemesListModel;

inline constexpr int themesListWidth = 232;

// `live` names the themes that an output takes at its next take.
ui::View themesListView(ThemesListModel& list, std::function<std::set<std::uint64_t>()> live);

}  // namespace qlm
