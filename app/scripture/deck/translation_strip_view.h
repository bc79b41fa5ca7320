// The row of translation chips over the scripture deck. Those that do not fit fold into a menu, and
// with one translation there is no strip unless translations can be managed. Main thread only.
#pragma once

#include "app/scripture/deck/scripture_tab_views.h"

namespace qlm {

class ScriptureDeckModel;

// While Tab has put the keyboard on it, the left and right arrows step through the translations.
// With `onManage` the strip shows even for one translation, and its menu ends in "Manage translations…".
ui::View translationStrip(const ScriptureDeckModel& deck, const TranslationPick& pick, ui::Action onManage = {});

}  // namespace qlm
