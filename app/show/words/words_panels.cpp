/*
 * Builds the contents of the format bar and of the colour popover it asks for. Both read the
 * formatting through callbacks that take the selection from the shared state at the time they run,
 * and both write through model.formatting in the same way. The bar only requests a popover through
 * openColours; the popover sets palette colours itself and leaves custom ones to the actions it is
 * given. The model is held by reference and must outlive both widgets, while the state is shared
 * with them.
 */
#include "app/show/words/words_panels.h"

#include "app/kit/inspector/colour_picker.h"
#include "app/kit/kit.h"
#include "app/show/show_colours.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

// The colour a selection has of a kind, when all of it has the same one.
std::optional<pb::Rgba> uniformColour(const ShowTextColourState& state) {
  // A mixed selection and one with no colour both come back as none, so callers can't tell them
  // apart here.
  if (state.isMixed || !state.hex) return std::nullopt;
  return ShowEditorModel::rgba(*state.hex);
}

}  // namespace

QWidget* showWordsFormatBar(ShowEditorModel& model, const std::shared_ptr<ShowWordsFormatState>& state,
                            const std::function<void(std::optional<ShowTextColourKind>)>& openColours) {
  ShowFormatting& formatting = model.formatting;
  const auto id = [](const QString& suffix) { return "show-editor-format-" + suffix; };
  // This builder and the two below may capture locals by reference because they run only before
  // the function returns. The callbacks they hand out live on in the widgets, so those copy the
  // shared state and refer only to the model's formatting.
  const auto level = [&, state](pb::LineLevel line, const QString& title) {
    return formatButton({.id = id(ShowFormatting::levelName(line)),
                         .on = [&formatting, state, line] { return formatting.level(state->selection()) == line; },
                         .help = title,
                         .action = [&formatting, state, line] { formatting.setLevel(line, state->selection()); }},
                        TextRun{.text = title});
  };
  const auto toggle = [&, state](ShowTextToggle which, TextRun face) {
    return formatButton({.id = id(rawValue(which)),
                         .on = [&formatting, state, which] { return formatting.isOn(which, state->selection()); },
                         .help = label(which),
                         .action = [&formatting, state, which] { formatting.toggle(which, state->selection()); }},
                        face);
  };
  const auto colourButton = [&, state](ShowTextColourKind kind) {
    // Read again at each call, so the letter and its fill go by the present selection.
    const auto shown = [&formatting, state, kind] { return uniformColour(formatting.colour(kind, state->selection())); };
    const bool isText = kind == ShowTextColourKind::text;
    // One letter serves both kinds: the text button paints the letter in the selection's colour,
    // the highlight button paints the fill behind it. Without a uniform colour the letter is in
    // the primary text colour and the fill is an invalid QColor.
    const View face = text("A", 12, [shown, isText] {
                        const auto colour = shown();
                        return isText && colour ? paintedColour(*colour) : colours::primaryText;
                      })
                          .padding({isText ? 0 : 4, 0})
                          .radius(3)
                          .fill([shown, isText] {
                            const auto colour = shown();
                            return !isText && colour ? paintedColour(*colour) : QColor();
                          });
    return formatButton({.id = id(isText ? "colour-text" : "colour-highlight"),
                         .on = [state, kind] { return state->open() == kind; },
                         .help = isText ? "Text color" : "Background color",
                         .action = [state, kind, openColours] {
                           // Works as a switch between kinds: with text open, pressing text passes
                           // none, and pressing highlight passes highlight. The button lights up
                           // by state->open(), which isn't changed here, so openColours has to see
                           // to that.
                           openColours(state->open() == kind ? std::nullopt : std::optional(kind));
                         }},
                        face);
  };
  return column({.spacing = 2, .padding = 6},
                row({.spacing = 2}, level(pb::LINE_LEVEL_TITLE, "Title"), level(pb::LINE_LEVEL_HEADING, "Heading"),
                    level(pb::LINE_LEVEL_BODY, "Body")),
                row({.spacing = 2}, toggle(ShowTextToggle::bold, {.text = "B", .weight = Weight::bold}),
                    toggle(ShowTextToggle::italic, {.text = "I", .italic = true}),
                    toggle(ShowTextToggle::underline, {.text = "U", .underline = true}),
                    toggle(ShowTextToggle::strike, {.text = "S", .strike = true}),
                    formatButton({.id = id("clear"),
                                  .help = "Clear formatting",
                                  .action = [&formatting, state] { formatting.clearStyles(state->selection()); }},
                                 TextRun{.text = "Tx"})),
                row({.spacing = 2}, colourButton(ShowTextColourKind::text), colourButton(ShowTextColourKind::highlight)))
      .keep(state)
      .id("show-editor-format-bar-content");
}

