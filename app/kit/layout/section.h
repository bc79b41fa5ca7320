// The dark rounded card that each pane of the console is. Main thread only.
#pragma once

#include "app/kit/layout/stacks.h"

namespace qlm::ui {

// The content fills the card, which expands both ways. Given a height, a band lies behind its top.
ViewOf<Stack> sectionCard(QWidget* content, Value<int> bandHeight = 0,
                          QColor bandFill = tokens::surfaceTitlebar);

// Rings a card in an output channel's colour: `card->add(channelRing(colour))`. An unset colour
// shows no ring. It takes no clicks.
View channelRing(Value<QColor> channel);

}  // namespace qlm::ui
