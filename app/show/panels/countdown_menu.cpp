// A slide countdown block's live reading in its row, and the menu the row opens: change the timer's
// length or time, use another countdown, step what it does at zero, or remove it.
#include "app/countdown/countdown_picker_view.h"
#include "app/kit/kit.h"
#include "app/show/panels/countdown_menu.h"
#include "app/show/show_colours.h"
#include "models/live/countdown/countdown_change_model.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

// Count over and hide have words of their own; the default covers the rest, so an unspecified
// value reads "Hold 0:00" just as a set hold does.
QString atZeroLabel(pb::CountdownAtZero atZero) {
  switch (atZero) {
    case pb::COUNTDOWN_AT_ZERO_COUNT_OVER: return "Count up";
    case pb::COUNTDOWN_AT_ZERO_HIDE: return "Hide";
    default: return "Hold 0:00";
  }
}

// One line of the menu. The title expands and the trailing text is rigid, so a long title gives
// way to it. The trailing text may be fixed or a closure that is read again, whereas the title is
// a plain string, settled when the line is made. The destructive flag changes just the title's
// colour.
View menuLine(const QString& title, Value<QString> trailing, bool destructive, const QString& identifier, Action action) {
  return pressable(row({.spacing = 8, .padding = {9, 7}},
                       text(title, 14, destructive ? rgb(0xFF857D) : colours::primaryText).expandX(), gap(8),
                       text(trailing, 11, colours::secondaryText).rigid()),
                   std::move(action))
      .radius(6)
      .hoverFill(rgb(0x353535))
      .expandX()
      .id(identifier);
}

// The form for a new length or time. Its closures hold a plain reference to the model, which stays
// valid because keep(change) gives the view a share in its ownership.
View changeView(std::shared_ptr<CountdownChangeModel> change, Action done) {
  CountdownChangeModel& model = *change;
  // Return in the field and the Set button share this closure. The dropdown closes when the model
  // takes the value; when it refuses, the form stays open with the typed text and whatever notice
  // the model gives.
  const auto set = [&model, done] {
    if (model.set()) done();
  };
  // A model with a unit takes an amount, so the hint is "5" and the unit stands after the field.
  // One without takes a time of day, so the hint is "10:30 AM" and the unit's place is passed as
  // null.
  return column({.spacing = 6, .padding = 12, .align = Align::fill},
                row({.spacing = 8},
                    boundField(model.value)
                        .placeholder(model.unit() ? "5" : "10:30 AM")
                        .font(11)
                        .onSubmit([set](const QString&) { set(); })
                        .id("show-editor-countdown-value")
                        .expandX(),
                    model.unit() ? static_cast<QWidget*>(text(*model.unit(), 11, colours::dimmedText)) : nullptr,
                    button(CountdownChangeModel::setTitle, set)
                        .look(looks::prominent)
                        .enabled([&model] { return model.canSet(); })
                        .id("show-editor-countdown-set")),
                when([&model] { return model.notice().has_value(); },
                     [&model] {
                       // The fallback covers a read made after the notice has gone but before this
                       // line is taken down.
                       return text([&model] { return model.notice().value_or(QString()); }, 11, colours::dimmedText)
                           .wrap()
                           .id("show-editor-countdown-notice");
                     }))
      .width(240)
      .keep(change)
      .id("show-editor-countdown-change");
}

}  // namespace

// Draws the clock and its word from a copy of the countdown. The one thing that moves is the now
// state, which the timer sets each second; the clock, word, colours and spoken label are worked
// out from it again. A change to the countdown itself does not reach this view, which has to be
// made anew for that.
View showCountdownReading(const CountdownPickerRow& countdown) {
  const State<QDateTime> now(QDateTime::currentDateTime());
  const auto reading = [countdown, now] { return countdown.readingAt(now()); };
  const auto ink = [reading] {
    const auto read = reading();
    // Over is tested before dim, so a reading that is both is drawn in the orange.
    if (read.isOver) return rgb(0xFF9F0A);
    return read.isDim ? colours::secondaryText : colours::primaryText;
  };
  // The word borrows the clock's colour only when the reading is over; otherwise it keeps the
  // secondary colour even beside a clock in the primary one.
  return row({.spacing = 4, .align = Align::baseline},
             text([reading] { return reading().clock(); }, 13, ink, Weight::semibold).mono().rigid(),
             text([reading] { return reading().word(); }, 9,
                  [reading, ink] { return reading().isOver ? ink() : colours::secondaryText; })
                 .rigid())
      .every(std::chrono::seconds(1), [now] { now.set(QDateTime::currentDateTime()); })
      .label([reading] { return reading().clock() + " " + reading().word(); })
      .id("show-editor-block-countdown-reading");
}

