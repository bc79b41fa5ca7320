// The translations window: the translations on this computer and those ready to add, a pack's sheet
// and the scripture credits. Made afresh each time the window opens. Main thread only.
#pragma once

#include <QUrl>

#include "app/kit/view/view.h"

namespace qlm {

class TranslationPacksModel;

ui::View manageTranslationsView(TranslationPacksModel& packs);

// Opens only an https address with a host, with the desktop's handler. Answers whether it did.
bool openPublisherLink(const QUrl& url);

}  // namespace qlm
