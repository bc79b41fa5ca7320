/*
 * Keeps one number in stored units and edits it in display units. Drags, arrow steps and typed
 * text all end in write, which clamps the value, drops an edit that changes nothing, updates the
 * field and then calls send. They share gestureKey_, which has to be set or cleared before write
 * runs, since it decides which edits carry the same key.
 */
#include "models/editor/inspector/number_field_model.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/strings.h"

namespace qlm {
namespace {

constexpr double noiseScale = 1e9;

// 0.07 * 100 gives 7.000000000000001; without the rounding, write would take a typed 7 for a
// change.
double withoutNoise(double value) { return std::round(value * noiseScale) / noiseScale; }

int decimalsFor(double step) {
  constexpr int most = 3;
  int decimals = 0;
  // A step of 0.25 grows to 2.5 and then 25, which gives two decimals.
  for (; decimals < most && std::abs(step - std::round(step)) > 1 / noiseScale; step *= 10) ++decimals;
  return decimals;
}

}  // namespace

NumberFieldSpec NumberFieldSpec::normalised() const {
  // std::clamp needs ordered bounds, and both the step and the scale are used as divisors.
  return {label, unit, std::min(min, max), std::max(min, max), step > 0 ? step : 1, scale != 0 ? scale : 1,
          key};
}

NumberFieldModel::NumberFieldModel(const NumberFieldSpec& spec, double stored, bool isSet,
                                   std::function<void(const NumberFieldEdit&)> send)
    : spec(spec.normalised()), stored(stored), isSet(isSet), send(std::move(send)) {
  isReadOnly.onChange(this, [this](bool readOnly) {
    if (!readOnly) return;
    revertTyping();
    endScrub();
  });
}

double NumberFieldModel::display() const { return withoutNoise(stored() * spec->scale); }

QString NumberFieldModel::text() const { return draft->value_or(format(display(), spec->step)); }

double NumberFieldModel::clamp(double value) const {
  return std::clamp(withoutNoise(value), spec->min, spec->max);
}

void NumberFieldModel::read(double current, bool set, const std::optional<NumberFieldSpec>& newSpec) {
  if (newSpec) spec = newSpec->normalised();
  stored = current;
  isSet = set;
}

void NumberFieldModel::beginScrub() {
  if (isReadOnly()) return;
  // A pending draft is written first, under a key of its own, so the drag starts from the typed
  // number.
  commitTyping();
  scrubOrigin_ = display();
  gestureKey_ = newKey();
  isScrubbing = true;
}

void NumberFieldModel::scrub(double translation) {
  if (!isScrubbing()) beginScrub();
  // beginScrub does nothing on a read-only field, so the state is tested again.
  if (!isScrubbing()) return;
  // The translation counts from the start of the drag, and the result snaps to a multiple of the
  // step. From 10 with step 5, 5 points give 22.5, or 4.5 steps; the half rounds to even, so 20 is
  // written.
  write(std::nearbyint((translation / pointsPerScrubStep * spec->step + scrubOrigin_) / spec->step) *
        spec->step);
}

void NumberFieldModel::endScrub() {
  isScrubbing = false;
  gestureKey_.reset();
}

void NumberFieldModel::step(int direction, bool coarse, bool isRepeat) {
  if (direction == 0 || isReadOnly()) return;
  const double base = takeDraft().value_or(display());
  // A held arrow keeps the key of its first press; a fresh press starts a new gesture.
  if (!isRepeat || !gestureKey_) gestureKey_ = newKey();
  write(base + (direction > 0 ? 1 : -1) * (coarse ? coarseFactor : 1) * spec->step);
}

void NumberFieldModel::type(const QString& typed) {
  if (!isReadOnly()) draft = typed;
}

void NumberFieldModel::commitTyping() {
  if (!draft()) return;
  // Without a key, write makes a new one, so typing never joins an earlier gesture.
  gestureKey_.reset();
  if (const auto typed = takeDraft()) write(*typed);
}

QString NumberFieldModel::format(double value, double step) {
  const int decimals = decimalsFor(step);
  const double factor = std::pow(10, decimals);
  const double rounded = std::round(value * factor) / factor;
  // -0.2 with step 1 rounds to negative zero, which would print as "-0".
  auto text = QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
  while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) text.chop(1);
  return text;
}

std::optional<double> NumberFieldModel::parse(QString text, const QString& unit) {
  static const QRegularExpression decimal(R"(\A[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)\z)");
  text = text.trimmed();
  if (text.endsWith(unit, Qt::CaseInsensitive)) text = text.chopped(unit.size()).trimmed();
  text.replace(u'−', '-');
  // "12,5" becomes 12.5, but "1.000,5" keeps its comma and is turned down.
  if (!text.contains('.')) text.replace(',', '.');
  bool isNumber = false;
  const double value = text.toDouble(&isNumber);
  return isNumber && decimal.match(text).hasMatch() ? std::optional(value) : std::nullopt;
}

QString NumberFieldModel::newKey() const {
  // One serial serves all fields, so two with the same stem still get different keys.
  static std::uint64_t gestureSerial = 0;
  return qformat("{}#{}", spec->key, ++gestureSerial);
}

std::optional<double> NumberFieldModel::takeDraft() {
  const auto typed = draft();
  revertTyping();
  return typed ? parse(*typed, spec->unit) : std::nullopt;
}

void NumberFieldModel::write(double value) {
  const double clamped = clamp(value);
  if (clamped == display()) return;
  const NumberFieldEdit edit{clamped / spec->scale, gestureKey_ ? *gestureKey_ : newKey()};
  // Stored before sending, so that a callback can overrule it through read, as the colour row does
  // after a refusal.
  stored = edit.stored;
  isSet = true;
  if (send) send(edit);
}

}  // namespace qlm
