// The small controls that the media views are built from. They hold no model: the caller gives the
// values and hears the presses. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "app/kit/controls/button.h"
#include "app/kit/controls/segmented.h"

namespace qlm {

inline constexpr double mediaAspect = 16.0 / 9;

// A label of fixed width with its icon, then the control.
ui::View mediaPropertyRow(const QString& label, const QString& icon, QWidget* value);
// An icon and a caption in the dim ink of a setting's label.
ui::View mediaSettingLabel(const QString& label, ui::Value<QString> icon);
ui::Button mediaSwitch(const QString& label, ui::Value<bool> isOn, std::function<void(bool)> set);
// A change of `pushes` together with the text cross-fades it.
ui::View mediaHelpLine(ui::Value<QString> help, ui::Value<int> pushes);
// A black 16:9 picture with rounded corners, which the content fills.
ui::View mediaFrame(QWidget* content);

ui::View mediaSegments(ui::Value<std::vector<ui::Segment>> segments, ui::Value<int> selected,
                       std::function<void(int)> press);

// Segments as wide as their titles. Without a selection it shows no knob.
template <class Choice>
ui::View mediaSegmented(ui::Value<std::vector<Choice>> choices, ui::Value<std::optional<Choice>> selection,
                        QString (*title)(Choice), std::function<void(Choice)> pick) {
  const auto segments = [=] {
    std::vector<ui::Segment> titled;
    for (const Choice choice : choices()) titled.push_back({title(choice)});
    return titled;
  };
  const auto selected = [=] {
    const auto offered = choices();
    return static_cast<int>(std::ranges::find(offered, selection()) - offered.begin());
  };
  return mediaSegments(segments, selected, [=](int index) { pick(choices().at(index)); });
}

}  // namespace qlm
