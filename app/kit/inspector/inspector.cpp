/*
 * Builds the rows, fields and toggles of a property panel from kit views and wires them to row
 * models held by reference. Values reach a view through bound lambdas that read the model, and
 * edits go back as calls such as type(), pick() or toggle(). Typed numbers and hex colours take
 * two steps: the raw text goes to the model first, then Return or the end of editing commits it,
 * while Escape reverts it. numberField() also serves as the opacity part of colourRow().
 */
#include "app/kit/inspector/inspector.h"

#include <QKeyEvent>

#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "models/show/colour_text.h"
#include "models/show/note_texts.h"

namespace qlm::ui {
namespace {

// Shared by the wells and the square swatch, so that the parts of one row are equally tall.
constexpr int controlHeight = 26;

// A field's box, whose outline shows only under the pointer and while it is edited.
template <class Box>
Box inspectorWell(Box well) {
  // The highlighted border follows the selected state, which numberField() has to set itself,
  // because its well is a row around the text field.
  return well.height(controlHeight)
      .radius(tokens::radiusControl)
      .fill(tokens::surfaceInput)
      .border(transparent)
      .hoverBorder(tokens::borderMedium)
      .selectedBorder(tokens::borderHighlight);
}

// Inherited or otherwise inactive values take the paler placeholder colour.
QColor valueInk(bool isInherited) { return isInherited ? tokens::textPlaceholder : tokens::textSecondary; }

// Makes the label a handle: only the sideways part of a drag counts. It is hidden when the label
// is empty, and such a number is changed by typing or stepping.
View scrubHandle(NumberFieldModel& model) {
  const auto scrub = [&model](const DragGesture& drag) {
    if (drag.phase == DragGesture::Phase::ended) return model.endScrub();
    // A field that is being edited has to give up the keyboard before the drag changes the number.
    // Leaving the field commits its typed text, and a commit in the middle of a drag could
    // overwrite the scrubbed value.
    if (auto* focused = QApplication::focusWidget(); focused && !model.isScrubbing()) yieldKeyboard(focused);
    model.scrub(drag.translation.x());
  };
  const auto handle = text([&model] { return model.spec->label; }).font(tokens::textBody);
  return handle.padding({7, 0, 6, 0})
      .minWidth(35)
      .rigid()
      .span()
      .onDrag(scrub, 1)
      .visible([&model] { return !model.spec->label.isEmpty(); })
      .ink([&model, handle] {
        // hovered() returns an observable, and the second pair of parentheses reads it. A scrub
        // keeps the label lit even when the pointer has left it; a read-only number does not light
        // up under the pointer.
        const bool isLit = (handle->hovered()() && !model.isReadOnly()) || model.isScrubbing();
        return valueInk(!isLit);
      })
      .effect([&model, handle] { handle.cursor(model.isReadOnly() ? Qt::ArrowCursor : Qt::SizeHorCursor); });
}

// Returns true when the key was used up here; false leaves it to the text field, as for ordinary
// characters. Shift and auto-repeat are passed on, so that the model can tell a larger step or a
// held key from a single press.
bool handleNumberKey(NumberFieldModel& model, const Field& field, const QKeyEvent& key) {
  if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) {
    model.step(key.key() == Qt::Key_Up ? 1 : -1, key.modifiers().testFlag(Qt::ShiftModifier),
               key.isAutoRepeat());
  } else if (isKey(key, Qt::Key_Return)) {
    model.commitTyping();
  } else if (isKey(key, Qt::Key_Escape)) {
    model.revertTyping();
  } else {
    return false;
  }
  // Stepping, committing or reverting may leave the model with another text than the field shows,
  // so it is read back. Selecting it whole lets the next typed character replace it.
  field->setText(model.text());
  field->selectAll();
  return true;
}

// Fades by opacity instead of being hidden, so the row does not shift when showsReset() changes.
// showsReset() decides only what is seen; canReset() decides whether a press works and whether the
// button counts as mere decoration.
View resetButton(OverrideViewModel& model) {
  const auto reset = pressable(icon("reset", 10), [&model] { model.reset(); });
  return reset.size(resetWidth, resetHeight)
      .radius(tokens::radiusControl)
      .label("Reset")
      .help("Reset")
      .ink(tokens::pageText2)
      .hoverInk(tokens::pageText1)
      .border(tokens::borderSubtle)
      .hoverBorder(tokens::borderHighlight)
      .opacity(animated([&model] { return model.showsReset() ? 1.0 : 0.0; }, MotionToken::hover))
      .enabled([&model] { return model.canReset(); })
      .effect([&model, reset] { reset->isDecoration = !model.canReset(); });
}

}  // namespace

