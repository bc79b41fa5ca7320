#include "app/kit/controls/panel_controls.h"

#include "app/kit/kit.h"

namespace qlm::ui {

View panelRow(const QString& caption, QWidget* content) {
  return column({.spacing = 4, .align = Align::fill},
                caption.isEmpty() ? nullptr : static_cast<QWidget*>(text(caption, 9, tokens::textPlaceholder, Weight::semibold)),
                row({.align = Align::center, .justify = Align::start}, content).minHeight(24).expandX());
}

Button panelValueButton(Value<QString> value, Value<std::optional<QString>> detail, Value<bool> open,
                        Action action) {
  return pressable(row({.spacing = 4},
                       text(value, 12, tokens::textSecondary),
                       when([detail] { return detail().has_value(); },
                            [detail] {
                              return text([detail] { return detail().value_or(QString()); }, 12,
                                          tokens::textTertiary)
                                  .rigid();
                            }),
                       spacer(),
                       text("▾", 9, tokens::textPlaceholder).rigid()),
                   std::move(action))
      .look(looks::panelPill)
      .selected(open)
      // Open lifts the pill as the pointer does, which is the pill's hover look, not its selected one.
      .selectedFill(looks::panelPill.normal.fill)
      .selectedBorder(white(0.25))
      .selectedInk(tokens::textSecondary)
      .value(value)
      .expandX();
}

View panelSegments(Value<ShowBlockChoices> choices, Value<QString> selected, std::function<void(QString)> pick,
                   const QString& stem) {
  const auto segments = [choices, stem] {
    std::vector<Segment> made;
    for (const auto& choice : choices()) made.push_back({.label = choice.title, .id = stem + "-" + choice.id});
    return made;
  };
  const auto index = [choices, selected] {
    const auto all = choices();
    const auto found = std::ranges::find(all, selected(), &ShowBlockChoice::id);
    return found == all.end() ? -1 : int(found - all.begin());
  };
  return segmented(
             segments, index,
             [choices, pick = std::move(pick)](int at) {
               const auto all = choices();
               if (at >= 0 && at < int(all.size())) pick(all[at].id);
             },
             {.size = SegmentedSize::small, .inset = 4, .fontSize = 9})
      .expandX();
}

namespace {

// What the field shows against what the model holds, shared by the field and its callbacks.
struct PanelFieldState {
  QString value;  // The model's, as last seen.
  QString typed;  // What the field shows.
  bool sent = false;
  bool focused = false;
  QPointer<FieldElement> field;
  std::function<void(QString)> commit;

  void show(const QString& text) {
    typed = text;
    if (field) field->setText(text);
  }

  void send() {
    if (typed == value) return;
    sent = true;
    const QString handed = typed;
    // The model's answer arrives as a new value; until then the old one shows.
    show(value);
    commit(handed);
  }
};

}  // namespace

Field panelField(Value<QString> value, const QString& placeholder, std::function<void(QString)> commit) {
  auto state = std::make_shared<PanelFieldState>();
  state->commit = std::move(commit);
  // The field can go with its window while it still holds what was typed: that is sent then.
  struct Farewell {
    std::shared_ptr<PanelFieldState> state;
    ~Farewell() { state->send(); }
  };
  Field field = textField(QString(), [state](const QString& text) { state->typed = text; })
                    .placeholder(placeholder)
                    .onSubmit([state](const QString&) { state->send(); })
                    .onEditing([state](bool editing) {
                      state->focused = editing;
                      if (editing) {
                        state->sent = false;
                      } else {
                        state->send();
                      }
                    });
  state->field = field.get();
  state->value = value();
  state->show(state->value);
  return field
      .effect([state, value] {
        const QString now = value();
        if (now == state->value) return;
        state->value = now;
        // While the operator types, a new value leaves the typing alone.
        if (state->focused && !state->sent) return;
        state->show(now);
        state->sent = false;
      })
      .keep(std::shared_ptr<Farewell>(new Farewell{state}));
}

View panelHeading(const QString& title) {
  return text(title, 12, tokens::textPlaceholder, Weight::semibold).role(QAccessible::Heading);
}

View panelDivider() { return box().height(1).fill(tokens::borderSubtle).expandX().margin({0, 4}); }

View swatchGrid(std::vector<QWidget*> swatches) {
  return flow({.spacing = 4, .lineSpacing = 4}, swatches).expandX();
}

}  // namespace qlm::ui
