// A choice of one among a few, on a track with a sliding knob. Main thread only.
#pragma once

#include "app/kit/view/view.h"

namespace qlm::ui {

struct Segment {
  QString label;
  QString id;
  QString note;  // A tooltip; a segment that has one is drawn dim.
  QString icon;  // Drawn in place of the label, as is a glyph.
  std::function<void(QPainter&, const QRect&, const QColor& ink)> glyph;
};

enum class SegmentedSize {
  large,  // 32 high, and expands sideways.
  small,  // 28 high.
  icon,   // 26 high, with segments 26 wide.
};

struct SegmentedOptions {
  SegmentedSize size = SegmentedSize::small;
  bool isStill = false;
  int inset = 12;           // On each side of the widest caption.
  bool equalWidths = true;  // Otherwise each segment follows its own caption.
  std::optional<qreal> fontSize;
  // A text after the segments with a click of its own, such as an overflow menu; empty for none.
  Value<QString> trailing;
  QString trailingName;
  QString trailingId;
  Action onTrailing;
};

// Every press is reported, also one on the selected segment. An index outside the segments selects
// none. A segment without an identifier has the control's, followed by its index.
View segmented(Value<std::vector<Segment>> segments, Value<int> selected, std::function<void(int)> press,
               SegmentedOptions options = {});

// The width that a control of this size gives each of these captions.
[[nodiscard]] int segmentWidth(const QStringList& labels, SegmentedSize size = SegmentedSize::small);

template <class T>
struct Choice {
  T value;
  QString label;
  QString id;
};

// `segmented<Fit>({{Fit::cover, "Fill"}, {Fit::contain, "Fit"}}, model.fit, [&](Fit fit) { ... })`
template <class T>
View segmented(std::vector<Choice<T>> choices, std::type_identity_t<Value<T>> current,
               std::type_identity_t<std::function<void(T)>> pick, SegmentedOptions options = {}) {
  std::vector<Segment> segments;
  for (const auto& choice : choices) segments.push_back({choice.label, choice.id});
  const auto indexOfCurrent = [choices, current] {
    return int(std::ranges::find(choices, current(), &Choice<T>::value) - choices.begin());
  };
  return segmented(
      std::move(segments), indexOfCurrent, [choices, pick](int index) { pick(choices[index].value); },
      std::move(options));
}

}  // namespace qlm::ui
