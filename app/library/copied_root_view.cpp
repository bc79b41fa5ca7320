/*
 * Shows, from the model's state, either a question with two answers or a confirmation that the
 * folder now has a library id of its own; any other state gives an empty view. The question's
 * buttons call the model, whose state in turn decides which banner is built. Inside the question,
 * bindings read the model again to disable the buttons, show the spinner and show a notice.
 */
#include "app/library/copied_root_view.h"

#include "app/kit/kit.h"
#include "models/library/folder/copied_root_model.h"

namespace qlm {
namespace {

using namespace ui;

constexpr double groundAlpha = 0.12;

View header(const QString& iconName, const QColor& ink, const QString& title) {
  return row({.spacing = 6}, icon(iconName).ink(ink),
             text(title, tokens::textName, tokens::textPrimary, Weight::bold));
}

// A read-only field, so that a path can be copied out of it.
View selectable(Value<QString> content) {
  return textArea(std::move(content)).readOnly(true).bare().font(tokens::textRowTitle).ink(tokens::textSecondary);
}

View pathRow(const QString& caption, const QString& path, const QString& id) {
  // The fixed caption width lines up the two paths: both start 60 + 8 = 68 from the left edge of
  // their rows.
  return row({.spacing = 8, .align = Align::start}, text(caption, tokens::textRowTitle, tokens::textTertiary).width(60),
             selectable(path).id(id));
}

View answers(CopiedRootModel& model) {
  // Both buttons and the spinner share this test, so neither answer can be pressed while one is
  // being resolved. It holds the model by reference and runs again after this function has
  // returned.
  const auto isResolving = [&] { return model.isResolving(); };
  return row({.spacing = 8},
             button(model.adoptButtonTitle(), [&] { model.adopt(); })
                 .enabled(std::not_fn(isResolving))
                 .id("copied-root-adopt"),
             button(CopiedRootModel::mintButtonTitle, [&] { model.mint(); })
                 .enabled(std::not_fn(isResolving))
                 .id("copied-root-mint"),
             spinner().visible(isResolving), spacer());
}

View noticeRow(const CopiedRootModel& model) {
  // The text has a binding of its own, apart from the one that hides the row, so it must cope with
  // an absent notice too.
  return row({.spacing = 6, .align = Align::start}, icon("caution").ink(tokens::accentAmber),
             selectable([&] { return model.notice->value_or(""); }))
      .id("copied-root-notice")
      .visible([&] { return model.notice->has_value(); });
}

// The paths come from the state passed in, while the answers and the notice follow the model, so a
// notice can appear without a new state.
View question(CopiedRootModel& model, const CopiedRoot& root) {
  return column({.spacing = 8, .padding = 10, .align = Align::fill},
                header("copied-root", tokens::accentAmber, "Two folders claim to be this library"),
                column({.spacing = 2, .align = Align::fill}, pathRow("Opened:", root.presented, "copied-root-presented"),
                       pathRow("Recorded:", root.recorded, "copied-root-recorded")),
                answers(model), noticeRow(model))
      .fill(withAlpha(tokens::accentAmber, groundAlpha))
      .id("copied-root-banner");
}

View confirmation(const SeveredRoot& severed) {
  return column({.spacing = 6, .padding = 10, .align = Align::fill},
                header("severed", tokens::accentGreen, "This folder is now a separate library"),
                selectable(qformat("It was given library id {}. Close this window and open {} again to keep working in it.",
                                   severed.library, severed.root)))
      .fill(withAlpha(tokens::accentGreen, groundAlpha))
      .id("copied-root-severed");
}

}  // namespace

View copiedRootView(CopiedRootModel& model) {
  return switchOn(model.state, [&](const CopiedRootState& state) -> View {
    if (const auto* copied = std::get_if<CopiedRoot>(&state)) return question(model, *copied);
    if (const auto* severed = std::get_if<SeveredRoot>(&state)) return confirmation(*severed);
    return {};
  });
}

}  // namespace qlm