// Builds the dropdown as three faces in one place: 0 is the menu, 1 the change form and 2 the
// picker. The form and the picker are given the caller's close, so finishing there closes the
// dropdown instead of returning to the menu.
View showCountdownMenu(ShowEditorModel& editor, int slide, Action close) {
  // What the dropdown shows: the menu, or in its place the change or the picker.
  const State<int> face(0);
  // One slot serves both models, since just one of the two faces is up at a time. It is typed as
  // QObject, so the face number is the sole record of what it holds.
  auto held = std::make_shared<std::shared_ptr<QObject>>();
  // Reads the blocks afresh at each call, so the lines' texts and presses follow the countdown as
  // it now is, and the lines that need one can tell when it has gone.
  const auto countdown = [&editor, slide]() -> std::optional<CountdownPickerRow> {
    for (const auto& row : editor.blocks.blockRows(slide))
      if (row.kind == ShowBlockKind::countdown) return row.countdown;
    return std::nullopt;
  };
  return switchOn([face] { return face(); }, [&editor, slide, close, face, held, countdown](int shown) -> QWidget* {
    // The casts are unchecked, so face 1 must go with a change model in the slot and face 2 with a
    // picker. The handlers below keep this by filling the slot and then setting the matching
    // number.
    if (shown == 1) return changeView(std::static_pointer_cast<CountdownChangeModel>(*held), close);
    if (shown == 2) return countdownPickerView(std::static_pointer_cast<CountdownPickerModel>(*held), close);
    return column(
               {.padding = 4, .align = Align::fill},
               when([countdown] { return countdown().has_value(); },
                    [&editor, slide, face, held, countdown] {
                      // The title is fixed when the line is built, while the trailing text is
                      // looked up at each read; both fall back to an empty string if the countdown
                      // has gone.
                      return menuLine(countdown() ? CountdownChangeModel::title(*countdown()) : QString(),
                                      [countdown] { return countdown() ? countdown()->held() : QString(); }, false,
                                      "show-editor-countdown-change", [&editor, slide, face, held] {
                                        std::shared_ptr<CountdownChangeModel> change =
                                            editor.countdowns.countdownChange(slide);
                                        // Without a change model the press does nothing and the
                                        // menu stays.
                                        if (!change) return;
                                        *held = change;
                                        // Set last, because the switch reads the slot as soon as
                                        // it builds face 1.
                                        face.set(1);
                                      });
                    }),
               menuLine(ShowCountdowns::useAnother,
                        [&editor] { return QString("%1 in library").arg(editor.liveCountdowns().size()); }, false,
                        "show-editor-countdown-swap",
                        [&editor, slide, face, held] {
                          std::shared_ptr<CountdownPickerModel> picker = editor.countdowns.countdownSwapPicker(slide);
                          if (!picker) return;
                          // The picker is loaded before it goes into the slot, so its face is
                          // built on a model that has already been asked for its rows.
                          picker->reload();
                          *held = picker;
                          face.set(2);
                        }),
               when([countdown] { return countdown().has_value(); },
                    [&editor, slide, countdown] {
                      return menuLine(ShowCountdowns::atZeroTitle,
                                      [countdown] {
                                        // With the countdown gone, the unspecified value makes
                                        // this read as hold rather than fail.
                                        return atZeroLabel(countdown() ? countdown()->atZero
                                                                       : pb::COUNTDOWN_AT_ZERO_UNSPECIFIED) +
                                               " ›";
                                      },
                                      false, "show-editor-countdown-at-zero", [&editor, slide, countdown] {
                                        // Read at the press, so repeated presses step on from the
                                        // value the last one set. The menu stays open throughout,
                                        // and its trailing text shows the new value.
                                        const auto now = countdown();
                                        if (!now) return;
                                        editor.countdowns.setCountdownAtZero(slide, ShowCountdowns::nextAtZero(now->atZero),
                                                                             QDateTime::currentDateTime());
                                      });
                    }),
               box().height(1).fill(colours::hairline).expandX().margin({0, 4}),
               menuLine(ShowCountdowns::removeTitle, QString(), true, "show-editor-block-remove",
                        [&editor, slide, close] {
                          // The dropdown is closed before the block is removed, so the menu is not
                          // left standing over a countdown that no longer exists.
                          close();
                          editor.blocks.removeBlock(slide, ShowBlockKind::countdown);
                        }))
        .width(300)
        .id("show-editor-countdown-menu");
  });
}

}  // namespace qlm
