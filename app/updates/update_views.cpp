/*
 * Draws the state of the updates model as a sheet, a chip and a settings pane, and sends presses
 * back to it. The sheet is derived as one value and handed down through the helpers, which build
 * its widgets from that value. The chip and the pane instead give their widgets small functions
 * that derive the value again at each call, so a text and its visibility follow the model
 * separately. All these functions and press handlers hold the model by reference, so it must
 * outlive every view made here.
 */
#include "app/updates/update_views.h"

#include "app/kit/kit.h"
#include "app/settings/settings_rows.h"
#include "models/updates/updates_model.h"
#include "models/updates/updates_text.h"

namespace qlm {
namespace {

using namespace ui;
using Step = UpdateSheet::Step;

// Colours text and the badge of a failure; failedMark is the stronger red that fills the disc
// behind a white icon.
constexpr QColor failedInk = rgb(0xFF857D);
constexpr QColor failedMark = rgb(0xFF453A);
constexpr QColor betaInk = rgb(0xBF5AF2);
constexpr QColor regularInk = rgb(0x6AA6EC);
// Serves both the blocker's text in the sheet and the chip's waiting tone, so a change here shows
// in both.
constexpr QColor blockerInk = rgb(0xFFBE57);
constexpr QColor blockerFill = rgb(0xFF9F0A, 0.18);

// Empty when there is no sheet to draw, which callers must check before reading it.
std::optional<UpdateSheet> sheetOf(const UpdatesModel& updates) {
  return UpdateSheet::of(updates.status(), updates.installFailure(), updates.onAir(), updates.liveOutputs());
}

// Failure is tested before beta, so a failed beta update takes the failure tint. An icon that is
// neither download nor ready falls through to the failure picture. The radius of 22 is half the
// side of 44, which makes the ground a circle.
View badge(const UpdateSheet& sheet) {
  const QColor tint = sheet.icon == UpdateSheet::Icon::failed ? failedInk
                      : sheet.isBeta                          ? betaInk
                                                              : regularInk;
  const QString name = sheet.icon == UpdateSheet::Icon::download ? "update-download"
                       : sheet.icon == UpdateSheet::Icon::ready  ? "check"
                                                                 : "update-failed";
  // A copy, so that only the ground is thinned to 14 % and the icon keeps the full tint.
  QColor ground = tint;
  ground.setAlphaF(0.14f);
  return centered(icon(name, 20).ink(tint)).size(44, 44).fill(ground).radius(22).margin({0, 0, 0, 7});
}

// Every step is drawn in a box of 18 by 18, whatever is inside it, so the step names beside the
// marks line up. The spacer at the end is reached only by a value outside the four cases.
View mark(Step step) {
  switch (step) {
    case Step::active: return centered(spinner(12)).size(18, 18);
    case Step::upcoming: {
      // Fades a copy, so the shared drawer colour keeps its own alpha.
      QColor faint = DrawerStyle::tertiary;
      faint.setAlphaF(0.55f);
      return centered(dot(faint, 6)).size(18, 18);
    }
    case Step::failed:
      return centered(icon("update-failed", 10).ink(white(1))).size(18, 18).fill(failedMark).radius(9);
    case Step::complete:
      return centered(icon("check", 10).ink(white(1))).size(18, 18).fill(DrawerStyle::accent).radius(9);
  }
  return spacer();
}

View steps(const UpdateSheet& sheet) {
  std::vector<QWidget*> rows;
  // Stops at the shorter of the two lists, since the index reads both: with five steps and four
  // names, four rows would be drawn.
  for (std::size_t i = 0; i < sheet.steps.size() && i < std::size(UpdatesText::stepNames); ++i) {
    const Step step = sheet.steps[i];
    const QColor ink = step == Step::upcoming ? DrawerStyle::tertiary
                       : step == Step::failed ? failedInk
                                              : DrawerStyle::primary;
    // Each piece is made only for the row that shows it: a widget left out of every row is never freed.
    std::vector<QWidget*> pieces{mark(step), text(UpdatesText::stepNames[i], 13, ink), spacer()};
    // The download details belong to the first step alone. They come after the spacer, which
    // pushes them to the far end of the row.
    if (i == 0 && sheet.downloadMeta) {
      pieces.push_back(text(*sheet.downloadMeta, 13, DrawerStyle::tertiary).id("update-sheet-meta"));
    }
    rows.push_back(row({.spacing = 10, .padding = {0, 5}}, pieces)
                       .label(UpdatesText::stepNames[i])
                       .id(qformat("update-sheet-step-{}", i)));
  }
  return column({.spacing = 0, .align = Align::fill}, rows).id("update-sheet-steps");
}

// One row for each line, with the bullet as a text of its own, so that a wrapped line continues
// beside the bullet and not beneath it.
View notes(const UpdateSheet& sheet) {
  std::vector<QWidget*> rows;
  for (const QString& line : sheet.notes) {
    rows.push_back(row({.spacing = 8}, text("•", 13, DrawerStyle::secondary),
                       text(line, 13, DrawerStyle::secondary).wrap().expandX()));
  }
  return column({.spacing = 6, .align = Align::fill}, rows).expandX().id("update-sheet-notes");
}

View sheetButton(UpdatesModel& updates, const UpdateSheet& sheet, UpdateSheetAction action, bool primary) {
  // Settled while the button is being built and captured by value below, because the sheet is a
  // local of the rebuild and is gone by the time the button asks.
  const bool listedOff = std::ranges::find(sheet.disabled, action) != sheet.disabled.end();
  Button pressed =
      button(UpdatesText::title(action), [&updates, action] { updates.perform(action); })
          .id("update-sheet-" + UpdatesText::caseName(action))
          .enabled([&updates, listedOff, action] {
            // Two conditions of different age: the listing is fixed for the life of this button,
            // while the installing state is asked of the model at each call, so a restart cannot
            // be pressed again during an installation even if the sheet has not been rebuilt.
            return !listedOff && !(action == UpdateSheetAction::restartAndInstall && updates.isInstalling());
          });
  if (primary) return std::move(pressed).look(looks::primary).defaultAction();
  return pressed;
}

View content(UpdatesModel& updates, const UpdateSheet& sheet) {
  // The leading spacer takes the free width and so pushes the buttons to the end of the row.
  std::vector<QWidget*> buttons{spacer()};
  for (std::size_t i = 0; i < sheet.actions.size(); ++i) {
    // The last action is the primary one, which also makes it the default: of two actions, the one
    // at index 1 qualifies, as 1 + 1 equals 2. A single action is therefore primary too.
    buttons.push_back(sheetButton(updates, sheet, sheet.actions[i], i + 1 == sheet.actions.size()));
  }
  // Steps take the place of the notes as soon as there is at least one; the two are not shown
  // together.
  View body = sheet.steps.empty() ? notes(sheet) : steps(sheet);
  // Without a blocker an empty gap stands in, so the column below has the same number of children
  // either way.
  View blocked = sheet.blocker ? View(box(text(*sheet.blocker, 12, blockerInk).wrap().expandX())
                                          .padding({10, 8})
                                          .fill(blockerFill)
                                          .radius(8)
                                          .margin({0, 14, 0, 0})
                                          .id("update-sheet-blocker"))
                               : View(gap(0));
  return column(
      {.spacing = 0, .align = Align::fill},
      column(
          {.spacing = 3, .align = Align::center}, badge(sheet),
          text(sheet.heading, 15, DrawerStyle::primary, Weight::semibold).wrap().id("update-sheet-heading"),
          text(sheet.subtitle, 13, DrawerStyle::tertiary).wrap().id("update-sheet-subtitle")),
      box(gap(0)).height(1).fill(DrawerStyle::divider).margin({0, 16, 0, 12}), std::move(body),
      std::move(blocked), row({.spacing = 8}, buttons).margin({0, 16, 0, 0}));
}

}  // namespace

// The whole sheet is made again at each rebuild. The padding and the identifier sit outside the
// rebuilt part and so stay in place, even while there is no sheet.
View updateSheetView(UpdatesModel& updates) {
  return rebuild([&updates]() -> View {
           const auto sheet = sheetOf(updates);
           if (!sheet) return gap(0);
           return content(updates, *sheet);
         })
      .padding({22, 22, 22, 18})
      .id("update-sheet");
}

View updateChipView(UpdatesModel& updates) {
  // Captures only the reference to the model, so the functions below can each keep a copy after
  // this one has returned.
  const auto chip = [&updates] {
    return UpdateChip::of(updates.status(), updates.installFailure(), updates.onAir());
  };
  const auto ink = [chip] {
    const auto now = chip();
    // Only a fallback, as the chip is hidden while there is no value.
    if (!now) return DrawerStyle::tertiary;
    return now->tone == UpdateChip::Tone::act    ? DrawerStyle::accent
           : now->tone == UpdateChip::Tone::wait ? blockerInk
                                                 : DrawerStyle::secondary;
  };
  return pressable(row({.spacing = 8, .padding = {8, 0}},
                       text([chip] { return chip() ? chip()->text : QString(); }, tokens::textBody, ink),
                       when([chip] { return chip() && chip()->progress; },
                            [chip] {
                              // The bar asks again after the condition above has passed, so a
                              // progress or a chip that has vanished in between reads as 0.
                              return View(
                                  progressBar([chip] { return chip() ? chip()->progress.value_or(0) : 0.0; })
                                      .width(80)
                                      .id("status-update-progress"));
                            })),
                   [&updates] { updates.openSheet(); })
      .visible([chip] { return chip().has_value(); })
      .label([chip] { return chip() ? chip()->text : QString(); })
      .id("status-update-chip");
}

// Gives the drawer functions, not widgets: each call of blocks builds the rows anew.
SettingsPaneContent updatesPane(UpdatesModel& updates) {
  const auto pane = [&updates] {
    return UpdatesPane::of(updates.status(), updates.lastChecked(), updates.installFailure());
  };
  const auto blocks = [&updates, pane]() -> std::vector<QWidget*> {
    const auto statusRow = row(
        {.spacing = 12, .padding = {14, 10}},
        column({.spacing = 3},
               text([pane] { return pane().big; }, tokens::textRowTitle, DrawerStyle::primary)
                   .id("updates-status"),
               text([pane] { return pane().small; }, tokens::textBody,
                    [pane] { return pane().smallIsWarning ? DrawerStyle::attention : DrawerStyle::tertiary; })
                   .wrap()
                   .id("updates-fix"))
            .expandX(),
        button([pane] { return pane().button ? UpdatesText::title(*pane().button) : QString(); },
               [&updates, pane] {
                 // Acts on the button as derived at the moment of the press, which may differ from
                 // the title last drawn. It is read once, so that the check for none and the three
                 // comparisons agree.
                 const auto pressed = pane().button;
                 if (!pressed) return;
                 if (*pressed == UpdatesPane::Button::checkNow) updates.checkNow();
                 if (*pressed == UpdatesPane::Button::updateNow) updates.updateNow();
                 if (*pressed == UpdatesPane::Button::details) updates.openSheet();
               })
            .id("updates-button")
            .visible([pane] { return pane().button.has_value(); })
            .enabled([pane] { return pane().buttonEnabled; }));
    // The switch stands at on while the confirmation is pending, before the status itself says
    // early access, so that it does not spring back under the question. The beta note derives its
    // text and its visibility from the same call, and is hidden when the current version has none.
    const auto earlyRow = row(
        {.spacing = 12, .padding = {14, 10}},
        column({.spacing = 3},
               text(UpdatesText::earlyAccessTitle, tokens::textRowTitle, DrawerStyle::primary),
               text(UpdatesText::earlyAccessLine, tokens::textBody, DrawerStyle::tertiary).wrap(),
               text(
                   [&updates] {
                     return UpdatesText::betaNote(QString::fromStdString(updates.status().current_version()))
                         .value_or(QString());
                   },
                   tokens::textBody, DrawerStyle::tertiary)
                   .wrap()
                   .id("updates-beta-note")
                   .visible([&updates] {
                     return UpdatesText::betaNote(QString::fromStdString(updates.status().current_version()))
                         .has_value();
                   }))
            .expandX(),
        toggle([&updates] { return updates.status().early_access() || updates.isConfirmingEarlyAccess(); },
               [&updates](bool on) { updates.setEarlyAccess(on); })
            .id("updates-early-access")
            .label(UpdatesText::earlyAccessTitle)
            .enabled([&updates] { return !updates.isOff(); }));
    // The question is in the card only while a confirmation is pending, directly below the switch
    // that raised it.
    const auto confirm =
        when([&updates] { return updates.isConfirmingEarlyAccess(); },
             [&updates] {
               return settingsConfirmRow({.line = UpdatesText::earlyAccessConfirm,
                                          .confirmTitle = UpdatesText::getBetas,
                                          .cancelTitle = UpdatesText::cancel,
                                          .identifier = "updates-early-access",
                                          .confirm = [&updates] { updates.confirmEarlyAccess(); },
                                          .cancel = [&updates] { updates.cancelEarlyAccess(); }});
             });
    const auto notice =
        settingsNotice([&updates] { return updates.notice().value_or(QString()); }, "updates-notice")
            .visible([&updates] { return updates.notice().has_value(); });
    return {settingsPaneHeading(UpdatesText::paneTitle),
            settingsCard({statusRow, settingsDivider(),
                          settingsHighlight("updates-early-access-row", earlyRow), confirm}),
            notice};
  };
  // Closing the pane counts as a cancel, just like the cancel button of the question.
  return {.pane = SettingsPane::updates,
          .blocks = blocks,
          .badge =
              [&updates] {
                return SettingsBadges{.updateIsWaiting = updates.waiting()}.badge(SettingsPane::updates);
              },
          .onClosed = [&updates] { updates.cancelEarlyAccess(); }};
}

}  // namespace qlm