namespace {

// `entry` is used only while the cell is built. The press callback keeps its own copy of the hex,
// as the palette entry may be gone by then.
View swatchCell(ShowEditorModel& model, const std::shared_ptr<ShowWordsFormatState>& state, ShowTextColourKind kind,
                const pb::PaletteEntry& entry, bool current, const Action& picked) {
  // An entry without a colour gives no hex, and pressing its cell passes that absence on to
  // setColour.
  const std::optional<QString> hex =
      entry.has_color() ? std::optional(ShowEditorModel::hex(entry.color())) : std::nullopt;
  const bool isText = kind == ShowTextColourKind::text;
  const QColor colour = entry.has_color() ? paintedColour(entry.color()) : QColor();
  // Only a highlight entry with a colour fills its cell. Text entries show their colour in the
  // letter, over the same dark ground as an entry without one.
  const QColor fill = !isText && colour.isValid() ? colour : rgb(0x262626);
  QWidget* letter = isText ? static_cast<QWidget*>(text("A", 14, colour.isValid() ? colour : colours::primaryText,
                                                            Weight::semibold))
                          : nullptr;
  View face = overlay(letter)
                  .size(32)
                  .radius(6)
                  .fill(fill);
  face = current ? face.border(colours::accent, 2) : face.border(white(0.14)).hoverBorder(white(0.25));
  const QString name = QString::fromStdString(entry.name());
  // The colour is set before picked runs, so picked finds the formatting already changed.
  return pressable(face, [&model, state, kind, hex, picked] {
           model.formatting.setColour(kind, hex, state->selection());
           // The id comes from the entry's name, so a text entry named "Red" ends in "text-red".
           // Names in one palette must differ, even when lowercased, for the ids to be unique.
           picked();
         })
      .help(name)
      .label(name)
      .id(QString("show-editor-format-%1-%2").arg(isText ? "text" : "highlight", name.toLower()));
}

}  // namespace

QWidget* showWordsColourPopover(ShowEditorModel& model, const std::shared_ptr<ShowWordsFormatState>& state,
                                ShowTextColourKind kind, const ShowWordsColourActions& actions) {
  const bool isText = kind == ShowTextColourKind::text;
  // Captures by value what it needs beyond the model, since it can run again after this function
  // has returned.
  const auto grid = [&model, state, kind, actions, isText] {
    const ShowTextColourState chosen = model.formatting.colour(kind, state->selection());
    std::vector<QWidget*> cells;
    for (const pb::PaletteEntry& entry : model.formatting.palette(kind)) {
      const std::optional<QString> hex =
          entry.has_color() ? std::optional(ShowEditorModel::hex(entry.color())) : std::nullopt;
      // A cell is marked as current only if the selection's whole colour state equals this one
      // colour. For an entry without a colour, the comparison is with a uniform state that has no
      // hex.
      cells.push_back(swatchCell(model, state, kind, entry, chosen == ShowTextColourState::uniform(hex), actions.picked));
    }
    // Comes after the palette and sets no colour itself; it only calls actions.custom.
    cells.push_back(pressable(overlay(colourWheel(18)).size(32).radius(6).border(white(0.14)), actions.custom)
                        .help("Custom colour")
                        .label("Custom…")
                        .id(QString("show-editor-format-%1-custom").arg(isText ? "text" : "highlight")));
    std::vector<QWidget*> rows;
    // Splits the cells into rows of five, with the min stopping the last row at the end: 13 cells
    // make rows of 5, 5 and 3.
    for (std::size_t at = 0; at < cells.size(); at += 5) {
      std::vector<QWidget*> line(cells.begin() + at, cells.begin() + std::min(cells.size(), at + 5));
      rows.push_back(row({.spacing = 6}, line));
    }
    return column({.spacing = 6}, text(isText ? "Text color" : "Background color", 9, colours::secondaryText),
                  column({.spacing = 6}, rows));
  };
  // Read once, when the popover is built, so the picker's starting colour doesn't follow later
  // changes. It is none for a mixed selection.
  const auto start = uniformColour(model.formatting.colour(kind, state->selection()));
  // The picker sits beside the rebuilt grid, not inside it, so renewing the swatches doesn't
  // replace a picker in use. It appears while state->picking() holds.
  return column({.spacing = 6, .padding = 8}, rebuild(grid),
                when([state] { return state->picking(); },
                     [start, apply = actions.applyCustom] { return colourPicker(start, apply); })
                    .transition())
      .keep(state)
      .id("show-editor-format-colours-content");
}

}  // namespace qlm
