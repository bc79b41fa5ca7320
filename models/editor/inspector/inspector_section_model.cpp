/*
 * Builds the optional groups of text effects with their defaults, and lets a section add or remove
 * its group through the sink. Both actions only ask: isPresent changes when show is called, not
 * when the sink answers true.
 */
#include "models/editor/inspector/inspector_section_model.h"

#include "models/show/colour_text.h"

namespace qlm {
namespace DesignGroups {

pb::TextEffects::Shadow defaultShadow() {
  pb::TextEffects::Shadow shadow;
  // 4 lines of 1080 are stored as about 0.0037 of the height.
  shadow.set_offset_y(4 / canvasLines);
  shadow.set_blur_radius(15 / canvasLines);
  *shadow.mutable_color() = makeRgba(0, 0, 0, 0.65F);
  return shadow;
}

pb::TextEffects::Outline defaultOutline() {
  pb::TextEffects::Outline outline;
  outline.set_width(3 / canvasLines);
  *outline.mutable_color() = makeRgba(0, 0, 0);
  return outline;
}

// The last two digits are the alpha: CC is 204 of 255, or 0.8.
pb::Rgba defaultBox() { return rgbaFromHex("#111114CC").value(); }

DesignGroup boxBehind() { return {"Box behind", "style.effects.background", defaultBox()}; }

DesignGroup outline() { return {"Outline", "style.effects.outline", defaultOutline()}; }

DesignGroup shadow() { return {"Shadow", "style.effects.shadow", defaultShadow()}; }

}  // namespace DesignGroups

// isPresent is computed from the member group, which must stay declared before it.
InspectorSectionViewModel::InspectorSectionViewModel(QString title, std::optional<DesignGroup> group,
                                                     DesignSink& sink)
    : title(std::move(title)), group(std::move(group)), isPresent(!isOptional()), sink_(sink) {}

QString InspectorSectionViewModel::actionName() const {
  return group ? (isPresent() ? "Remove " : "Add ") + group->name.toLower() : QString();
}

void InspectorSectionViewModel::show(bool present) {
  if (isOptional()) isPresent = present;
}

bool InspectorSectionViewModel::add() {
  // showsAction comes first because it proves that there is a group to dereference.
  return showsAction() && !isPresent() && sink_.add(group->path, group->defaults);
}

bool InspectorSectionViewModel::remove() { return showsAction() && isPresent() && sink_.clear(group->path); }

}  // namespace qlm
