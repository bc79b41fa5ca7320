/*
 * Puts the picker together from the saved row, the grid of effect tiles and the speed and
 * direction segments. Each part reads the owner's pick through a closure and, when pressed,
 * changes a copy of it and passes that to choose. The picker stores nothing itself, so a choice
 * shows only once the owner's pick returns it.
 */
#include "app/transitions/transition_picker.h"

#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/transitions/picker_parts.h"
#include "app/transitions/segmented_row.h"

namespace qlm {
using namespace ui;
namespace {

constexpr int tileSpacing = 6;
constexpr int widestSegments = 320;

TransitionPick withEffect(TransitionPick pick, TransitionEffect effect) {
  // A cut has no speed to pass on, and reads back as the quickest.
  if (!hasSpeed(pick.effect)) pick.speed = TransitionPick::builtIn.speed;
  // The old effect has to be tested before it is overwritten here. The direction is carried along
  // even if the new effect has none.
  pick.effect = effect;
  return pick;
}

View effectGrid(const TransitionPicker& picker) {
  // The pick is read again at each press, so a tile keeps the speed and direction of that moment.
  // Spaces in a title become hyphens: a title "A B" gives "-effect-a-b".
  const auto tile = [&](TransitionEffect effect) {
    return effectTile(effect, picker.pick, [picker, effect] { return !picker.noneChosen() && picker.pick().effect == effect; })
        .onPress([picker, effect] { picker.choose(withEffect(picker.pick(), effect)); })
        .id(picker.identifier + "-effect-" + title(effect).toLower().replace(' ', '-'));
  };
  return grid(each(allTransitionEffects, tile)).set(picker.columns, [](Stack& tiles, int columns) {
    // The options are set as a whole, so the spacing must be given again along with the columns.
    tiles.stack().setOptions({.spacing = tileSpacing, .columns = columns});
  });
}

// Speeds have no icon. This overload exists so that fieldSegments can treat both kinds of choice
// alike.
QString iconOf(TransitionSpeedChoice) { return {}; }
QString iconOf(TransitionDirectionChoice direction) { return "arrow-" + title(direction).toLower(); }

// Segments for one field of the pick.
template <class Choice, std::size_t count>
View fieldSegments(const TransitionPicker& picker, const char* suffix, const std::array<Choice, count>& choices,
                   Choice TransitionPick::* field) {
  std::vector<SegmentFace> faces;
  for (const Choice choice : choices) faces.push_back({title(choice), iconOf(choice)});
  // The segment's index is the choice's position in the array: the second choice gives 1. A value
  // that is not in the array gives the array's size, which lights no segment.
  const auto selected = [=] { return static_cast<int>(std::ranges::find(choices, picker.pick().*field) - choices.begin()); };
  return segmentedRow(picker.identifier + suffix, faces, selected, [=](int index) {
    // Only the one field is replaced in a fresh copy of the pick, so the others keep their current
    // values.
    TransitionPick pick = picker.pick();
    pick.*field = choices.at(index);
    picker.choose(pick);
  });
}

// The speed condition governs the whole block, so an effect without speed shows no direction
// either. With a speed, the direction line still has its own condition.
View speedAndDirection(const TransitionPicker& picker) {
  const View speed = fieldSegments(picker, "-speed", allTransitionSpeeds, &TransitionPick::speed);
  const View direction = fieldSegments(picker, "-direction", allTransitionDirections, &TransitionPick::direction);
  const auto showsSpeed = [pick = picker.pick] { return hasSpeed(pick().effect); };
  const auto showsDirection = [pick = picker.pick] { return hasDirection(pick().effect); };
  if (!picker.oneRow) {
    return column({.spacing = tileSpacing, .align = Align::fill}, speed, direction.visible(showsDirection)).visible(showsSpeed);
  }
  const auto line = [](const char* label, View segments) { return settingLine(label, segments.expandX().maxWidth(widestSegments)); };
  return settingLines(line("Speed", speed),
                      column({.align = Align::fill}, divider(DrawerStyle::divider), line("Direction", direction))
                          .visible(showsDirection))
      .visible(showsSpeed);
}

}  // namespace

View transitionPickerView(const TransitionPicker& picker) {
  return column({.spacing = 10, .align = Align::fill}, picker.saved ? savedTransitionsRow(picker, *picker.saved) : View(),
                effectGrid(picker), speedAndDirection(picker))
      .id(picker.identifier + "-picker");
}

}  // namespace qlm
