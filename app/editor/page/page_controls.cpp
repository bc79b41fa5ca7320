/*
 * Draws a property's value as a button that opens a popover of choices, along with the labels,
 * keycaps and closing hint that go round it. The button's face follows its values as they change,
 * whereas the list is built from the choices as they stand when it opens. A pick passes through a
 * wrapper that closes the popover before it calls the page's own function.
 */
#include "app/editor/page/page_controls.h"

#include "app/kit/kit.h"

namespace qlm {

using namespace ui;

namespace {

constexpr qreal valueSize = 13;

// The check always takes its 14 units and is merely made transparent, so the titles line up
// whether or not a row is current.
View choiceRow(const PageChoice& choice, Action pick) {
  return pressable(row({.spacing = 6}, icon("check", 12).width(14).opacity(choice.isCurrent ? 1 : 0),
                       text(choice.title).font(valueSize), spacer()),
                   std::move(pick))
      .padding({8, 0})
      .height(28)
      .radius(tokens::radiusBadge)
      .ink(tokens::textSecondary)
      .hoverFill(white(0.05))
      .selected(choice.isCurrent)
      .id("page-choice-" + choice.id);
}

QWidget* choicesOf(const PageSelectOptions& options, const Action& close) {
  auto trailing = options.trailing;
  if (trailing) {
    // The capture copies the old `run` before the assignment replaces it, so the wrapper calls the
    // page's command and not itself.
    trailing->run = [close, run = trailing->run] {
      close();
      run();
    };
  }
  const auto pick = [close, pick = options.pick](const QString& id) {
    close();
    pick(id);
  };
  return scrollView(pageChoiceList(options.choices(), pick, trailing)).fitsContent();
}

}  // namespace

Button pageSelectValue(PageSelectOptions options) {
  const Value<QString> value = options.value;
  const Value<QString> detail = options.detail;
  // Emptiness is tested first, so `dimmed` makes no difference to a value that is empty.
  const auto ink = [value, dimmed = options.dimmed] {
    if (value().isEmpty()) return tokens::textChordFaint;
    return dimmed() ? tokens::textPlaceholder : tokens::textSecondary;
  };
  // "Empty" is only painted on the face; the button's own `value` below is still the empty string.
  const auto face =
      row({.spacing = 4}, pagePushText([value] { return value().isEmpty() ? "Empty" : value(); }, ink, valueSize),
          text(detail, valueSize, tokens::textPlaceholder).rigid().visible([detail] { return !detail().isEmpty(); }));
  return pressable(face)
      .padding({6, 0})
      .minHeight(30)
      .radius(tokens::radiusBadge)
      .hoverFill(white(0.05))
      .pressFill(white(0.08))
      .value(value)
      .id(options.identifier)
      .popover([options](const Action& close) { return choicesOf(options, close); });
}

View pageChoiceList(const PageChoices& choices, const PagePick& pick,
                    const std::optional<PageChoiceAction>& trailing) {
  const auto list = column({.padding = 5, .align = Align::fill}, each(choices, [&](const PageChoice& choice) {
                             return choiceRow(choice, [pick, id = choice.id] { pick(id); });
                           }));
  if (trailing) {
    list->add(divider(tokens::borderIdle).margin({0, 4}));
    // `PageChoice` takes its id before its title, the reverse of `PageChoiceAction`. `isCurrent`
    // stays false, so a command never shows a check.
    list->add(choiceRow({trailing->identifier, trailing->title}, trailing->run));
  }
  return list.minWidth(200).hugX();
}

View pagePushText(Value<QString> content, Value<QColor> ink, qreal size) {
  // Only the content is switched on. The ink is handed on as a value, so a change of colour alone
  // does not push the text.
  return switchOn(content, [ink, size](const QString& shown) { return text(shown, size, ink); })
      .transition(MotionTransition::rise);
}

View pageBlockLabel(Value<QString> content) {
  return text(std::move(content), 12, tokens::textPlaceholder, Weight::semibold)
      .tracking(0.24)
      .height(24)
      .margin({0, 0, 0, 10});
}

View pageKeycap(const QString& key) {
  return badge(key, {.font = {11, Weight::regular, Design::mono},
                     .ink = tokens::textPlaceholder,
                     .fill = transparent,
                     .border = tokens::borderSubtle,
                     .padding = {4, 0}});
}

View pageEndHint(const std::vector<PageHintPart>& parts) {
  QStringList spoken;
  // Laying out a part also adds its words to `spoken`, so the parts must be built before the label
  // is joined below. Keys "A" and "B" with the text "go" are spoken as "A B go"; a comma divides
  // one part from the next.
  const auto hintPart = [&spoken](const PageHintPart& part, int index) {
    spoken += joinNonEmpty({part.keys.join(u' '), part.text}, " ");
    return row({.spacing = 4}, index > 0 ? text("·").padding({4, 0}) : View(), each(part.keys, pageKeycap),
               text(part.text))
        .decorative();
  };
  const auto hint = flow({.spacing = 4}, each(parts, hintPart));
  return hint.ink(tokens::textChordFaint).padding({0, 14, 0, 0}).role(QAccessible::StaticText).label(spoken.join(", "));
}

}  // namespace qlm
