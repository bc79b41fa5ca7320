// The rows of the translations window, painted by one list for each of its two sections: the code,
// the name and its notes, the size and the action column, the removal question laid over a row, the
// tint of a translation just added, and the hover. Main thread only.
#pragma once

#include <QString>
#include <vector>

#include "app/kit/view/view.h"
#include "models/scripture/packs/translation_packs_values.h"
#include "platform/published.h"

namespace qlm {

class TranslationPacksModel;

// `prefix` and the code make each row's identifier. Rows of an animated list glide to their new
// places and fade in when they arrive.
ui::View translationRows(TranslationPacksModel& packs, const Published<std::vector<TranslationRow>>& rows,
                         const QString& prefix, bool animated);

// The height of a row at the list's width: one line, or more for the notes under its name and a
// wrapped detail.
[[nodiscard]] int translationRowHeight(const TranslationRow& row, int width);

}  // namespace qlm
