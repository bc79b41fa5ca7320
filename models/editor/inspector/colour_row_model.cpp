/*
 * Turns typed hex, picked colours and opacity edits into whole candidate colours and offers them
 * to the owner's callback. The three routes meet in send, which adopts a candidate through show
 * only when the callback answers true. The opacity field is a number model of its own, so the
 * colour's alpha is copied into it again after each attempt.
 */
#include "models/editor/inspector/colour_row_model.h"

#include "models/show/colour_text.h"

namespace qlm {

ColourRowViewModel::ColourRowViewModel(QString name, bool hasOpacity, const QString& coalesceKey,
                                       Commit commit)
    : name(std::move(name)),
      opacity(hasOpacity ? std::make_unique<NumberFieldModel>(
                               opacitySpec(coalesceKey), 1, true,
                               [this](const NumberFieldEdit& edit) { sendOpacity(edit); })
                         : nullptr),
      colour(makeRgba(0, 0, 0)),
      commit_(std::move(commit)) {
  // Going read-only drops the hex draft, so a later commitHex finds nothing to send.
  isReadOnly.onChange(this, [this](bool readOnly) {
    if (opacity) opacity->isReadOnly = readOnly;
    if (readOnly) revertHex();
  });
}

NumberFieldSpec ColourRowViewModel::opacitySpec(const QString& key) {
  return {.unit = "%", .min = 0, .max = 100, .step = 5, .scale = 100, .key = key + ".opacity"};
}

QString ColourRowViewModel::hex() const { return hexOf(colour()).chopped(2); }

pb::Rgba ColourRowViewModel::pickerStart() const { return makeRgba(colour->r(), colour->g(), colour->b()); }

void ColourRowViewModel::show(const pb::Rgba& current, bool inherited) {
  colour = current;
  isInherited = inherited;
  syncOpacity();
}

void ColourRowViewModel::typeHex(const QString& text) {
  if (!isReadOnly() && text != hexText()) draft = text;
}

bool ColourRowViewModel::commitHex() {
  // Copied before revertHex clears it; the draft is gone even when the colour is then refused.
  const auto typed = draft();
  revertHex();
  return typed && sendHex(*typed, false);
}

bool ColourRowViewModel::pick(const QString& text) { return !isReadOnly() && sendHex(text, true); }

bool ColourRowViewModel::sendHex(const QString& text, bool allowsAlpha) {
  auto digits = text.trimmed();
  if (digits.startsWith('#')) digits.remove(0, 1);
  // A picked "#1a2b3cFF" loses its alpha here, while eight typed digits fail the length test
  // below.
  if (allowsAlpha && digits.size() == 8) digits.chop(2);
  auto candidate = digits.size() == 6 ? rgbaFromHex('#' + digits) : std::nullopt;
  if (!candidate) return false;
  candidate->set_a(colour->a());
  return send(*candidate, {});
}

bool ColourRowViewModel::send(const pb::Rgba& candidate, const QString& key) {
  // An unchanged colour never reaches the owner and counts as not accepted.
  const bool accepted = !sameColour(candidate, colour()) && commit_(candidate, key);
  if (accepted) {
    show(candidate, false);
  } else {
    // The number field has already stored its new value when it calls back, so a refusal must put
    // the old alpha back.
    syncOpacity();
  }
  return accepted;
}

void ColourRowViewModel::sendOpacity(const NumberFieldEdit& edit) {
  send(makeRgba(colour->r(), colour->g(), colour->b(), float(edit.stored)), edit.coalesceKey);
}

void ColourRowViewModel::syncOpacity() {
  // The alpha is a float: 0.65F widens to about 0.64999998, and four decimals bring it back to
  // 0.65.
  constexpr double precision = 10'000;
  if (opacity) opacity->read(std::round(colour->a() * precision) / precision, !isInherited());
}

}  // namespace qlm
