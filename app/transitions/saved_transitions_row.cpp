/*
 * Shows the saved transitions as chips, followed by a button that saves the current pick. Pressing
 * a chip reports its pick through the picker, while renaming, exporting, deleting and saving go to
 * the model. Renaming and saving share one popover that asks for a name.
 */
#include "app/kit/kit.h"
#include "app/transitions/picker_parts.h"
#include "models/transitions/saved_transitions_model.h"

namespace qlm {
using namespace ui;
namespace {

using Model = SavedTransitionsModel;

// The form borrows these arguments by reference, so it must be run before this function returns.
// Its submit closure copies what it needs, since it is called later.
void askForName(QWidget* anchor, const QString& identifier, const QString& proposed, const QString& verb,
                const TextHandler& accept) {
  const auto form = [&](const Action& close) {
    const State<QString> name(proposed);
    // Enter in the field and the button both end here. The name is handed over before the popover
    // closes, and whatever the field holds is passed on, empty text included.
    const auto submit = [=] {
      accept(name());
      close();
    };
    return row({.spacing = 6, .padding = 8},
               boundField(name)
                   .selectsAllOnFocus()
                   .onSubmit([submit](const QString&) { submit(); })
                   .id(identifier + "-name")
                   .label("Name")
                   .width(190)
                   .autofocus(),
               button(verb, submit).look(looks::primary).id(identifier + "-name-confirm"));
  };
  openPopover(anchor, form, {.id = identifier + "-name-popover"});
}

// The handlers keep their own copies of the picker and the saved row, but only a reference to the
// model, which must outlive the chip.
View savedChip(const TransitionPicker& picker, Model& model, const SavedTransitionRow& saved) {
  const auto chip = button(saved.name, [picker, saved] { picker.choose(saved.pick); }).look(looks::chip);
  const QString prefix = picker.identifier + "-saved";
  // The chip is made before its menu because the rename popover needs it as its anchor.
  const auto rename = [=, &model] {
    askForName(chip, prefix, saved.name, Model::renameTitle, [&model, saved](const QString& name) { model.rename(saved.id, name); });
  };
  MenuItems menu{{.title = Model::renameTitle, .run = rename, .id = prefix + "-rename"}};
  // Export is offered only if its handler is set when the chip is built. A handler set later does
  // not reach a menu that exists already.
  if (model.exportTransition) {
    menu.push_back({.title = "Export…",
                    .run = [&model, saved] { model.exportTransition(saved.id, saved.name); },
                    .id = prefix + "-export"});
  }
  menu.push_back({.title = Model::deleteTitle,
                  .run = [&model, saved] { model.remove(saved.id); },
                  .id = prefix + "-delete",
                  .ruleAbove = true,
                  .isDestructive = true});
  // The saved id is part of the identifier, so two chips with the same name can still be told
  // apart.
  return chip.id(qformat("{}-{}", prefix, saved.id))
      .help(saved.pick.phrase())
      .selected([picker, saved] { return !picker.noneChosen() && Model::isCurrent(saved, picker.pick()); })
      .contextMenu([menu] { return menu; });
}

View saveAsButton(const TransitionPicker& picker, Model& model) {
  const auto saveAs = button(Model::saveAsTitle).look(looks::link);
  const auto ask = [=, &model] {
    // The pick is read once, at the press. The proposed name and the saved transition both come
    // from it, even if the picker changes while the popover is open.
    const TransitionPick pick = picker.pick();
    askForName(saveAs, picker.identifier + "-save", Model::defaultName(pick), "Save",
               [&model, pick](const QString& name) { model.save(pick, name); });
  };
  return saveAs.onPress(ask).id(picker.identifier + "-save").height(looks::chip.height).rigid();
}

}  // namespace

View savedTransitionsRow(const TransitionPicker& picker, Model& model) {
  const auto chips = forEach(flow({.spacing = 6}), model.saved, &SavedTransitionRow::id,
                             [picker, &model](const SavedTransitionRow& saved) { return savedChip(picker, model, saved); });
  return row({.spacing = 8, .align = Align::start},
             text(Model::savedHeading, tokens::textBody, DrawerStyle::tertiary, Weight::semibold)
                 .height(looks::chip.height)
                 .rigid(),
             chips.expandX(), spacer(), saveAsButton(picker, model));
}

}  // namespace qlm
