/*
 * Pairs a list of the occasions with a detail pane for the selected one. The selected row and the
 * picks live in OutputTransitions, and both sides read them from there. Selecting an occasion,
 * changing its pick or pressing the preview plays the transition, each time through playSelected,
 * which takes its subject from the model and not from its caller. The model must therefore be
 * updated before playSelected is called.
 */
#include "app/transitions/transitions_tab.h"

#include "app/kit/kit.h"
#include "app/kit/layout/master_detail.h"
#include "app/transitions/transition_picker.h"
#include "models/outputs/output_settings_model.h"

namespace qlm {
using namespace ui;
namespace {

// Used both as the detail's padding and in the preview's height, which has to allow for the same
// inset on both sides.
constexpr int sideInset = 18;
// From this width on, the eight effects stand in one row with their titles whole.
constexpr int widthForOneRow = 630;

// Pairs the selected row with its pick as they are now, so the preview's still view and its
// playback work from the same subject.
TransitionPreviewSubject selectedSubject(const OutputTransitions& transitions) {
  const TransitionRowKey row = transitions.selectedTransitionRow();
  return {row, transitions.pick(row)};
}

void playSelected(OutputSettingsModel& model) {
  // The motion setting is read at each play, so a change to it counts from the next one.
  model.transitionPreview.play(selectedSubject(model.transitions), currentMotion());
}

View occasionRow(OutputSettingsModel& model, TransitionRowKey key) {
  OutputTransitions& transitions = model.transitions;
  // The title and detail line are fixed for the key, but the phrase is read through a closure
  // because the pick behind it can change.
  const auto face = row(
      {.spacing = 8, .padding = {8, 7}},
      column({.spacing = 2}, text(title(key), tokens::textSection, DrawerStyle::primary, Weight::semibold),
             text(detailLine(key), tokens::textBody, DrawerStyle::tertiary)),
      spacer(),
      text([&transitions, key] { return transitions.pick(key).phrase(); }, tokens::textRowTitle,
           DrawerStyle::secondary)
          .rigid()
          .id(identifier(key) + "-value"));
  const auto select = [&model, key] {
    // The selection is stored first, since playSelected looks up the selected row. In the other
    // order the previous occasion would play.
    model.transitions.selectedTransitionRow = key;
    playSelected(model);
  };
  return masterRow(
             face, [&transitions, key] { return transitions.selectedTransitionRow() == key; }, select)
      .id(identifier(key));
}

View helpSection(OutputTransitions& transitions) {
  // The closures below outlive this call. They capture by reference, which works because they
  // refer to the model's own members through references. A plain local value captured this way
  // would dangle.
  Published<bool>& isOpen = transitions.transitionsHelpOpen;
  return column({.spacing = 6, .padding = {8, 14, 8, 0}},
                button(TransitionsHelp::title, [&] { isOpen = !isOpen(); })
                    .look(looks::link)
                    .trailingIcon([&] { return isOpen() ? "caret-open" : "caret-shut"; })
                    .id("transitions-help"),
                text([&] { return transitions.transitionsHelpLines().join('\n'); }, tokens::textBody,
                     DrawerStyle::tertiary)
                    .wrap()
                    .lineSpacing(2)
                    .id("transitions-help-lines")
                    .visible(isOpen));
}

View occasionList(OutputSettingsModel& model) {
  const auto occasion = [&](TransitionRowKey key) { return occasionRow(model, key); };
  return column({.spacing = 3, .padding = {10, 0, 10, 10}, .align = Align::fill},
                masterHeading("While playing"), each(allTransitionMoments, occasion),
                masterHeading("Clearing"), each(allClearingControls, occasion),
                helpSection(model.transitions));
}

View preview(OutputSettingsModel& model, const Published<QSize>& room) {
  TransitionPreviewPlayer& player = model.transitionPreview;
  const auto playHint = icon("media-play", 11)
                            .size(26)
                            .radius(capsule)
                            .fill(tokens::surfaceBadge)
                            .ink(DrawerStyle::primary)
                            .at(Qt::AlignLeft | Qt::AlignBottom)
                            .margin(10);
  // The picture is fitted whole, so black shows wherever its shape differs from the frame's.
  const auto frame = picture(player.picture, Fit::contain)
                         .expand()
                         .radius(tokens::radiusCard)
                         .fill(black())
                         .border(DrawerStyle::divider);
  // The height follows the measured room less both insets: a room 666 wide leaves 630 for the
  // preview. The effect hands the selected subject to the player, which shows it without
  // playSelected being called.
  return pressable(overlay(frame, playHint), [&] { playSelected(model); })
      .id("transitions-preview")
      .label("Play this transition")
      .help("Play this transition")
      .height([&] { return TransitionPreviewLayout::height(room->width() - 2 * sideInset, room->height()); })
      .hugY()
      .effect([&] { player.show(selectedSubject(model.transitions)); })
      .onShown([&](bool isShown) {
        // A preview that is no longer shown stops its player, so it does not run on unseen.
        if (!isShown) player.stop();
      });
}

// The closures keep a reference to room as well as to the models, so the published size must live
// as long as the returned view.
View occasionDetail(OutputSettingsModel& model, SavedTransitionsModel& saved, const Published<QSize>& room) {
  OutputTransitions& transitions = model.transitions;
  const auto& selected = transitions.selectedTransitionRow;
  const auto& notice = model.transitionPreview.notice;
  const auto heading =
      row({.spacing = 8, .align = Align::baseline},
          text([&] { return title(selected()); }, tokens::textDetailTitle, DrawerStyle::primary, Weight::bold)
              .id("transitions-title"),
          text([&] { return detailLine(selected()); }, tokens::textName, DrawerStyle::tertiary));
  // The pick is stored before it is played, because playSelected reads it back from the model. The
  // picker also reports an effect that is chosen already, so pressing its tile plays it again.
  const auto choose = [&](const TransitionPick& pick) {
    transitions.setPick(selected(), pick);
    playSelected(model);
  };
  // A constant expression, which is why the columns closure can use it without capturing it. With
  // eight effects, a room of 630 or more gets eight columns and a narrower one gets four.
  const int effects = allTransitionEffects.size();
  return scrollView(
      column({.spacing = 10, .padding = {sideInset, 14, sideInset, 18}, .align = Align::fill}, heading,
             preview(model, room),
             text([&] { return notice->value_or(""); }, tokens::textBody, DrawerStyle::attention)
                 .id("transitions-preview-notice")
                 .visible([&] { return notice->has_value(); }),
             transitionPickerView(
                 {.pick = [&] { return transitions.pick(selected()); },
                  .identifier = "transitions",
                  .oneRow = true,
                  .choose = choose,
                  .columns = [&room] { return room->width() >= widthForOneRow ? effects : effects / 2; },
                  .saved = &saved})));
}

}  // namespace

View transitionsTabView(OutputSettingsModel& model, SavedTransitionsModel& saved) {
  // The detail is built inside measured, which supplies the size that the preview's height and the
  // number of columns depend on.
  const auto pane =
      measured([&](const Published<QSize>& room) { return occasionDetail(model, saved, room); });
  return masterDetail(occasionList(model), pane, {.share = 0.32, .narrowest = 290, .widest = 400})
      .id("transitions-tab");
}

}  // namespace qlm