View numberField(NumberFieldModel& model, const QString& identifier) {
  const auto well = inspectorWell(row({.padding = {0, 0, 7, 0}}));
  const auto value =
      textField([&model] { return model.text(); }, [&model](const QString& typed) { model.type(typed); });
  value.bare()
      .id(identifier + "-value")
      .readOnly(model.isReadOnly)
      .span()
      .ink([&model] { return valueInk(model.isDimmed()); })
      .onKey([&model, value](const QKeyEvent& key) { return handleNumberKey(model, value, key); })
      .onEditing([&model, well](bool editing) {
        well->setSelected(editing);
        // Leaving the field commits just as Return does, so a click elsewhere does not drop the
        // typed number.
        if (!editing) model.commitTyping();
      });
  // Stands in for the hidden label: it shows exactly when scrubHandle() does not, and its 7 equals
  // the label's own padding, so the content keeps its distance from the edge.
  well->add(gap(7).visible([&model] { return model.spec->label.isEmpty(); }));
  well->add(scrubHandle(model).id(identifier + "-label"));
  well->add(value);
  well->add(text([&model] { return model.spec->unit; }, tokens::textBody, tokens::textPlaceholder)
                .margin({2, 0, 0, 0})
                .rigid()
                .decorative());
  return well.id(identifier).label([&model] { return model.spec->label; });
}

View colourRow(ColourRowViewModel& model, const QString& identifier) {
  const auto isEditable = [&model] { return !model.isReadOnly(); };
  // The starting colour is read when this builder runs, not when the row is built. The chosen
  // colour goes to the model before the popover closes.
  const auto picker = [&model](const Action& close) {
    return colourPicker(model.pickerStart(),
                        [&model, close](const QString& hex) {
                          model.pick(hex);
                          close();
                        })
        .margin(8);
  };
  // The swatch keeps its full opacity when disabled, since fading would falsify the colour it
  // shows. Whether there is an opacity field is settled once, while the row is built.
  return row({.spacing = 6},
             pressable(nullptr)
                 .id(identifier + "-swatch")
                 .label(model.name + " colour")
                 .value([&model] { return model.hex(); })
                 .size(controlHeight)
                 .radius(tokens::radiusControl)
                 .border(tokens::pageLine2)
                 .fill([&model] { return toQColor(model.colour()); })
                 .enabled(isEditable)
                 .disabledOpacity(1)
                 .popover(picker, {.id = identifier + "-picker"}),
             inspectorWell(textField([&model] { return model.hexText(); },
                                     [&model](const QString& typed) { model.typeHex(typed); }))
                 .id(identifier + "-hex")
                 .label(model.name + " hex")
                 .font({.size = 12, .design = Design::mono})
                 .ink([&model] { return valueInk(model.isInherited()); })
                 .enabled(isEditable)
                 .onSubmit([&model](const QString&) { model.commitHex(); })
                 .onCancel([&model] { model.revertHex(); })
                 .onEditing([&model](bool editing) {
                   // Editing also ends after Return or Escape, so commitHex() can run again on
                   // text that is already committed or reverted.
                   if (!editing) model.commitHex();
                 }),
             model.opacity ? numberField(*model.opacity, identifier + "-opacity").width(72) : nullptr)
      .id(identifier);
}

// The header stays while the body comes and goes, so the title and the action remain in place for
// a section that is absent.
View inspectorSection(InspectorSectionViewModel& model, const QString& identifier, Builder rows) {
  const auto actionName = [&model] { return model.actionName(); };
  const auto header = row(
      text(
          model.title, tokens::textBandTitle,
          [&model] { return model.isPresent() ? tokens::pageText1 : tokens::pageText3; }, Weight::semibold)
          .expandX(),
      button([&model] { return model.actionGlyph(); }, [&model] { model.toggle(); })
          .look(looks::quiet)
          .font(15)
          .size(24)
          .id(identifier + "-action")
          .label(actionName)
          .help(actionName)
          .visible([&model] { return model.showsAction(); }));
  // The builder is kept and called anew each time the section becomes present, so it must be able
  // to run more than once.
  const auto body = when(model.isPresent, [rows = std::move(rows)] {
    return box(rows()).margin({0, 0, 0, 4}).entrance(MotionToken::popIn);
  });
  return column({.align = Align::fill},
                column({.spacing = 6, .padding = {14, 10, 14, 7}, .align = Align::fill}, header.minHeight(24),
                       body),
                divider())
      .id(identifier);
}

