// The small controls that the slide editors' side panels are made of, so that every row of every
// panel looks and behaves alike. None of them talks to a model: each takes plain values and
// callbacks, and the panel that builds it decides what a press or a commit does. Main thread only.
#pragma once

#include "app/kit/controls/button.h"
#include "app/kit/controls/field.h"
#include "models/show/editor/show_block_values.h"

namespace qlm::ui {

namespace looks {

// The quiet rounded pill of the panels' value buttons and small actions, in the panels' type.
inline constexpr ButtonLook panelPill{.font = {12},
                                      .padding = pill.padding,
                                      .radius = pill.radius,
                                      .normal = pill.normal,
                                      .hovered = pill.hovered,
                                      .pressed = pill.pressed,
                                      .selected = pill.selected};

}  // namespace looks

// A caption over its content; an empty caption leaves no line. The content sits at the left of a
// frame as wide as the panel and at least 24 high.
View panelRow(const QString& caption, QWidget* content);

// A pill that shows a value, perhaps a quieter detail after it, and a "▾"; lifted while `open`.
// Callers give it its identifier.
Button panelValueButton(Value<QString> value, Value<std::optional<QString>> detail, Value<bool> open,
                        Action action);

// One segment for each choice; a segment is named by the stem, a hyphen and the choice's id. A
// selection that names no choice selects none.
View panelSegments(Value<ShowBlockChoices> choices, Value<QString> selected, std::function<void(QString)> pick,
                   const QString& stem = "show-segment");

// A text field that hands over a whole value, never keystrokes: on Return, on leaving it and when
// it goes away, and only when the text differs from `value`. While it has the keyboard and nothing
// was sent, a new value leaves the typing alone; after a commit the model's answer shows, even
// while it keeps the keyboard, so a refused commit puts the old value back.
Field panelField(Value<QString> value, const QString& placeholder, std::function<void(QString)> commit);

// A section's title.
View panelHeading(const QString& title);

// A hairline across the panel, with a little room above and below.
View panelDivider();

// 16-point swatches, four apart, wrapping onto as many lines as the width needs.
View swatchGrid(std::vector<QWidget*> swatches);

}  // namespace qlm::ui
