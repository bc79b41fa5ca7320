// One titled section of a design inspector, and the optional groups of text effects. Main thread
// only.
#pragma once

#include "models/editor/inspector/design_sink.h"

namespace qlm {

// Values that a text style either has or has not.
struct DesignGroup {
  QString name;
  QString path;
  DesignValue defaults;  // What adding the group writes.
};

namespace DesignGroups {

// Design lengths are fractions of the canvas's height; the defaults count lines of this canvas.
inline constexpr float canvasLines = 1080;

[[nodiscard]] pb::TextEffects::Shadow defaultShadow();
[[nodiscard]] pb::TextEffects::Outline defaultOutline();
[[nodiscard]] pb::Rgba defaultBox();

[[nodiscard]] DesignGroup boxBehind();
[[nodiscard]] DesignGroup outline();
[[nodiscard]] DesignGroup shadow();

}  // namespace DesignGroups

class InspectorSectionViewModel {
 public:
  // A section without a group is always present; one with a group is absent until shown.
  InspectorSectionViewModel(QString title, std::optional<DesignGroup> group, DesignSink& sink);

  const QString title;
  const std::optional<DesignGroup> group;
  Published<bool> isPresent;
  Published<bool> isReadOnly;

  [[nodiscard]] bool isOptional() const { return group.has_value(); }
  [[nodiscard]] bool showsAction() const { return isOptional() && !isReadOnly(); }
  [[nodiscard]] QString actionGlyph() const { return isPresent() ? "−" : "+"; }
  [[nodiscard]] QString actionName() const;

  void show(bool present);
  bool add();
  bool remove();
  bool toggle() { return isPresent() ? remove() : add(); }

 private:
  DesignSink& sink_;
};

}  // namespace qlm
