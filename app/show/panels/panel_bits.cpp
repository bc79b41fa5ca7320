// Small pieces that several of the side panel's parts share.
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;

// Text that does not read as a colour is painted as a default Rgba. The ring is laid over the
// swatch and only changes opacity, so ringing does not alter the size.
View showSwatchFace(const QString& hex, int size, Value<bool> ringed) {
  const pb::Rgba colour = ShowEditorModel::rgba(hex).value_or(pb::Rgba());
  const QColor painted = paintedColour(colour);
  return overlay(swatch(painted, size),
                 box().size(size).radius(3).border(tokens::accentBlue, 2).opacity([ringed] { return ringed() ? 1.0 : 0.0; }))
      .size(size);
}

// The tip doubles as the label; a caller can replace that afterwards, as the element panel's
// remove button does.
Button showPanelIconButton(const QString& name, const QString& tip, Action action) {
  return pressable(icon(name), std::move(action)).ink(tokens::textTertiary).help(tip).label(tip);
}

}  // namespace qlm
