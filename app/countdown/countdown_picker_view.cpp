/*
 * Builds the countdown picker: a list of existing countdowns, a form for a new one that opens in
 * the same list, and a footer with the notice and buttons. Selection, form state and results live
 * in the shared model, and the views only read it and call it. One clock state, set every second,
 * drives the readings of all rows. Opening or closing the form makes the list glide to its new
 * height.
 */
#include "app/countdown/countdown_picker_view.h"

#include <cmath>

#include "app/countdown/countdown_form.h"
#include "app/kit/kit.h"

namespace qlm {
namespace {

using namespace ui;
using Model = CountdownPickerModel;

constexpr int cardWidth = 420;
constexpr int markWidth = 22;
constexpr Insets linePadding{9, 7};
constexpr Seconds tickInterval{1.0};

// As tall as its content while there is room, and glides to the new height when the form comes or goes.
class GlidingList : public ScrollArea {
 public:
  GlidingList(QWidget* content, const Published<bool>& isFormOpen) : ScrollArea(Qt::Vertical, content) {
    setFitsContent(true);
    // The subscription is tied to this widget, so it ends when the list is destroyed.
    isFormOpen.onChange(this, [this] { glide(); });
  }

  // Both ways in which a layout can ask for the height go through onTheWayTo, so they agree during
  // a glide.
  [[nodiscard]] QSize sizeHint() const override {
    const QSize natural = ScrollArea::sizeHint();
    return {natural.width(), onTheWayTo(natural.height())};
  }
  [[nodiscard]] int heightForWidth(int width) const override {
    return onTheWayTo(ScrollArea::heightForWidth(width));
  }

 private:
  void glide() {
    // The glide starts from the height now on screen, so reversing it halfway does not make the
    // list jump. Progress must return to 0 before it runs to 1 again.
    startHeight_ = height();
    progress_.jump(0);
    progress_.to(1, MotionToken::move, MotionEffect::move);
  }

  [[nodiscard]] int onTheWayTo(int height) const {
    // Reading the progress here must not subscribe whoever happens to be asking for the size;
    // updateGeometry already announces each step.
    const Untracked untracked;
    // From 200 to 320 at progress 0.5 this gives 260. At rest the progress is 1, so the result is
    // the natural height and the start height has no effect.
    return qRound(std::lerp(startHeight_, height, progress_()));
  }

  int startHeight_ = 0;
  // Starts at 1, so the list first appears at full height. Each step makes the layout ask for the
  // size again.
  Animated progress_{1, [this](double) { updateGeometry(); }};
};

View rule() { return divider().margin({0, 4}); }

View line(const QString& mark, QWidget* content, Action action) {
  return pressable(row({.spacing = 8, .padding = linePadding},
                       text(mark, 13, tokens::textPlaceholder).centered().width(markWidth), content),
                   std::move(action))
      .expandX()
      .radius(tokens::radiusControl)
      .hoverFill(tokens::surfaceSelected)
      .selectedFill(tokens::surfaceSelected);
}

View countdownLine(Model& model, const CountdownPickerRow& countdown, const State<QDateTime>& now) {
  // The row is copied into the lambda, as it is read again at every tick, long after this call.
  const auto reading = [countdown, now] { return countdown.readingAt(now()); };
  const auto readingInk = [reading] {
    return reading().isOver ? tokens::accentAmber : tokens::textPlaceholder;
  };
  const View content =
      row({.spacing = 8},
          column({.spacing = 1}, text(countdown.title, 14, tokens::textSecondary),
                 text(countdown.subtitle, 11, tokens::textPlaceholder)),
          spacer(8), text([reading] { return reading().text; }, 12, readingInk).mono().rigid());
  return line(Model::glyph, content, [&model, timer = countdown.timer] { model.select(timer); })
      .selected([&model, timer = countdown.timer] { return !model.creating() && model.selected() == timer; })
      .label([countdown, reading] {
        return QStringList{countdown.title, countdown.subtitle, reading().text}.join(", ");
      })
      .id("countdown-picker-row");
}

View countdownLines(Model& model) {
  // Starting with the current time makes the readings right before the first tick. The rows are
  // identified by their timer.
  const State<QDateTime> now(model.scheduler().wallNow());
  return forEach(column({.align = Align::fill}), model.rows, &CountdownPickerRow::timer,
                 [&model, now](const CountdownPickerRow& countdown) {
                   return countdownLine(model, countdown, now);
                 })
      .every(tickInterval, [&model, now] { now.set(model.scheduler().wallNow()); });
}

// The form takes the place of the \"+\" line while the model is creating, and the line returns
// when it stops.
View newCountdown(Model& model, const Action& submit) {
  return when(
      model.creating,
      [&model, submit] {
        return column({.align = Align::fill}, rule(), countdownForm(model, submit).padding(linePadding));
      },
      [&model] {
        return line("+", row(text(Model::newTitle, 14, tokens::textSecondary), spacer()),
                    [&model] { model.openNew(); })
            .id("countdown-picker-new");
      });
}

View list(Model& model, const Action& submit) {
  const View empty = text(Model::emptyMessage, 12, tokens::textPlaceholder)
                         .padding(linePadding)
                         .visible([&model] { return model.rows->empty(); })
                         .id("countdown-picker-empty");
  // The same flag that switches the form is passed to the list, so the glide starts with the
  // change of content.
  return make<GlidingList>(
      column({.align = Align::fill}, empty, countdownLines(model), newCountdown(model, submit)),
      model.creating);
}

// The main button takes both its title and whether it can be pressed from the model, so one button
// serves choosing and creating.
View footer(Model& model, const Action& submit, const Action& cancel) {
  return row({.spacing = 8, .padding = {9, 0, 9, 7}},
             text([&model] { return model.notice->value_or(""); }, tokens::textBody, tokens::textTertiary)
                 .wrap(2)
                 .visible([&model] { return model.notice->has_value(); })
                 .id("countdown-picker-notice"),
             spacer(),
             button(Model::cancelTitle, cancel)
                 .font(tokens::textBody)
                 .cancelAction()
                 .rigid()
                 .id("countdown-picker-cancel"),
             button([&model] { return model.primaryTitle(); }, submit)
                 .look(looks::prominent)
                 .defaultAction()
                 .enabled([&model] { return model.canAct(); })
                 .id("countdown-picker-primary"));
}

}  // namespace

View countdownPickerView(const std::shared_ptr<Model>& model, const Action& done) {
  const Action submit = [model, done] {
    // The picker is done only if the model could act. Otherwise it stays open, and the footer
    // shows a notice if the model has set one.
    if (model->act()) done();
  };
  // The model cancels first, before the caller is told that the picker is done.
  const Action cancel = [model, done] {
    model->cancel();
    done();
  };
  return column({.padding = 4, .align = Align::fill},
                text(Model::title, 11, tokens::textPrimary, Weight::semibold).padding(linePadding),
                list(*model, submit), rule(), footer(*model, submit, cancel))
      .width(cardWidth)
      .hugX()
      .id("countdown-picker")
      .keep(model);
}

}  // namespace qlm
