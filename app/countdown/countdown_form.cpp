/*
 * Lays out the fields for a new countdown and ties them directly to the picker model, so there is
 * no separate step that gathers the input. Text fields and choosers write to the model's published
 * values, and the placeholder, the hint and the at-zero part are worked out from the model again.
 * Return in either text field runs the caller's submit action.
 */
#include "app/countdown/countdown_form.h"

#include "app/kit/kit.h"

namespace qlm {
namespace {

using namespace ui;
using Model = CountdownPickerModel;

constexpr int valueWidth = 120;

// The submitted text is ignored because the bound value already holds it. The action is copied,
// since the handler outlives this call.
Field field(Published<QString>& content, Value<QString> placeholder, Design design, const Action& submit) {
  return boundField(content)
      .placeholder(std::move(placeholder))
      .font({.size = tokens::textBody, .design = design})
      .onSubmit([submit](const QString&) { submit(); });
}

template <class T, std::size_t count>
View chooser(const std::array<T, count>& values, QString (*title)(T), Published<T>& chosen, int inset) {
  std::vector<Choice<T>> choices;
  for (const T value : values) choices.push_back({value, title(value)});
  // The handler keeps a reference to the published value, which must therefore live as long as the
  // view.
  return segmented<T>(std::move(choices), chosen, [&chosen](T value) { chosen = value; },
                      {.inset = inset, .equalWidths = false});
}

// Starts as a one-line disclosure and becomes the chooser once clicked. Nothing in this form folds
// it up again.
View atZeroControl(Model& model) {
  return when(
      model.showsAtZero,
      [&model] {
        return chooser(Model::atZeroChoices, Model::atZeroTitle, model.atZero, 8)
            .id("countdown-picker-at-zero");
      },
      [&model] {
        return pressable(text([&model] { return model.atZeroDisclosure(); }, tokens::textBody,
                              tokens::textTertiary),
                         [&model] { model.showsAtZero = true; })
            .id("countdown-picker-at-zero-more");
      });
}

View hintLine(const Model& model) {
  const auto sentence = [&model] {
    const CountdownPickerHint hint = model.hint();
    return TextRuns{{hint.lead}, {hint.bold, tokens::textPrimary, Weight::bold}, {hint.tail}};
  };
  return row({.spacing = 8}, richText(sentence).font(tokens::textBody).ink(tokens::textTertiary), spacer(),
             text([&model] { return model.hint().trailing; }, tokens::textBody, tokens::textTertiary).mono())
      .id("countdown-picker-hint");
}

}  // namespace

View countdownForm(Model& model, const Action& submit) {
  // The placeholder reads the kind each time it is evaluated, so choosing another kind changes the
  // example shown.
  const auto example = [&model] { return Model::defaultValue(model.kind()); };
  return column(
      {.spacing = 8}, text(Model::formTitle, 9, tokens::textTertiary, Weight::semibold),
      row({.spacing = 8},
          field(model.name, Model::namePlaceholder, Design::sans, submit).id("countdown-picker-name"),
          chooser(Model::kinds, Model::kindTitle, model.kind, 6).id("countdown-picker-kind")),
      field(model.value, example, Design::mono, submit).width(valueWidth).hugX().id("countdown-picker-value"),
      atZeroControl(model), hintLine(model));
}

}  // namespace qlm
