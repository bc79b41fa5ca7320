/*
 * Builds one row of the heard strip, either a single passage with its text or a set of candidates
 * to choose between. `isChoiceRow` decides the shape, and with it the fill, the queue button and
 * the look of Show. The suggestion's content is fixed when the row is built, while newest, armed
 * and hovered are bindings that restyle the row in place. Clicks leave through `HeardRowActions`,
 * so the row changes no model itself.
 */
#include "app/listen/heard_row_view.h"

#include "app/kit/kit.h"
#include "app/kit/theme/listen_style.h"
#include "app/listen/listen_blocks.h"
#include "app/listen/listen_dock_style.h"
#include "models/listen/heard_strip_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int rowHeight = 48;
constexpr int queueSide = 30;
constexpr auto rowHelp = "Click to see it in Preview. Double-click, Show or Return takes it live.";

View plainBody(const HeardCandidate& picked, const QString& age) {
  // The age is rigid, so a long caption gives way to it. A passage without text gets no second
  // line.
  return column({.spacing = 1},
                row({.spacing = 4}, text(picked.caption, 13, ListenStyle::primary, Weight::semibold),
                    text("· " + age, 10, ListenStyle::faint).rigid()),
                picked.text.isEmpty() ? View() : text(picked.text, 11, ListenStyle::tertiary));
}

View choiceBody(const HeardSuggestion& suggestion, const Value<bool>& isArmed, const HeardRowActions& actions) {
  std::vector<QWidget*> parts{text(suggestion.age, 10, ListenStyle::attentionText).rigid()};
  // Three candidates give the age, the first, "or", the second, "or", the third: the word goes
  // before each candidate except the first.
  for (int index = 0; index < int(suggestion.candidates.size()); ++index) {
    if (index > 0) parts.push_back(text("or", 11, ListenStyle::tertiary).rigid());
    const bool isPick = index == suggestion.pick;
    // The index is copied into the action, so each button selects its own candidate and not the
    // last value of the loop.
    parts.push_back(button(suggestion.candidates[index].caption, [select = actions.select, index] { select(index); })
                        .look([isArmed, isPick] {
                          // The pick is marked as chosen only once the row is armed. Until then
                          // all candidates look alike, so an uncertain guess does not pass for a
                          // decision.
                          return dockButtonLook(isPick && isArmed() ? DockButtonKind::chosen : DockButtonKind::choice);
                        })
                        .id(QString("heard-row-candidate-%1").arg(index)));
  }
  return row({.spacing = 6}, parts);
}

}  // namespace

// A check with a single candidate has nothing to choose between and is drawn as a plain row.
bool isChoiceRow(const HeardSuggestion& suggestion) { return suggestion.isCheck && suggestion.candidates.size() > 1; }

View heardRowView(const HeardSuggestion& suggestion, Value<bool> isNewest, Value<bool> isArmed,
                  HeardRowActions actions) {
  const bool choice = isChoiceRow(suggestion);
  // `at` throws if the pick is out of range. The cast turns a negative pick into a huge index, so
  // that is caught too.
  const HeardCandidate& picked = suggestion.candidates.at(std::size_t(suggestion.pick));
  // Capturing by copy copies the objects behind `suggestion` and `picked`, not the references, so
  // the row does not depend on the caller's suggestion living on.
  return hoverable([=](const Published<bool>& hovered) {
    const auto fill = [choice, isNewest, isArmed, &hovered] {
      // A choice row keeps its attention tint whatever its state. In a plain row being newest,
      // hovered or armed each give the same fill, and the armed border below tells the last one
      // apart.
      if (choice) return withAlpha(ListenStyle::attention, 0.12);
      return isNewest() || hovered() || isArmed() ? ListenStyle::row : QColor();
    };
    const auto dismiss = listenIconButton("close", "Dismiss", "heard-row-dismiss", actions.dismiss)
                             .visible([isNewest, &hovered] { return hovered() && !isNewest(); });
    // A choice row has no queue button, since it has no one settled passage to add.
    const auto queue = choice ? View()
                              : pressable(icon("add", 13), actions.queue)
                                    .look(dockButtonLook(DockButtonKind::outlined, true))
                                    .size(queueSide)
                                    .help("Add to playlist")
                                    .label("Queue " + picked.caption)
                                    .id("heard-row-queue");
    const auto show = button("Show", actions.take)
                          .look([choice, isNewest] {
                            // Only the newest plain row gets the primary look, so at most one Show
                            // button stands out, and none does while the newest row is a choice.
                            return dockButtonLook(isNewest() && !choice ? DockButtonKind::primary
                                                                        : DockButtonKind::outlined);
                          })
                          .rigid()
                          .help("Take it live. A double-click on the row does the same.")
                          .id("heard-row-show");
    return row({.spacing = 8, .padding = {8, 0, 3, 0}},
               (choice ? choiceBody(suggestion, isArmed, actions) : plainBody(picked, suggestion.age)).expandX(),
               dismiss, queue, show)
        .minHeight(rowHeight)
        .radius(8)
        .fill(fill)
        .border([isArmed] { return isArmed() ? ListenStyle::armed : QColor(); }, 1.5)
        .onClick([actions](const Click& click) {
          if (click.count == 2) {
            actions.take();
          } else {
            // No candidate is named, which selects the row's own pick.
            actions.select(std::nullopt);
          }
        })
        .help(rowHelp)
        .id(QString("heard-row-%1").arg(suggestion.id));
  });
}

}  // namespace qlm
