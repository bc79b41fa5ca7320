// One number of a design inspector, changed by dragging, by the arrow keys or by typing. Main
// thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/published.h"

namespace qlm {

// Bounds and step are in display units: the stored value times the scale.
struct NumberFieldSpec {
  QString label;
  QString unit;
  double min = 0;
  double max = 100;
  double step = 1;
  double scale = 1;
  QString key;  // The stem of the coalescing keys.

  // With the bounds in order, and a usable step and scale.
  [[nodiscard]] NumberFieldSpec normalised() const;
  bool operator==(const NumberFieldSpec&) const = default;
};

struct NumberFieldEdit {
  double stored;
  QString coalesceKey;  // The same for every edit of one gesture.

  bool operator==(const NumberFieldEdit&) const = default;
};

class NumberFieldModel : public QObject {
 public:
  static constexpr double pointsPerScrubStep = 2;
  static constexpr double coarseFactor = 10;

  NumberFieldModel(const NumberFieldSpec& spec, double stored, bool isSet,
                   std::function<void(const NumberFieldEdit&)> send);

  Published<NumberFieldSpec> spec;
  Published<double> stored;
  Published<bool> isSet;  // False for an inherited value.
  Published<std::optional<QString>> draft;
  Published<bool> isReadOnly;
  Published<bool> isScrubbing;
  std::function<void(const NumberFieldEdit&)> send;

  [[nodiscard]] double display() const;
  [[nodiscard]] QString text() const;
  [[nodiscard]] bool isDimmed() const { return !isSet(); }
  [[nodiscard]] double clamp(double value) const;

  // Shows the document's value; sends nothing and leaves a draft alone.
  void read(double current, bool set, const std::optional<NumberFieldSpec>& newSpec = {});

  void beginScrub();
  void scrub(double translation);
  void endScrub();
  void step(int direction, bool coarse = false, bool isRepeat = false);
  void type(const QString& typed);
  void commitTyping();
  void revertTyping() { draft = std::nullopt; }

  // With as many decimals as the step needs, and no trailing zeros.
  [[nodiscard]] static QString format(double value, double step);
  [[nodiscard]] static std::optional<double> parse(QString text, const QString& unit);

 private:
  [[nodiscard]] QString newKey() const;
  std::optional<double> takeDraft();
  void write(double value);

  std::optional<QString> gestureKey_;
  double scrubOrigin_ = 0;
};

}  // namespace qlm
