// How the words of a text or clock box look: level, size, word styles, colours, font, alignment,
// what a too-long text does, and the effects behind and around the words.
#include "app/editor/page/page_controls.h"
#include "app/kit/controls/format_button.h"
#include "app/kit/controls/panel_controls.h"
#include "app/kit/inspector/colour_picker.h"
#include "app/kit/inspector/inspector.h"
#include "app/kit/kit.h"
#include "app/show/panels/panel_parts.h"
#include "models/show/colour_text.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/editor/show_text_format.h"
#include "models/show/stage/stage_model.h"
#include "models/show/stage/text_bar_look.h"

namespace qlm {

using namespace ui;

namespace {

// Turns a level into the word that serves as its segment id, as in "show-text-level-body".
// levelRow uses it both to name the segments and to find a level again, so two levels in that list
// must not share a word. A level other than title or heading falls to "body".
QString levelWord(pb::LineLevel level) {
  switch (level) {
    case pb::LINE_LEVEL_TITLE: return "title";
    case pb::LINE_LEVEL_HEADING: return "heading";
    default: return "body";
  }
}

// No colour is painted as transparent, so callers can pass on an empty value without checking it.
QColor painted(const std::optional<pb::Rgba>& colour) {
  if (!colour) return transparent;
  return paintedColour(*colour);
}

// One swatch of the colour menu: an "A" in the colour, or the colour itself behind the words.
View colourCell(ShowTextColourKind kind, const pb::PaletteEntry& entry, bool current) {
  // An entry without a colour stands for having none. As a text colour it is an "A" in the usual
  // ink; as a highlight it is a red stroke across the cell.
  const std::optional<pb::Rgba> colour = entry.has_color() ? std::optional(entry.color()) : std::nullopt;
  const bool highlight = kind == ShowTextColourKind::highlight;
  QWidget* mark = nullptr;
  if (!highlight) {
    mark = text("A", 13, colour ? painted(colour) : tokens::textSecondary, Weight::semibold);
  } else if (!colour) {
    mark = canvas([](QPainter& painter, const QRect& rect) {
      painter.save();
      painter.translate(rect.center());
      painter.rotate(45);
      // The strip is 2 wide and 56 long, centred on the origin and turned by 45 degrees. It
      // reaches about 20 above and below the centre, more than the 14 that half of the cell's
      // height comes to, so the stroke runs the whole way across.
      painter.fillRect(QRectF(-1, -28, 2, 56), tokens::accentRed);
      painter.restore();
    }).expand();
  }
  // From back to front: the ground, the mark, the edge and the ring. The ring is there for an
  // unpicked cell too, at opacity 0, and its margin of -2 sets it just outside the edge, so
  // picking a colour moves nothing.
  return overlay(box().fill(highlight && colour ? painted(colour) : tokens::surfaceInput).radius(6).expand(), mark,
                 box().radius(6).border(tokens::borderMedium, 1).expand(),
                 box().radius(8).border(tokens::accentBlue, 1.5).opacity(current ? 1.0 : 0.0).expand().margin(-2))
      .height(28)
      .expandX();
}

// The palette of one kind of colour, with a picker for a custom colour folded away beneath it.
// Both ways of choosing write to the stage and then call close, so a choice ends the menu.
View colourMenu(ShowStageModel& stage, ShowEditorModel& editor, ShowTextColourKind kind, Action close) {
  const State<bool> custom(false);
  const QString word = rawValue(kind);
  // The swatches are built inside rebuild so that the ring can move when the colour of the
  // selected words changes while the menu is open.
  auto swatches = rebuild([&stage, &editor, kind, close, word] {
    const ShowTextColourState state = stage.barColour(kind);
    std::vector<QWidget*> cells;
    for (const auto& entry : editor.formatting.palette(kind)) {
      const std::optional<QString> hex =
          entry.has_color() ? std::optional(ShowEditorModel::hex(entry.color())) : std::nullopt;
      const QString name = ShowEditorPanelModel::swatchName(kind, entry);
      // An entry without a colour is compared as an empty value, so it is ringed when the words
      // have no colour of their own. A mixed selection is not uniform and rings no swatch.
      const bool current = state == ShowTextColourState::uniform(hex);
      cells.push_back(pressable(colourCell(kind, entry, current),
                                [&stage, kind, hex, close] {
                                  stage.setBarColour(kind, hex);
                                  close();
                                })
                          .help(name)
                          .label(title(kind) + ", " + name)
                          .selected(current)
                          .expandX()
                          .id("show-text-" + word + "-" + name.toLower()));
    }
    return static_cast<QWidget*>(grid({.spacing = 6, .columns = 5}, cells));
  });
  return column({.padding = 8, .align = Align::fill}, swatches,
                box().height(1).fill(tokens::borderSubtle).expandX().margin({0, 8, 0, 4}),
                pressable(row({.spacing = 8, .padding = 6}, colourWheel(14),
                              text(ShowEditorPanelModel::customTitle, 12, tokens::textSecondary).expandX(),
                              icon([custom] { return custom() ? QString("caret-up") : QString("menu-down"); }, 9)
                                  .ink(tokens::textTertiary)),
                          [custom] { custom.set(!custom()); })
                    .ink(tokens::textSecondary)
                    .radius(6)
                    .fill([custom] { return custom() ? tokens::surfaceChip : transparent; })
                    .expandX()
                    .id("show-text-" + word + "-custom"),
                when([custom] { return custom(); },
                     [&stage, kind, close, word] {
                       // Unlike the live picker of the show's style chip, this one hands over a
                       // finished colour: one call sets it and closes the menu.
                       return colourPicker(stage.barPickerStart(kind),
                                           [&stage, kind, close](const QString& hex) {
                                             stage.setBarColour(kind, hex);
                                             close();
                                           })
                           .margin({0, 6, 0, 0})
                           .id("show-text-" + word + "-picker");
                     }))
      .width(236);
}

// The button for the text colour or the highlight. A bar under the glyph shows the colour that the
// picker would start from, and pressing the button opens or closes colourMenu.
View colourButton(ShowStageModel& stage, ShowEditorModel& editor, ShowTextColourKind kind) {
  const State<bool> open(false);
  const QString word = rawValue(kind);
  const auto start = [&stage, kind] { return stage.barPickerStart(kind); };
  QWidget* glyph = nullptr;
  if (kind == ShowTextColourKind::text) {
    glyph = text("A", 13, tokens::textSecondary, Weight::semibold);
  } else {
    glyph = canvas([](QPainter& painter, const QRect& rect) {
              QPainterPath pen;
              pen.moveTo(4.5, 9.5);
              // The outline of the pen in the glyph's own coordinates. It spans 4.5 to 12 across
              // and 2 to 9.5 down, and half of the 1.4 stroke adds 0.7 on each side, so it stays
              // within the 14 by 13 canvas.
              for (const QPointF point : {QPointF(5.5, 6.5), QPointF(10, 2), QPointF(12, 4), QPointF(7.5, 8.5)})
                pen.lineTo(point);
              pen.closeSubpath();
              painter.save();
              // The points count from the glyph's corner, so the painter is moved to where the
              // canvas lies. The save and restore around it keep the shift and the pen from
              // leaking out.
              painter.translate(rect.topLeft());
              painter.setPen(QPen(tokens::textSecondary, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
              painter.drawPath(pen);
              painter.restore();
            }).size(14, 13);
  }
  // Shows either a fill or an edge: with a colour the edge is transparent, and without one the
  // edge alone marks where the bar is.
  const auto bar = box()
                       .size(14, 3)
                       .radius(1)
                       .fill([start] { return painted(start()); })
                       .border([start] { return start() ? transparent : tokens::borderMedium; });
  return pressable(row({.spacing = 6, .padding = {8, 0, 6, 0}},
                       column({.spacing = 2, .align = Align::center}, glyph, bar),
                       icon("menu-down", 9).ink(tokens::textTertiary)),
                   [open] { open.set(!open()); })
      .ink(tokens::textSecondary)
      .height(28)
      .radius(6)
      .fill([open] { return open() ? tokens::surfaceChip : transparent; })
      .border(tokens::borderMedium)
      .help(kind == ShowTextColourKind::text ? "Text" : "Highlight")
      .label(title(kind))
      .value([&stage, kind] { return stage.barColour(kind).isMixed ? ShowStageModel::mixedWord : QString(); })
      .id("show-text-" + word)
      .popoverWhile([open] { return open(); },
                    [&stage, &editor, kind, open] {
                      return static_cast<QWidget*>(colourMenu(stage, editor, kind, [open] { open.set(false); }));
                    },
                    {.id = "show-text-" + word + "-menu",
                     .placement = DropdownPlacement::below,
                     .onClose = [open] { open.set(false); }});
}

// A button for one word style. It asks the stage whether the style is on and changes it there, so
// it keeps no state that could drift from the selection.
View toggleButton(ShowStageModel& stage, ShowTextToggle toggle, const QString& id, const QString& help,
                  const QString& iconName) {
  return formatButton({.id = "show-editor-format-" + id,
                       .on = [&stage, toggle] { return stage.barIsOn(toggle); },
                       .help = help,
                       .action = [&stage, toggle] { stage.toggleBarStyle(toggle); }},
                      icon(iconName))
      .enabled([&stage, toggle] {
        // With words selected, all the styles can be used. With countdowns and no words, the
        // button works only for a style that can be set on a box as a whole.
        return stage.barHasWords() || (stage.barHasCountdowns() && ShowStageModel::stylesABox(toggle));
      });
}

// The segments that choose between title, heading and body. The stage works in levels and the
// segments in text ids, so levelWord translates on the way in and its result is searched on the
// way back.
View levelRow(ShowStageModel& stage) {
  ShowBlockChoices levels;
  for (const auto& level : ShowStageModel::barLevels()) levels.push_back({levelWord(level.level), level.title});
  return panelSegments(
             levels,
             [&stage] {
               // An empty id matches none of the segments, so no level is lit when there are no
               // words or the stage gives no single level.
               const auto level = stage.barLevel();
               return stage.barHasWords() && level ? levelWord(*level) : QString();
             },
             [&stage](const QString& id) {
               for (const auto& level : ShowStageModel::barLevels()) {
                 // Goes through the same list that the segments were made from, so an id from a
                 // segment finds its level. An id that matches nothing changes nothing.
                 if (levelWord(level.level) != id) continue;
                 stage.setBarLevel(level.level);
                 return;
               }
             },
             "show-text-level")
      .enabled([&stage] { return stage.barHasWords(); });
}

// The font and its weight side by side. The callbacks hold the look by reference, and
// showTextInspector keeps it alive as long as the inspector. The lists are made by functions, so
// the tick can follow the font in use.
View fontRow(ShowEditorModel& editor, ShowTextBarLook& look, const ShowStageElementPanel& panel) {
  const auto source = panel.fontSource;
  const auto weightName = [&look] {
    for (const auto& weight : ShowTextBarLook::weights())
      if (look.weight() == weight.weight) return weight.name;
    // Reached when the look's weight is none of the listed ones, which includes having no weight
    // to report.
    return ShowStageModel::mixedWord;
  };
  return row({.spacing = 6},
             pageSelectValue({.value = [&look] { return look.family().value_or(ShowStageModel::mixedWord); },
                              .choices =
                                  [&editor, &look] {
                                    PageChoices made;
                                    // The family name serves as both id and title, so the pick can
                                    // go to the look unchanged.
                                    for (const QString& family : editor.styles.fontChoices())
                                      made.push_back({family, family, look.family() == family});
                                    return made;
                                  },
                              .pick = [&look](const QString& family) { look.setFont(family); },
                              .identifier = "show-text-font",
                              .detail = ShowEditorPanelModel::fontSourceDetail(source).value_or(QString())})
                 .help(source ? "From " + *source : QString())
                 .expandX(),
             pageSelectValue({.value = weightName,
                              .choices =
                                  [&look] {
                                    PageChoices made;
                                    for (const auto& weight : ShowTextBarLook::weights())
                                      made.push_back({QString::number(weight.weight), weight.name,
                                                      look.weight() == weight.weight});
                                    return made;
                                  },
                              .pick =
                                  [&look](const QString& id) {
                                    bool ok = false;
                                    const std::uint32_t weight = id.toUInt(&ok);
                                    // The ids are the weights written as digits. Text that is no
                                    // number would convert to 0, so it is dropped and not set as a
                                    // weight.
                                    if (ok) look.setWeight(weight);
                                  },
                              .identifier = "show-text-weight"})
                 .width(86))
      .enabled([&look] { return look.hasLook(); });
}

// A heading that folds out the shadow, outline and box settings. The open state comes from the
// caller, and the heading and the sections share it. The summary reads the three sections from the
// look, so it stays right while they are folded away.
View effects(ShowTextBarLook& look, State<bool> open) {
  auto head = pressable(row({.spacing = 4}, icon([open] { return open() ? QString("caret-open") : QString("caret-shut"); }),
                            text("Effects", 12, tokens::textSecondary).rigid(), gap(4),
                            text([&look] {
                              return ShowTextBarLook::effectsSummary(look.boxSection().isPresent(),
                                                                    look.outlineSection().isPresent(),
                                                                    look.shadowSection().isPresent());
                            }, 12, tokens::textTertiary)
                                .expandX()),
                        [open] { open.set(!open()); })
                  .ink(tokens::textPlaceholder)
                  .enabled([&look] { return look.hasLook(); })
                  .selected([open] { return open(); })
                  .expandX()
                  .id("show-text-effects");
  // Each section pairs an inspector section from the look, which knows whether the effect is
  // present, with a function that makes its fields. The ids grow from the section's own, as in
  // "show-text-shadow-blur" under "show-text-shadow".
  auto sections = when([open] { return open(); }, [&look] {
    return column(
               {.spacing = 8, .align = Align::fill},
               inspectorSection(look.shadowSection(), "show-text-shadow",
                                [&look] {
                                  return static_cast<QWidget*>(
                                      column({.spacing = 6, .align = Align::fill},
                                             colourRow(look.shadowColour(), "show-text-shadow-colour"),
                                             numberField(look.shadowY(), "show-text-shadow-distance"),
                                             numberField(look.shadowBlur(), "show-text-shadow-blur"),
                                             numberField(look.shadowOpacity(), "show-text-shadow-opacity")));
                                }),
               inspectorSection(look.outlineSection(), "show-text-outline",
                                [&look] {
                                  return static_cast<QWidget*>(
                                      column({.spacing = 6, .align = Align::fill},
                                             colourRow(look.outlineColour(), "show-text-outline-colour"),
                                             numberField(look.outlineWidth(), "show-text-outline-width")));
                                }),
               inspectorSection(look.boxSection(), "show-text-box", [&look] {
                 return static_cast<QWidget*>(column(
                     {.spacing = 6, .align = Align::fill}, colourRow(look.boxColour(), "show-text-box-colour"),
                     row({.spacing = 6}, numberField(look.boxPadding(), "show-text-box-padding").expandX(),
                         numberField(look.boxCorner(), "show-text-box-corner").expandX())));
               }))
        .enabled([&look] { return look.hasLook(); });
  });
  return column({.spacing = 8, .align = Align::fill}, head, sections);
}

}  // namespace

// Puts the rows together for the selected box. Most controls work through one shared look, which
// caches what it reads from the stage, while the word styles, levels and colours go to the stage
// directly. The stage and its editor are held by reference and have to outlive the inspector.
View showTextInspector(ShowStageModel& stage, const ShowStageElementPanel& panel) {
  ShowEditorModel& editor = stage.editor();
  // The look is owned by a shared pointer, yet the rows capture a plain reference to it. It is the
  // keep call on the finished column that makes those references last beyond this function.
  auto look = std::make_shared<ShowTextBarLook>(stage);
  ShowTextBarLook& shared = *look;
  const State<bool> effectsOpen(false);
  // A clock gets no level row; its other rows are the same as those of a text box.
  const bool isClock = panel.target.kind == pb::STAGE_ELEMENT_KIND_CLOCK;
  std::vector<QWidget*> rows;
  if (!isClock) rows.push_back(levelRow(stage));
  rows.push_back(column(
      {.spacing = 4, .align = Align::fill},
      row({.spacing = 6}, numberField(shared.size(), "show-text-size").enabled([&shared] { return shared.hasLook(); }).expandX(),
          row(toggleButton(stage, ShowTextToggle::bold, "bold", "Bold", "format-bold"),
              toggleButton(stage, ShowTextToggle::italic, "italic", "Italic", "format-italic"),
              toggleButton(stage, ShowTextToggle::underline, "underline", "Underline", "format-underline"),
              toggleButton(stage, ShowTextToggle::strike, "strike", "Strikethrough", "format-strike")),
          formatButton({.id = "show-editor-format-clear",
                        .help = ShowFormatting::clearStylesLabel,
                        .action = [&stage] { stage.clearBarStyles(); }},
                       icon("format-clear"))
              .enabled([&stage] { return stage.barHasWords(); })),
      row({.spacing = 6}, numberField(shared.lineHeight(), "show-text-line").expandX(),
          numberField(shared.letterSpacing(), "show-text-space").expandX())
          .enabled([&shared] { return shared.hasLook(); })));
  // A text colour can also go to selected countdowns, whereas a highlight needs words to lie
  // behind, so the two buttons are enabled by different conditions.
  rows.push_back(row({.spacing = 6},
                     colourButton(stage, editor, ShowTextColourKind::text)
                         .enabled([&stage] { return stage.barHasWords() || stage.barHasCountdowns(); }),
                     colourButton(stage, editor, ShowTextColourKind::highlight)
                         .enabled([&stage] { return stage.barHasWords(); }),
                     spacer()));
  rows.push_back(fontRow(editor, shared, panel));
  // An alignment that the look cannot give is passed on as unspecified. Horizontal alignment is
  // read from the look but written through the stage; vertical alignment goes through the look
  // both ways.
  rows.push_back(row({.spacing = 6},
                     iconSegments<pb::Align>(IconSegments::aligns(),
                                             [&shared] { return shared.align().value_or(pb::ALIGN_UNSPECIFIED); },
                                             [&stage](pb::Align align) { stage.setAlign(align); })
                         .id("show-text-align"),
                     spacer(),
                     iconSegments<pb::VAlign>(IconSegments::valigns(),
                                              [&shared] { return shared.valign().value_or(pb::VALIGN_UNSPECIFIED); },
                                              [&shared](pb::VAlign valign) { shared.setVAlign(valign); })
                         .id("show-text-valign"))
                     .enabled([&shared] { return shared.hasLook(); }));
  // Tests whether the box has this setting at all, not whether it is on. A box that holds false
  // still gets the row, with "off" chosen; an empty value leaves the row out.
  if (panel.shrinks) {
    // Copied because the panel is a reference from the caller and may be gone when a segment is
    // pressed. The choice thus goes to the box that this inspector was built for.
    const ShowStageTarget target = panel.target;
    rows.push_back(panelRow("Too long", panelSegments(ShowStageModel::tooLongChoices(), *panel.shrinks ? "on" : "off",
                                                      [&stage, target](const QString& id) {
                                                        stage.setValue(pb::ELEMENT_SETTING_TOO_LONG, id, target);
                                                      })));
  }
  rows.push_back(panelDivider());
  rows.push_back(effects(shared, effectsOpen));
  // keep ties the look's lifetime to the column, so the references held by the rows and by the two
  // observers below stay valid for as long as the widget exists.
  auto inspector = column({.spacing = 8, .align = Align::fill}, rows).keep(look).id("show-text-inspector");
  // The look is read again after every change of the show and of the selection, and at once.
  editor.show.observe(inspector.get(), [&shared](const pb::Show&) { shared.read(); });
  // A new selection can change what the look should show without the show itself changing, so
  // observing the show alone would leave old values in the fields.
  stage.selection.observe(inspector.get(), [&shared](const std::vector<ShowStageBox>&) { shared.read(); });
  return inspector;
}

}  // namespace qlm
