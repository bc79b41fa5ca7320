// How an inspector's rows change a design, and how a row tells where its value comes from. Main
// thread only.
#pragma once

#include <QString>
#include <optional>
#include <variant>

#include "core/qlm-proto/messages.h"
#include "platform/published.h"

namespace qlm {

using DesignValue = std::variant<pb::Rgba, pb::TextEffects::Shadow, pb::TextEffects::Outline>;

// Implemented by the owner of the row models, which outlives them. Each call is one undoable edit
// and answers whether it was applied. A row shows the change only when the owner reads it back.
class DesignSink {
 public:
  virtual ~DesignSink() = default;

  // Sets the value at a dotted path, at the owner's own level.
  virtual bool add(const QString& path, const DesignValue& value) = 0;
  // Removes the owner's own value, so that the level above shows through.
  virtual bool clear(const QString& path) = 0;
};

enum class DesignValueSource { set, inherited, global, builtIn };

class OverrideViewModel {
 public:
  OverrideViewModel(QString path, DesignSink& sink) : path(std::move(path)), sink_(sink) {}

  const QString path;
  Published<DesignValueSource> source{DesignValueSource::inherited};
  Published<bool> isReadOnly;
  Published<bool> isHovered;

  [[nodiscard]] bool isSet() const { return source() == DesignValueSource::set; }
  [[nodiscard]] bool canReset() const { return isSet() && !isReadOnly(); }
  [[nodiscard]] bool showsReset() const { return canReset() && isHovered(); }

  [[nodiscard]] std::optional<QString> sourceWord() const {
    if (source() == DesignValueSource::inherited) return "Inherited";
    if (source() == DesignValueSource::global) return "From outputs";
    return std::nullopt;
  }

  void show(DesignValueSource current) { source = current; }
  bool reset() { return canReset() && sink_.clear(path); }

 private:
  DesignSink& sink_;
};

}  // namespace qlm
