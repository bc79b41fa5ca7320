/*
 * Builds the dialog as a tree of views around a single OnboardingModel, and keeps no state of its
 * own. The model is captured by reference in nearly every view, so it has to outlive them. What
 * can change is passed as a lambda that reads the model, or is built inside rebuild or switchOn,
 * while presses call back into the model. The model's current step decides the page, the
 * highlighted sidebar row and the footer's text together, so a press in one part shows in the
 * others without their calling each other.
 */
#include "app/onboarding/onboarding_dialog.h"

#include "app/kit/kit.h"
#include "models/onboarding/demo_model.h"
#include "models/onboarding/onboarding_model.h"

namespace qlm {
namespace {

using namespace ui;

// Shared by the finished badge, the icon of a completed action and the line that says the demo is
// loaded, so that all three read as the same state.
constexpr QColor doneGreen = rgb(0x30D158);
constexpr int sidebarWidth = 224;
constexpr int stepRowHeight = 46;

// The id is what tells the pages apart from outside: the app test looks for a page's heading to
// learn which page is up.
View heading(const QString& words, const QString& id) {
  return text(words, 20, DrawerStyle::primary, Weight::bold).wrap().id(id);
}

View lead(const QString& words) { return text(words, 13, DrawerStyle::secondary).wrap(); }

View card(View content) {
  return box(std::move(content)).radius(8).fill(DrawerStyle::card).border(DrawerStyle::divider);
}

// Paints the 20 by 20 circle in front of a step. The mark is read inside the paint callback, so
// each paint shows the model's present state, while the number is worked out once, since a step's
// position is fixed. The enum counts from zero, so the step with value 0 is drawn as "1".
View badge(OnboardingModel& model, OnboardingStep step) {
  const QString number = QString::number(static_cast<int>(step) + 1);
  return canvas([&model, step, number](QPainter& painter, const QRect& rect) {
           const OnboardingMark mark = model.mark(step);
           painter.setRenderHint(QPainter::Antialiasing);
           // The inset is half of the 1.5 wide pen, because a stroke is centred on its path. In a
           // 20 pixel rect the path is 18.5 across and the stroke's outer edge lands exactly on
           // 20, so nothing is cut off.
           const QRectF circle = QRectF(rect).adjusted(0.75, 0.75, -0.75, -0.75);
           // A finished step is a full disc without a number. It returns early because stepRow
           // lays the tick on top, where a number would show through.
           if (mark == OnboardingMark::done) {
             painter.setPen(Qt::NoPen);
             painter.setBrush(doneGreen);
             painter.drawEllipse(QRectF(rect));
             return;
           }
           // Only a plain mark on the current step gets the accent colour. A skipped step keeps
           // the quieter ring even while it is selected, and the row's fill alone shows that it is
           // current.
           QPen pen(mark == OnboardingMark::plain && model.step() == step ? DrawerStyle::accent : DrawerStyle::tertiary,
                    1.5);
           // Qt measures dashes in pen widths, not pixels. Dividing by the 1.5 width gives dashes
           // and gaps of 2 pixels; a change of pen width has to be made here too.
           if (mark == OnboardingMark::skipped) pen.setDashPattern({2.0 / 1.5, 2.0 / 1.5});
           painter.setPen(pen);
           painter.setBrush(Qt::NoBrush);
           painter.drawEllipse(circle);
           // Text is drawn with the current pen, so the ring's pen is replaced first. Otherwise
           // the number would turn accent coloured along with the ring.
           painter.setPen(DrawerStyle::tertiary);
           QFont font = painter.font();
           font.setPixelSize(10);
           font.setWeight(QFont::DemiBold);
           painter.setFont(font);
           painter.drawText(QRectF(rect), Qt::AlignCenter, number);
         })
      .size(20, 20);
}

// A row can be pressed whatever its mark, so the user may go back or jump ahead. The tick is a
// separate view above the badge and exists only while the step is done. The ids use the same
// one-based number as the badge, such as "onboarding-step-1-subtitle", and the app test depends on
// them.
View stepRow(OnboardingModel& model, OnboardingStep step) {
  const auto tick = when([&model, step] { return model.mark(step) == OnboardingMark::done; },
                         [] { return View(icon("check", 10).ink(DrawerStyle::primary)); });
  return pressable(row({.spacing = 10, .padding = {8, 7}},
                       overlay(badge(model, step), centered(tick)).size(20, 20),
                       column({.spacing = 1}, text(OnboardingText::name(step), 12, DrawerStyle::primary, Weight::semibold),
                              text([&model, step] { return model.subtitle(step); }, 11, DrawerStyle::tertiary)
                                  .id(qformat("onboarding-step-{}-subtitle", static_cast<int>(step) + 1))),
                       spacer()),
                   [&model, step] { model.select(step); })
      .look(looks::plain)
      .height(stepRowHeight)
      .radius(7)
      .fill([&model, step] { return model.step() == step ? DrawerStyle::segmentOn : QColor(Qt::transparent); })
      .id(qformat("onboarding-step-{}", static_cast<int>(step) + 1));
}

// The rows are written out by hand, so a new step needs a row here as well as a case in
// mainColumn. The spacer at the end takes the spare height and keeps the rows at the top.
View sidebar(OnboardingModel& model) {
  return column({.spacing = 2, .padding = {10, 18, 10, 12}, .align = Align::fill},
                column({.spacing = 2, .padding = {8, 0, 8, 14}}, text(OnboardingText::title, 15, DrawerStyle::primary, Weight::bold),
                       text(OnboardingText::sidebarLine(), 11.5, DrawerStyle::tertiary)),
                stepRow(model, OnboardingStep::songs), stepRow(model, OnboardingStep::demo),
                stepRow(model, OnboardingStep::settle), spacer())
      .width(sidebarWidth)
      .expandY()
      .fill(white(0.05));
}

// The icon name is a plain string, fixed when the row is built, whereas the other changing parts
// are Values. A caller whose icon changes must therefore build the row again. The detail line's id
// is derived from the button's: "onboarding-paste" gives "onboarding-paste-line".
View actionRow(const QString& iconName, Value<bool> done, const QString& title, Value<QString> detail,
               const QString& buttonTitle, Value<bool> enabled, const QString& id, Action action) {
  return card(row({.spacing = 12, .padding = 14},
                  icon(iconName, 14).ink([done] { return done() ? doneGreen : DrawerStyle::secondary; }).width(22),
                  column({.spacing = 2}, text(title, 13, DrawerStyle::primary, Weight::semibold),
                         text(std::move(detail), 11, DrawerStyle::secondary).wrap().id(id + "-line")),
                  spacer(), button(buttonTitle, std::move(action)).look(looks::standard).enabled(std::move(enabled)).id(id)));
}

View songsPage(OnboardingModel& model) {
  return column(
      {.spacing = 16, .align = Align::fill}, heading(OnboardingText::songsHeading, "onboarding-songs-heading"),
      lead(OnboardingText::songsLead),
      column({.spacing = 8, .align = Align::fill},
             rebuild([&model] {
               // hasPasted is read here, directly inside rebuild, so that the icon can change to
               // the check. The line falls back to the standing description for as long as the
               // model has no message to give.
               return actionRow(model.hasPasted() ? "check" : "paste-lyrics", [&model] { return model.hasPasted(); },
                                OnboardingText::pasteTitle,
                                [&model] { return model.pasteLine().value_or(OnboardingText::pasteDetail); },
                                OnboardingText::pasteButton, [&model] { return model.canPaste(); }, "onboarding-paste",
                                [&model] { model.paste(); });
             }),
             rebuild([&model] {
               // Same arrangement as the paste row, but with its own rebuild, so a change in one
               // action does not need the other row to be built again.
               return actionRow(model.hasImported() ? "check" : "add-media", [&model] { return model.hasImported(); },
                                OnboardingText::importTitle,
                                [&model] { return model.importLine().value_or(OnboardingText::importDetail); },
                                OnboardingText::importButton, [&model] { return model.canImport(); },
                                "onboarding-import", [&model] { model.importFiles(); });
             })));
}

// A fixed picture of the demo's contents, which does not depend on whether the demo is loaded. A
// divider goes in before each item, so the title is set off from the list and nothing trails the
// last item: three items would make seven rows.
View sampleService() {
  std::vector<QWidget*> rows;
  rows.push_back(row({.padding = {14, 10}}, text(OnboardingText::demoPlaylist, 13, DrawerStyle::primary, Weight::semibold),
                     spacer()));
  for (const auto& [name, kind] : OnboardingText::demoItems()) {
    rows.push_back(divider(DrawerStyle::divider));
    rows.push_back(row({.padding = {14, 7}}, text(name, 12, DrawerStyle::primary), spacer(),
                       text(kind, 11, DrawerStyle::tertiary).mono()));
  }
  return card(column({.align = Align::fill}, rows));
}

// Shows one of four states, tested in this order: no demo model, a load in progress, nothing to
// remove, and a demo that can be removed. Progress comes before the remove check, so that a
// running load offers Cancel whatever canRemoveDemo says.
View demoActions(OnboardingModel& model) {
  return rebuild([&model]() -> View {
    // The revision's value is dropped on purpose. It is read for the sake of the reading itself,
    // inside the rebuild, so that a change in the demo brings this view up to date.
    DemoModel* demo = model.demo();
    (void)model.demoRevision();
    // Without an engine that can load the set there is nothing to press, only the reason.
    if (demo == nullptr) {
      return text(OnboardingText::demoUnavailable, 11, DrawerStyle::secondary).wrap().id("onboarding-demo-line");
    }
    // Progress is an optional, and having a value is what marks a running load. The lambdas below
    // read it again later, when the load may have ended, hence their fallback to 0.0.
    if (demo != nullptr && demo->progress()) {
      return row({.spacing = 14}, progressBar([demo] { return demo->progress().value_or(0.0); }).width(220)
                                      .id("onboarding-demo-progress"),
                 text([demo] { return OnboardingText::demoLoading(demo->progress().value_or(0.0)); }, 11,
                      DrawerStyle::secondary),
                 button(OnboardingText::demoCancelTitle, [&model] { model.cancelDemoLoad(); })
                     .look(looks::link)
                     .id("onboarding-demo-cancel"),
                 spacer());
    }
    const auto line = model.demoLine();
    // Here the message, if there is one, sits below the button in a read-only text area. Without
    // one an empty view takes its place.
    if (!model.canRemoveDemo()) {
      return column({.spacing = 8},
                    button(OnboardingText::demoLoadTitle, [&model] { model.loadDemo(); })
                        .look(looks::primary)
                        .enabled([&model] { return model.canLoadDemo(); })
                        .id("onboarding-demo-load"),
                    line ? View(textArea(*line).readOnly(true).bare().font(11).id("onboarding-demo-line")) : View());
    }
    // Green is kept for the exact demoLoaded text. Another message that arrives while the demo is
    // removable is shown in the primary colour.
    return row({.spacing = 14},
               line ? View(text(*line, 11, *line == OnboardingText::demoLoaded ? doneGreen : DrawerStyle::primary)
                               .wrap()
                               .id("onboarding-demo-line"))
                    : View(),
               button(OnboardingText::demoRemoveTitle, [&model] { model.removeDemo(); })
                   .look(looks::link)
                   .id("onboarding-demo-remove"),
               spacer());
  });
}

View demoPage(OnboardingModel& model) {
  return column({.spacing = 16, .align = Align::fill}, heading(OnboardingText::demoHeading, "onboarding-demo-heading"),
                lead(OnboardingText::demoLead), sampleService(), demoActions(model));
}

// Takes no model, since the tips are fixed text. The minimum width of 64 gives short key names
// equally wide caps, so that the lines beside them start at the same place.
View settlePage() {
  std::vector<QWidget*> tips;
  for (const auto& [key, line] : OnboardingText::tips()) {
    tips.push_back(row({.spacing = 12},
                       text(key, 11, DrawerStyle::primary).mono().centered().padding({6, 2}).minWidth(64).radius(4)
                           .fill(DrawerStyle::keycap),
                       text(line, 13, DrawerStyle::secondary).wrap()));
  }
  return column({.spacing = 16, .align = Align::fill}, heading(OnboardingText::settleHeading, "onboarding-settle-heading"),
                lead(OnboardingText::settleLead), column({.spacing = 12, .align = Align::fill}, tips));
}

// The primary button is the default action, so Return presses it, and its title and enabled state
// both come from the model. Skip hides itself through showsSkip, which the test sees happen on the
// last step.
View footer(OnboardingModel& model) {
  return row({.spacing = 10, .padding = {20, 0}},
             text([&model] { return OnboardingText::stepOf(model.step()); }, 11, DrawerStyle::tertiary)
                 .id("onboarding-step-of"),
             spacer(),
             button(OnboardingText::skipTitle, [&model] { model.skip(); })
                 .look(looks::standard)
                 .visible([&model] { return model.showsSkip(); })
                 .id("onboarding-skip"),
             button([&model] { return model.primaryTitle(); }, [&model] { model.pressPrimary(); })
                 .look(looks::primary)
                 .defaultAction()
                 .enabled([&model] { return model.canPressPrimary(); })
                 .id("onboarding-primary"))
      .minHeight(56);
}

View mainColumn(OnboardingModel& model) {
  // Only the current step's page is built. The model is captured by reference and the step arrives
  // as an argument.
  const auto page = switchOn([&model] { return model.step(); }, [&model](OnboardingStep step) -> View {
    switch (step) {
      case OnboardingStep::songs: return songsPage(model);
      case OnboardingStep::demo: return demoPage(model);
      case OnboardingStep::settle: return settlePage();
    }
    // Reached only by a value outside the enum. It gives the function a result on every path, and
    // leaving out a default lets the compiler warn about an unhandled step.
    return View();
  });
  // The button has an icon and no title, so its name has to come from the help and the label.
  const auto close = button(QString(), [&model] { model.close(); })
                         .look(looks::plain)
                         .icon("close")
                         .ink(DrawerStyle::tertiary)
                         .size(28, 28)
                         .help(OnboardingText::closeLabel)
                         .label(OnboardingText::closeLabel)
                         .id("onboarding-close");
  // The close button keeps the top right corner, above the page, which scrolls beneath it.
  return column({.align = Align::fill}, row({.padding = {0, 10, 10, 0}}, spacer(), close),
                scrollView(column({.padding = {32, 0, 32, 26}, .align = Align::fill}, page)).expandY(),
                divider(DrawerStyle::divider), footer(model))
      .expandX();
}

}  // namespace

// The size is fixed. Of the 800 width the sidebar takes 224, and the main column expands into what
// the divider leaves of the other 576.
View onboardingDialog(OnboardingModel& onboarding) {
  return row({.align = Align::fill}, sidebar(onboarding), divider(DrawerStyle::divider), mainColumn(onboarding))
      .size(onboardingDialogWidth, onboardingDialogHeight)
      .label(OnboardingText::title)
      .id("onboarding-dialog");
}

}  // namespace qlm
