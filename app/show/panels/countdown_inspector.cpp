// Which live timer a slide's countdown shows, and how that timer runs and reads.
#include "app/countdown/countdown_picker_view.h"
#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "models/live/countdown/countdown_change_model.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace words = CountdownInspectorWords;

namespace {

// Finds the slide's first countdown block and returns a copy of its countdown, or nothing when the
// slide has none. It searches the blocks anew on each call, so a binding that calls it reads the
// present state instead of a row kept from earlier.
std::optional<CountdownPickerRow> countdownOf(ShowEditorModel& editor, int slide) {
  for (const auto& row : editor.blocks.blockRows(slide))
    if (row.kind == ShowBlockKind::countdown) return row.countdown;
  return std::nullopt;
}

// A segment's id is the decimal number of the case it names.
template <class Enum>
void pickNumbered(const QString& id, const std::function<void(Enum)>& set) {
  // toInt gives 0 for text that is not a number, and 0 would cast to a real enum value, so the
  // flag decides whether set is called. The id "2" calls it with the case numbered 2; "length"
  // calls nothing.
  bool ok = false;
  const int raw = id.toInt(&ok);
  if (ok) set(static_cast<Enum>(raw));
}

View swapPicker(ShowEditorModel& editor, int slide, Action done) {
  std::shared_ptr<CountdownPickerModel> picker = editor.countdowns.countdownSwapPicker(slide);
  // The popover needs some widget to show, so when there is no picker an empty box of size 1
  // stands in.
  if (!picker) return box().size(1);
  picker->reload();
  return countdownPickerView(picker, std::move(done));
}

// Shows the timer's name on a button that opens the swap picker. The swapping state alone decides
// whether the popover is open: the button sets it, and both the picker's done action and onClose
// clear it. Without onClose, a popover dismissed some other way would leave the state true and the
// button still marked as selected.
View timerRow(ShowEditorModel& editor, int slide, State<bool> swapping) {
  return panelRow(words::timerLabel,
                  button([&editor, slide] {
                           // Looked up at each read, so the button takes the new title after a
                           // swap and falls back to noTimer once the block is gone.
                           const auto row = countdownOf(editor, slide);
                           return row ? row->title : words::noTimer;
                         },
                         [swapping] { swapping.set(true); })
                      .look(looks::panelPill)
                      .selected([swapping] { return swapping(); })
                      .help(words::chooseTimer)
                      .id("show-element-countdown")
                      .popoverWhile([swapping] { return swapping(); },
                                    [&editor, slide, swapping] {
                                      return static_cast<QWidget*>(
                                          swapPicker(editor, slide, [swapping] { swapping.set(false); }));
                                    },
                                    {.id = "show-element-countdown-swap",
                                     .placement = DropdownPlacement::below,
                                     .onClose = [swapping] { swapping.set(false); }}));
}

// Lays out the settings for one snapshot of the countdown. The handlers capture the editor and the
// slide but not the snapshot, so they act on the timer as it is when pressed. The notice comes
// from the caller because it has to outlast this view, which is built again when the countdown
// changes.
View timerSettings(ShowEditorModel& editor, int slide, const CountdownPickerRow& countdown,
                   State<std::optional<QString>> notice) {
  // A countdown with a length runs for that long; one without is shown as running until a time.
  // This picks the marked segment and the caption beside the field.
  const bool length = countdown.lengthNs.has_value();
  ShowBlockChoices formats;
  // The ids are the decimal enum values, which pickNumbered turns back into cases when a segment
  // is pressed.
  for (const auto format : words::formats) formats.push_back({QString::number(format), words::formatTitle(format)});
  ShowBlockChoices atZero;
  for (const auto choice : CountdownPickerModel::atZeroChoices)
    atZero.push_back({QString::number(choice), CountdownPickerModel::atZeroTitle(choice)});
  // An unspecified format is shown as minutes and seconds, and an unspecified end as hold, so the
  // segments have a current choice to mark. This affects the display alone; nothing is written
  // until a segment is pressed.
  const int format = countdown.format == pb::COUNTDOWN_FORMAT_UNSPECIFIED ? pb::COUNTDOWN_FORMAT_MINUTES_SECONDS : countdown.format;
  const int zero = countdown.atZero == pb::COUNTDOWN_AT_ZERO_UNSPECIFIED ? pb::COUNTDOWN_AT_ZERO_HOLD : countdown.atZero;
  // This change model serves just to read the field's starting text and is let go when the
  // function returns. If there is none, the field starts empty.
  const auto change = editor.countdowns.countdownChange(slide);
  const QString value = change ? change->value() : QString();
  return column(
      {.spacing = 8, .align = Align::fill},
      panelSegments(ShowBlockChoices{{"length", words::lengthTitle}, {"until", words::untilTitle}},
                    length ? "length" : "until",
                    [&editor, slide, notice](const QString& id) {
                      // A notice left over from a refused value was about the former kind, so it
                      // is cleared before the kind is switched.
                      notice.set(std::nullopt);
                      editor.countdowns.setCountdownKind(slide, id == "length", QDateTime::currentDateTime());
                    })
          .id("show-element-countdown-kind"),
      column({.spacing = 4, .align = Align::fill},
             row({.spacing = 8},
                 panelField(value, CountdownChangeModel::title(countdown),
                            [&editor, slide, notice](const QString& typed) {
                              // A new change model is taken at the moment of typing, so the value
                              // is applied to the slide's present countdown and not to the one the
                              // panel was built from.
                              const auto fresh = editor.countdowns.countdownChange(slide);
                              if (!fresh) return;
                              fresh->value = typed;
                              // set() reports whether the value was taken. Success clears the
                              // notice; refusal puts up the model's own words, or an empty text if
                              // it gives none.
                              if (fresh->set()) {
                                notice.set(std::nullopt);
                              } else {
                                notice.set(fresh->notice().value_or(QString()));
                              }
                            })
                     .width(96)
                     .id("show-element-countdown-value"),
                 text(length ? words::lengthCaption : words::untilCaption, 12, tokens::textTertiary)),
             when([notice] { return notice().has_value(); },
                  [notice] {
                    // The text reads the state again by itself, so it needs the empty fallback in
                    // case the notice is cleared while this view still stands.
                    return text([notice] { return notice().value_or(QString()); }, 12, tokens::accentAmberText)
                        .wrap()
                        .id("show-element-countdown-notice");
                  })),
      panelRow(words::showLabel, panelSegments(formats, QString::number(format),
                                               [&editor, slide](const QString& id) {
                                                 // The enum has to be named here, since the compiler
                                                 // cannot deduce it from a lambda passed as a
                                                 // std::function.
                                                 pickNumbered<pb::CountdownFormat>(id, [&editor, slide](auto picked) {
                                                   editor.countdowns.setCountdownFormat(slide, picked,
                                                                                        QDateTime::currentDateTime());
                                                 });
                                               })
                                     .id("show-element-countdown-format")),
      panelRow(ShowCountdowns::atZeroTitle, panelSegments(atZero, QString::number(zero),
                                                          [&editor, slide](const QString& id) {
                                                            // The same route as the format: the id "1", for
                                                            // example, becomes the at-zero case numbered 1
                                                            // before it reaches the countdowns.
                                                            pickNumbered<pb::CountdownAtZero>(id, [&editor, slide](auto picked) {
                                                              editor.countdowns.setCountdownAtZero(
                                                                  slide, picked, QDateTime::currentDateTime());
                                                            });
                                                          })
                                                .id("show-element-countdown-at-zero")));
}

}  // namespace

// Joins the timer's button with its settings. Both states are made out here, outside the switch,
// so that replacing the settings for a changed countdown neither closes the swap popover nor loses
// a notice.
View showCountdownInspector(ShowEditorModel& editor, int slide) {
  const State<bool> swapping(false);
  const State<std::optional<QString>> notice;
  return column({.spacing = 8, .align = Align::fill}, timerRow(editor, slide, swapping),
                switchOn([&editor, slide] { return countdownOf(editor, slide); },
                         [&editor, slide, notice](const std::optional<CountdownPickerRow>& row) -> QWidget* {
                           // With no countdown on the slide there are no settings to show, while
                           // the timer row above stays and reads noTimer.
                           if (!row) return nullptr;
                           return timerSettings(editor, slide, *row, notice);
                         }))
      .onShown([&editor](bool shown) {
        // The countdowns are read when the panel comes into view, not when it is hidden.
        if (shown) editor.countdowns.readCountdowns(QDateTime::currentDateTime());
      })
      .id("show-countdown-inspector");
}

}  // namespace qlm
