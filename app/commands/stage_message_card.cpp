/*
 * Builds the command palette's page for putting a message on the stage display. The palette's
 * query doubles as the message text: while it is empty the preset buttons are offered, and once
 * something is typed a quotation of it takes their place. Presets and the send button both go
 * through sendStageMessage, while the hold choice and Clear act directly on the composer in
 * palette.stage. The views keep references to the palette and its composer, so both must outlive
 * them.
 */
#include "app/commands/palette_parts.h"
#include "app/kit/kit.h"
#include "models/live/readouts/stage_message_text.h"

namespace qlm {
namespace {

using namespace ui;
using Composer = StageMessageComposer;

constexpr std::size_t buttonsPerRow = 3;

constexpr ButtonLook sendLook{.font = {tokens::textBody, Weight::semibold},
                              .height = 26,
                              .padding = {11, 0},
                              .normal = {.fill = tokens::paletteSelect, .ink = tokens::libraryText1},
                              .hovered = {tokens::accentBlueGlow}};

// The font is set after the look, so chip, link and send buttons share one text size and weight.
Button cardButton(const QString& title, const ButtonLook& look, Action action) {
  return button(title, std::move(action)).look(look).font(tokens::textBody, Weight::semibold);
}

View titleRow(const Composer& stage) {
  // The empty string covers the moment when the message has gone; the visibility test below hides
  // the line then.
  const auto upNow = [&] {
    const auto message = stage.stageMessage();
    return message ? "On stage: " + qs(message->text()) : QString();
  };
  return row({.spacing = 6},
             text(Composer::title, tokens::textBody, tokens::libraryText1, Weight::semibold).rigid(),
             text(upNow, tokens::textMeta, tokens::accentBlueText, Weight::semibold)
                 .id("command-palette-stage-up")
                 .visible([&] { return stage.stageMessage().has_value(); }));
}

View holdControl(Composer& stage) {
  std::vector<Segment> segments;
  // Segments keep the order of Composer::holds, because the clicked position is handed to setHold
  // as it is.
  for (const Composer::Hold& hold : Composer::holds) segments.push_back({hold.label});
  return segmented(segments, stage.holdIndex, [&](int index) { stage.setHold(index); }, {.isStill = true})
      .id("command-palette-stage-hold");
}

View presetButtons(CommandPaletteModel& palette) {
  // The preset pointer is captured by value, since the parameter is gone by the time of the click.
  // The index in the identifier is what tests use to find a preset.
  std::vector<QWidget*> buttons = each(Composer::presets, [&](const char* preset, int index) {
    return cardButton(preset, looks::chip, [&palette, preset] { palette.sendStageMessage(preset); })
        .id(qformat("command-palette-stage-preset-{}", index));
  });
  // Clear is in the list even while hidden, so the split into rows does not depend on whether a
  // message is up.
  buttons.push_back(cardButton("Clear", looks::chip, [&] { palette.stage.clear(); })
                        .id("command-palette-stage-clear")
                        .visible([&] { return palette.stage.stageMessage().has_value(); }));
  // The first row takes three buttons and the second the rest: five presets and Clear make three
  // and three. Fewer than three buttons in all would break the precondition of first().
  const std::span all(buttons);
  return column({.spacing = 6}, row({.spacing = 6}, all.first(buttonsPerRow)),
                row({.spacing = 6}, all.subspan(buttonsPerRow)));
}

}  // namespace

// The send button passes on even an empty query; if the composer refuses, its reason appears in
// the amber line at the bottom.
View stageMessageCard(CommandPaletteModel& palette) {
  Composer& stage = palette.stage;
  return scrollView(column(
      {.spacing = 10, .padding = {16, 12}},
      cardButton("← Search", looks::link, [&] { palette.leaveStageMode(); }).id("command-palette-stage-back"),
      titleRow(stage), text(Composer::note, tokens::textBody, tokens::libraryText3).wrap(),
      holdControl(stage), presetButtons(palette).visible([&] { return palette.query->isEmpty(); }),
      text([&] { return StageMessageText::quoted(palette.query()); }, tokens::textDisplay,
           tokens::libraryText1, Weight::semibold)
          .wrap()
          .id("command-palette-stage-quote")
          .visible([&] { return !palette.query->isEmpty(); }),
      cardButton(qformat("{}  {}", Composer::sendVerb, chordCaption(QlmKey::enter)), sendLook,
                 [&] { palette.sendStageMessage(palette.query()); })
          .id("command-palette-stage-send"),
      text([&] { return stage.refusal->value_or(""); }, tokens::textBody, tokens::accentAmberText)
          .wrap()
          .id("command-palette-stage-refusal")
          .visible([&] { return stage.refusal->has_value(); })));
}

}  // namespace qlm