// The place after the control has three states: the source word if there is one, otherwise the
// reset button if the model can be edited, otherwise nothing. The spoken value puts "set here"
// before the source word, and falls back to "default".
View designRow(OverrideViewModel& model, const QString& identifier, QWidget* content) {
  const auto word = [&model] { return model.sourceWord().value_or(QString()); };
  return row({.spacing = 6}, row(content).expandX(),
             text(word, tokens::textBody, tokens::pageText3)
                 .id(identifier + "-source")
                 .rigid()
                 .visible([&model] { return model.sourceWord().has_value(); }),
             resetButton(model).id(identifier + "-reset").visible([&model] {
               // Even when visible here, the button may be transparent, because its opacity
               // follows showsReset(). It then still holds its place in the row.
               return !model.sourceWord() && !model.isReadOnly();
             }))
      .id(identifier)
      .value(
          [&model] { return model.isSet() ? QString("set here") : model.sourceWord().value_or("default"); })
      .onHover([&model](bool hovered) { model.isHovered = hovered; });
}

Segment barSegment(const QString& name, std::vector<IconBar> bars) {
  return {
      .label = name,
      .glyph = [bars = std::move(bars)](QPainter& painter, const QRect& frame, const QColor& ink) {
        // Bars are placed relative to a box of fixed glyph size that is aligned within the frame,
        // so a larger segment does not stretch them.
        const auto origin = aligned(frame, {IconSegments::glyphWidth, IconSegments::glyphHeight}).topLeft();
        for (const auto& bar : bars) {
          // The bar's opacity multiplies the ink's own alpha: ink at 0.5 and a bar at 0.4 give
          // 0.2. Bars taller than 1 get round ends; a hairline keeps square ones.
          drawSurface(
              painter, QRectF(bar.x, bar.y, bar.width, bar.height).translated(origin),
              {.fill = withAlpha(ink, ink.alphaF() * bar.opacity), .radius = bar.height > 1 ? capsule : 0});
        }
      }};
}

View iconToggles(const std::vector<IconToggle>& toggles, const QString& identifier,
                 const std::function<bool(const IconToggle&)>& isOn,
                 const std::function<void(const IconToggle&)>& flip) {
  // The closures given to the button copy flip, isOn and toggle, because they are called after
  // this function has returned.
  const auto toggleButton = [&](const IconToggle& toggle) {
    const ButtonLook look{.font = {tokens::textSectionName, Weight::bold,
                                   toggle.italicCaption ? Design::serif : Design::sans, toggle.italicCaption},
                          .radius = tokens::radiusSegmentKnob,
                          .normal = {.ink = tokens::libraryText3},
                          .hovered = {.ink = tokens::libraryText2},
                          .selected = {tokens::libraryKnob, tokens::libraryKnobEdge, tokens::libraryText1}};
    // The name becomes the end of the identifier: "Small Caps" under "style" gives
    // "style-small-caps".
    return button(toggle.caption, [flip, toggle] { flip(toggle); })
        .look(look)
        .size(IconSegments::segmentWidth, IconSegments::segmentHeight)
        .id(identifier + '-' + toggle.name.toLower().replace(' ', '-'))
        .label(toggle.name)
        .help(toggle.name)
        .role(QAccessible::CheckBox)
        .selected([isOn, toggle] { return isOn(toggle); })
        .value([isOn, toggle] { return isOn(toggle) ? "on" : "off"; });
  };
  return row({.spacing = 1, .padding = IconSegments::padding}, each(toggles, toggleButton))
      .id(identifier)
      .radius(tokens::radiusSegment)
      .fill(tokens::libraryTrack)
      .rigid();
}

Field noteField(NoteEditing editing) {
  return textArea(std::move(editing.note), std::move(editing.type))
      .label(NoteTexts::noteTitle)
      .placeholder(NoteTexts::notePlaceholder)
      .padding({6, 4})
      .minHeight(24)
      .radius(tokens::radiusBadge)
      .onUndo(std::move(editing.command))
      .onEditing([leave = std::move(editing.leave)](bool isEditing) {
        // Only the end of editing is passed on; its start is ignored.
        if (!isEditing) leave();
      });
}

}  // namespace qlm::ui
