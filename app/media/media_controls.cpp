/*
 * Composes the kit's rows, toggles, texts and boxes into the media views' controls, passing values
 * and callbacks straight through; only the help line remembers something between updates, the last
 * push count.
 */
#include "app/media/media_controls.h"

#include "app/kit/kit.h"

namespace qlm {

using namespace ui;

View mediaPropertyRow(const QString& label, const QString& icon, QWidget* value) {
  return row(mediaSettingLabel(label, icon).width(132), value, spacer()).minHeight(30);
}

View mediaSettingLabel(const QString& label, Value<QString> icon) {
  return row({.spacing = 7}, ui::icon(std::move(icon), 13).width(16).opacity(0.75), text(label))
      .ink(tokens::textTertiary);
}

Button mediaSwitch(const QString& label, Value<bool> isOn, std::function<void(bool)> set) {
  constexpr QColor trackWhileOn = rgb(0x8A8A8A);
  return toggle(isOn, std::move(set)).size(30, 18).ink(trackWhileOn).label(label).value([isOn] {
    return isOn() ? "On" : "Off";
  });
}

View mediaHelpLine(Value<QString> help, Value<int> pushes) {
  const Text line = text({}, 12.5, tokens::textTertiary).wrap().margin({8, 0, 0, 0});
  return line.effect([=, lastPushes = std::optional<int>()]() mutable {
    // On the first run there is no earlier count, so the current one stands in and nothing fades.
    // After that a count going from 1 to 2 fades, while a new text with the same count just
    // replaces the old.
    const bool wasPushed = std::exchange(lastPushes, pushes()).value_or(pushes()) != pushes();
    // Must come before setRuns, while the line still shows the old text.
    if (wasPushed) fadeOutSnapshot(line);
    line->setRuns({{help()}});
  });
}

View mediaFrame(QWidget* content) {
  return box(content)
      .aspect(mediaAspect)
      .hugY()
      .fill(black())
      .radius(tokens::radiusCard)
      .border(white(0.06))
      .clipped();
}

View mediaSegments(Value<std::vector<Segment>> segments, Value<int> selected, std::function<void(int)> press) {
  return segmented(std::move(segments), std::move(selected), std::move(press),
                   {.inset = 10, .equalWidths = false, .fontSize = tokens::textSegmentLarge})
      .rigid();
}

}  // namespace qlm
