// What is on the current slide, and the position and size of the selected box.
#include "app/kit/controls/panel_controls.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"

namespace qlm {

using namespace ui;

namespace {

// The fixed width of 22 keeps the titles beside the glyphs in one column, however wide a glyph is.
View glyphSlot(const QString& glyph) {
  return centered(text(glyph, 12, tokens::textPlaceholder)).width(22);
}

// Draws one box of the slide; pressing it selects that box on the stage. The title takes the spare
// width, while the word for the kind is rigid and keeps its full length.
View boxRow(ShowStageModel& stage, const ShowStageListRow& entry) {
  // `entry` refers into a list that is only borrowed while the rows are built, so the callback
  // keeps the number instead. Element 7 gives the id "show-element-row-7".
  const std::uint32_t element = entry.element;
  return pressable(row({.spacing = 8, .padding = {0, 3}}, glyphSlot(entry.glyph),
                       text(entry.title, 12, tokens::textSecondary).expandX(), gap(4),
                       text(entry.kindWord, 12, tokens::textTertiary).rigid()),
                   [&stage, element] { stage.selectElement(element); })
      .label(entry.accessibilityName())
      .expandX()
      .hugY()
      .id(QString("show-element-row-%1").arg(element));
}

// Draws the background's line, with a button beside it that removes the background. The two are
// siblings in an outer row, so pressing the button does not also go through the row's own select
// action.
View backgroundRow(ShowStageModel& stage, const QString& glyph) {
  // Passed on as a function rather than a value, so selecting or leaving the background changes
  // the highlight and the selected state without building the row again.
  const auto selected = [&stage] { return stage.backgroundSelected(); };
  // The left padding of 4 and the margin of -4 at the end cancel out: the glyph starts at 0, as in
  // the box rows, and only the fill sticks out by 4.
  return row({.spacing = 8, .padding = {4, 3}},
             pressable(row({.spacing = 8}, glyphSlot(glyph),
                           text(ShowEditorPanelModel::backgroundTitle, 12, tokens::textSecondary).expandX()),
                       [&stage] { stage.selectBackground(); })
                 .label(ShowEditorPanelModel::backgroundTitle)
                 .selected(selected)
                 .expandX()
                 .id("show-element-row-background"),
             showPanelIconButton("close", ShowEditorPanelModel::removeTitle,
                                 [&stage] { stage.removeSelectedBackgroundLine(); })
                 .id("show-element-row-background-remove"))
      .radius(3)
      .fill([selected] { return selected() ? withAlpha(tokens::accentBlue, 0.18) : transparent; })
      // The highlight reaches past the rows above while the words line up with theirs.
      .margin({-4, 0})
      .expandX()
      .hugY();
}

}  // namespace

// The boxes and the background are followed by two separate switches, so a change to one list does
// not build the other again. The heading stands outside both and stays put.
View showOnThisSlide(ShowStageModel& stage) {
  return column(
             {.spacing = 2, .align = Align::fill}, panelHeading(ShowEditorPanelModel::onThisSlideTitle),
             switchOn([&stage] { return stage.panel().rows; },
                      [&stage](const std::vector<ShowStageListRow>& rows) -> QWidget* {
                        // This looks at the box rows alone; the background line is decided by the
                        // switch below.
                        if (rows.empty())
                          return text(ShowEditorPanelModel::nothingYet, 12, tokens::textTertiary).id("show-nothing-yet");
                        std::vector<QWidget*> views;
                        for (const auto& entry : rows) views.push_back(boxRow(stage, entry));
                        return column({.spacing = 2, .align = Align::fill}, views);
                      }),
             switchOn([&stage]() -> std::optional<QString> {
                        // Only the glyph is handed on as the value to follow. Other changes to the
                        // background leave the row standing, and an empty optional takes it away.
                        const auto& background = stage.panel().background;
                        if (!background) return std::nullopt;
                        return background->glyph;
                      },
                      [&stage](const std::optional<QString>& glyph) -> QWidget* {
                        return glyph ? static_cast<QWidget*>(backgroundRow(stage, *glyph)) : nullptr;
                      }))
      .id("show-on-this-slide");
}

// A header that folds out the four edges of the box. The header keeps showing them as one line of
// text, so the numbers can be read while the section is shut.
View showBoxSection(ShowStageModel& stage, const ShowStageElementPanel& panel, State<bool> open) {
  struct Edge {
    pb::EditOp::SetBoxEdge::BoxEdge edge;
    QString caption;
  };
  // The position in this table is the index edgeView takes: 0 and 1 fill the first row below, 2
  // and 3 the second. Changing the order moves the fields. Being static, the table can be used in
  // the lambdas without a capture and is still there when they run.
  static const Edge edges[] = {{pb::EditOp::SetBoxEdge::BOX_EDGE_X, "X"},
                               {pb::EditOp::SetBoxEdge::BOX_EDGE_Y, "Y"},
                               {pb::EditOp::SetBoxEdge::BOX_EDGE_WIDTH, "W"},
                               {pb::EditOp::SetBoxEdge::BOX_EDGE_HEIGHT, "H"}};
  // This and the next two are copies, since the fields are built when the section opens and
  // `panel` is only a reference.
  const ShowStageTarget target = panel.target;
  const QString line = panel.boxLine();
  const std::vector<int> box = panel.box;
  const auto edgeView = [&stage, target, box](int index) {
    const Edge& edge = edges[index];
    // A box with fewer than four numbers leaves the remaining fields empty instead of reading past
    // its end: with {10, 20}, X shows 10, Y shows 20, and W and H are blank.
    const QString value = index < int(box.size()) ? QString::number(box[index]) : QString();
    return row({.spacing = 4}, text(edge.caption, 12, tokens::textTertiary).rigid(),
               panelField(value, "%",
                          [&stage, target, which = edge.edge](const QString& typed) {
                            // The typed text goes to the stage unparsed, together with the edge it
                            // belongs to. The percent sign is a separate text beside the field and
                            // not part of the value.
                            stage.setBoxEdge(which, typed, target);
                          })
                   .id("show-element-box-" + edge.caption.toLower() + "-field")
                   .expandX(),
               text("%", 12, tokens::textTertiary).rigid())
        .help(edge.caption + " %")
        .label(edge.caption)
        .expandX()
        .id("show-element-box-" + edge.caption.toLower());
  };
  // `open` belongs to the caller. The caret, the selected state and the fields below all read it
  // through functions, so one press changes the three together without building the section again.
  return column({.spacing = 8, .align = Align::fill},
                pressable(row({.spacing = 4}, icon([open] { return open() ? QString("caret-open") : QString("caret-shut"); }),
                              text("Box", 12, tokens::textSecondary).expandX(), gap(4), text(line, 12, tokens::textTertiary)),
                          [open] { open.set(!open()); })
                    .ink(tokens::textPlaceholder)
                    .label("Box, " + line)
                    .selected([open] { return open(); })
                    .expandX()
                    .id("show-element-box"),
                when([open] { return open(); },
                     [edgeView] {
                       return column({.spacing = 8, .align = Align::fill}, row({.spacing = 8}, edgeView(0), edgeView(1)),
                                     row({.spacing = 8}, edgeView(2), edgeView(3)));
                     }));
}

// Draws one pill for each move in panelOrder, which alone decides their order and number.
View showArrangeRow(ShowStageModel& stage) {
  std::vector<QWidget*> buttons;
  for (const ShowArrange move : ShowArranges::panelOrder) {
    // `at` throws std::out_of_range for a move that is not listed, so a move added to panelOrder
    // needs an entry here as well. The first name picks the icon; the second ends the button's id,
    // as in "show-element-arrange-front".
    static const std::map<ShowArrange, std::pair<QString, QString>> names{
        {ShowArrange::front, {"arrange-front", "front"}},
        {ShowArrange::forward, {"arrange-forward", "forward"}},
        {ShowArrange::backward, {"arrange-backward", "backward"}},
        {ShowArrange::back, {"arrange-back", "back"}}};
    const auto& [iconName, caseName] = names.at(move);
    // Whether a move is possible depends on the stage, so it is asked through a function. The
    // pills then go grey or come back without the row being built anew. The move goes to the stage
    // without a target.
    buttons.push_back(
        pressable(column({.spacing = 2, .padding = {0, 4}, .align = Align::center}, icon(iconName),
                         text(ShowArranges::word(move), 9, tokens::textPlaceholder)),
                  [&stage, move] { stage.arrange(move); })
            .look(looks::panelPill)
            // Half the pill's side padding, so that the four words fit their share of the row.
            .padding({looks::panelPill.padding.left() / 2, looks::panelPill.padding.top()})
            .ink(tokens::textPlaceholder)
            .enabled([&stage, move] { return stage.canArrange(move); })
            .help(ShowArranges::title(move))
            .label(ShowArranges::title(move))
            .expandX()
            .id("show-element-arrange-" + caseName));
  }
  return panelRow("Arrange", row({.spacing = 4, .align = Align::center}, buttons).expandX()).id("show-element-arrange");
}

}  // namespace qlm
