// One colour of a design inspector: a hex field, a picker and perhaps an opacity. The row adopts a
// colour only when its owner has accepted it. Main thread only.
#pragma once

#include <memory>

#include "core/qlm-proto/messages.h"
#include "models/editor/inspector/number_field_model.h"

namespace qlm {

class ColourRowViewModel : public QObject {
 public:
  // The key is empty for a typed or picked colour, and that of the gesture for the opacity.
  using Commit = std::function<bool(const pb::Rgba& colour, const QString& coalesceKey)>;

  ColourRowViewModel(QString name, bool hasOpacity, const QString& coalesceKey, Commit commit);

  [[nodiscard]] static NumberFieldSpec opacitySpec(const QString& key);

  const QString name;
  const std::unique_ptr<NumberFieldModel> opacity;  // Null for a colour without one.
  Published<pb::Rgba> colour;
  Published<std::optional<QString>> draft;
  Published<bool> isInherited;
  Published<bool> isReadOnly;

  // "#0D1424"
  [[nodiscard]] QString hex() const;
  [[nodiscard]] QString hexText() const { return draft->value_or(hex().mid(1)); }
  [[nodiscard]] bool isTyping() const { return draft->has_value(); }
  [[nodiscard]] pb::Rgba pickerStart() const;

  void show(const pb::Rgba& current, bool inherited);
  void typeHex(const QString& text);
  // These two answer whether the design changed. Neither changes the opacity.
  bool commitHex();
  bool pick(const QString& text);
  void revertHex() { draft = std::nullopt; }

 private:
  bool sendHex(const QString& text, bool allowsAlpha);
  bool send(const pb::Rgba& candidate, const QString& key);
  void sendOpacity(const NumberFieldEdit& edit);
  void syncOpacity();

  Commit commit_;
};

}  // namespace qlm
