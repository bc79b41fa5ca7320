/*
 * Shows the current stage message as a button whose caption is worked out again on a regular tick.
 * The chip exists only while the live state holds a message; a click runs the caller's action, and
 * the context menu clears the message through the transport. The live model and the clock are held
 * by reference and must outlive the widget.
 */
#include "app/commands/stage_message_chip.h"

#include "app/kit/kit.h"
#include "models/live/live_model.h"
#include "models/live/readouts/stage_message_text.h"

namespace qlm {
namespace {

using namespace ui;

constexpr Seconds chipTickInterval{0.25};

constexpr ButtonLook chipLook{.font = {tokens::textTag, Weight::semibold, Design::tabular},
                              .height = 20,
                              .padding = {7, 0},
                              .radius = tokens::radiusChip,
                              .normal = {.fill = tokens::paletteSelect, .ink = tokens::accentBlueText},
                              .hovered = {tokens::accentBlueGlow}};

View chip(LiveModel& live, const Action& onOpen, const Scheduler& clock) {
  // Copies of this state share one value: the tick below sets it, and the caption, which reads it,
  // is refreshed.
  const State<std::uint64_t> lastTick;
  const auto caption = [&live, &clock, lastTick] {
    const auto& message = live.state.stageMessage();
    // The later of the two times is used, so a message sent between ticks is not measured from a
    // time before it. With a tick at 10.00 s and a message at 10.20 s, the caption counts from
    // 10.20 s.
    return message ? StageMessageText::chip(*message, std::max(lastTick(), clock.nowNs())) : QString();
  };
  const Button face = button(caption, onOpen).look(chipLook);
  // The time at the end must stay readable however long the message is.
  Text(face->title).elide(Qt::ElideMiddle);
  return face.id("stage-message-chip")
      .margin({8, 6, 8, 0})
      .help(StageMessageText::chipHelp)
      .maxWidth(StageMessageText::chipMaxWidth)
      .every(chipTickInterval, [&clock, lastTick] { lastTick.set(clock.nowNs()); })
      .contextMenu([&live] {
        return MenuItems{{.title = StageMessageText::clearTitle,
                          .run = [&live] { live.transport.clearStageMessage(); },
                          .id = "stage-message-chip-clear"}};
      });
}

}  // namespace

QWidget* stageMessageChip(LiveModel& live, std::function<void()> onOpen, const Scheduler& clock) {
  return when([&live] { return live.state.stageMessage->has_value(); },
              [&live, onOpen = std::move(onOpen), &clock] { return chip(live, onOpen, clock); });
}

}  // namespace qlm
