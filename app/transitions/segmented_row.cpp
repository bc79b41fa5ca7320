/*
 * Lays out one pressable segment per face in a single line. Which one is lit is read from the
 * owner's index, and a press only reports the new index, so the owner has to store it for the
 * light to move.
 */
#include "app/transitions/segmented_row.h"

#include "app/kit/kit.h"

namespace qlm {
using namespace ui;

View segmentedRow(const QString& identifier, const std::vector<SegmentFace>& faces, const Value<int>& selected,
                  const std::function<void(int)>& choose) {
  const auto segment = [&](const SegmentFace& face, int index) {
    // An index that matches no face lights nothing: with three faces, a selected value of 3 leaves
    // all of them dark.
    const auto isOn = [selected, index] { return selected() == index; };
    const auto press = [isOn, choose, index] {
      if (!isOn()) choose(index);
    };
    return pressable(row({.spacing = 6, .justify = Align::center}, face.icon.isEmpty() ? View() : icon(face.icon, 10),
                         text(face.label).font(tokens::textSegment)),
                     press)
        .id(identifier + '-' + face.label.toLower())
        .label(face.label)
        .height(24)
        .radius(tokens::radiusSegmentKnob)
        .selected(isOn)
        .ink(DrawerStyle::secondary)
        .selectedInk(DrawerStyle::primary)
        .selectedFill(DrawerStyle::segmentOn);
  };
  return grid({.spacing = 2, .padding = 2, .columns = static_cast<int>(faces.size())}, each(faces, segment))
      .id(identifier)
      .radius(tokens::radiusControl)
      .fill(DrawerStyle::track);
}

}  // namespace qlm
