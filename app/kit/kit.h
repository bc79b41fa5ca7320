// Everything that a view is built from; README.md beside this file is the guide. The inspectors'
// controls are in inspector/, and the window helpers in window/.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/controls/field.h"
#include "app/kit/controls/format_button.h"
#include "app/kit/controls/graphics.h"
#include "app/kit/controls/segmented.h"
#include "app/kit/controls/switches.h"
#include "app/kit/controls/text.h"
#include "app/kit/layout/dynamic.h"
#include "app/kit/layout/scroll.h"
#include "app/kit/layout/stacks.h"
#include "app/kit/lists/lists.h"
#include "app/kit/popups/file_chooser.h"
#include "app/kit/popups/menu.h"
#include "app/kit/popups/overlays.h"
#include "app/kit/popups/popover.h"
#include "platform/key_chord.h"
#include "platform/strings.h"
#include "platform/wording.h"
