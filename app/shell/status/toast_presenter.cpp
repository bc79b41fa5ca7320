/*
 * Shows the model's current toast as a floating layer, and nothing while there is none. The model
 * decides when a toast comes and goes: this code reads current and isLeaving() and calls undo(),
 * so the model must outlive the view.
 */
#include "app/shell/status/toast_presenter.h"

#include "app/kit/controls/button.h"
#include "app/kit/layout/dynamic.h"
#include "models/chrome/toast_model.h"

namespace qlm {
namespace {

using namespace ui;

// The toast floats this far below the top of the regions, centred, and keeps this far from their sides.
constexpr int toastTop = 8;
constexpr int toastSideInset = 24;

// The joining spaces belong to the optional parts, so a missing one leaves no stray gap. Lead
// "Moved", name "Hymn" and action "to the trash" give "Moved Hymn to the trash"; a name alone
// stays bare.
TextRuns wordsOf(const Toast& toast) {
  TextRuns runs{{.text = toast.name, .ink = tokens::textPrimary, .weight = Weight::semibold}};
  if (!toast.lead.isEmpty()) runs.insert(runs.begin(), {.text = toast.lead + ' '});
  if (!toast.action.isEmpty()) runs.push_back({.text = ' ' + toast.action});
  return runs;
}

View toastView(ToastModel& model, const Toast& toast) {
  const auto undo = [&] {
    return button(toast.actionTitle, [&model] { model.undo(); })
        .look(looks::link)
        .font(tokens::textToast, Weight::semibold)
        .id("toast-undo")
        .rigid();
  };
  // The fade runs while isLeaving() is true, so the toast has to remain the current one until it
  // ends; clearing it sooner would cut the fade short.
  const auto sight = animated([&model] { return model.isLeaving() ? 0.0 : 1.0; }, MotionToken::toastOut);
  return row({.spacing = 14, .padding = {14, 0}},
             richText(wordsOf(toast)).font(tokens::textToast).ink(tokens::pageText2).id("toast-text"),
             toast.hasUndo ? undo() : View())
      .id("toast")
      .role(QAccessible::Notification)
      .height(34)
      .margin({toastSideInset, toastTop, toastSideInset, 0})
      .at(Qt::AlignTop | Qt::AlignHCenter)
      .radius(tokens::radiusToast)
      .fill(tokens::toastFill)
      .border(tokens::toastEdge)
      .opacity(sight)
      .entrance(MotionToken::popIn, MotionTransition::drop);
}

}  // namespace

View toastPresenter(ToastModel& model) {
  return switchOn(model.current,
                  [&model](const std::optional<Toast>& toast) {
                    return toast ? toastView(model, *toast) : nullptr;
                  })
      .floating()
      .at(Qt::AlignTop | Qt::AlignHCenter);
}

}  // namespace qlm
