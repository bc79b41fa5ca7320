// The role panel: the selected role's frame, font, size, spacing, alignment, colour, box, outline,
// shadow and fit, each change one edit of the role's own values.
#include <algorithm>

#include "models/show/colour_text.h"
#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Builds the controls of the role panel and joins them to the editor model in both directions. An
// edit runs through a closure or the sink, then through setRoleLeaf, setFrame or writeRoleGroup,
// while showRole carries the selected role's values back into the controls. Values are read from
// the open theme first and from floor() second, so a role that the theme does not state can still
// be shown. The panel is made on the first call of rolePanel, and showRole does nothing before
// then. Setting the fit is the exception among the edits here: it writes the whole role instead of
// one value in it.
pb::Value floatValue(double number) {
  pb::Value value;
  value.set_float_value(float(number));
  return value;
}

pb::Value stringValue(const QString& text) {
  pb::Value value;
  value.set_string_value(utf8(text));
  return value;
}

}  // namespace

// Passes a section's add and clear to writeRoleGroup, where an empty optional stands for clear.
// The host is held by QPointer, which turns null when the model is destroyed, so a late call
// returns false.
class ThemeRolePanel::RoleSink final : public DesignSink {
 public:
  explicit RoleSink(ThemeEditorModel& host) : host_(&host) {}
  bool add(const QString& path, const DesignValue& value) override { return host_ && host_->writeRoleGroup(path, value); }
  bool clear(const QString& path) override { return host_ && host_->writeRoleGroup(path, std::nullopt); }

 private:
  QPointer<ThemeEditorModel> host_;
};

// The sink is made in the initialiser list because the three sections built in the body are handed
// a reference to it.
ThemeRolePanel::ThemeRolePanel(ThemeEditorModel& host) : sink_(std::make_unique<RoleSink>(host)) {
  QPointer<ThemeEditorModel> weak(&host);
  const auto number = [&](NumberFieldSpec spec, std::function<void(const NumberFieldEdit&)> send) {
    return std::make_unique<NumberFieldModel>(spec, 0, false, std::move(send));
  };
  // One closure serves all four frame fields; the pointer to member says which side of the
  // rectangle it changes.
  const auto position = [weak](float FrameRect::* component) {
    return [weak, component](const NumberFieldEdit& edit) {
      if (!weak || !weak->selectedRole()) return;
      const pb::TextRole role = *weak->selectedRole();
      // An edit carries one number but setFrame takes a whole rectangle, so the current frame is
      // read first and the other three components keep their values. Without a current frame the
      // edit starts from a default FrameRect.
      FrameRect rect = weak->frame(role).value_or(FrameRect());
      rect.*component = float(edit.stored);
      // When the write is refused, showRole puts the stored number back in place of the typed one.
      if (!weak->setFrame(role, ThemeEditorModel::clamp(rect), edit.coalesceKey)) weak->showRole();
    };
  };
  // The path is relative to the role; setRoleLeaf adds the role's own prefix. The result can be
  // dropped here because setRoleLeaf itself refreshes the panel when a write is refused.
  const auto leaf = [weak](QString path) {
    return [weak, path](const NumberFieldEdit& edit) {
      if (weak) weak->setRoleLeaf(path, floatValue(edit.stored), edit.coalesceKey);
    };
  };
  // Unlike the number closure, this one reports to the row whether the colour was written, and a
  // vanished model counts as not written.
  const auto colourLeaf = [weak](QString path) {
    return [weak, path](const pb::Rgba& colour, const QString& key) {
      if (!weak) return false;
      pb::Value value;
      *value.mutable_rgba_value() = colour;
      return weak->setRoleLeaf(path, std::move(value), key);
    };
  };
  x = number({"X", "%", 0, 100, 1, 100, "theme-role:frame.x"}, position(&FrameRect::x));
  y = number({"Y", "%", 0, 100, 1, 100, "theme-role:frame.y"}, position(&FrameRect::y));
  // Width and height are given a range that starts at 3, where X and Y start at 0, so the range
  // leaves out a frame with no area.
  w = number({"W", "%", 3, 100, 1, 100, "theme-role:frame.w"}, position(&FrameRect::w));
  h = number({"H", "%", 3, 100, 1, 100, "theme-role:frame.h"}, position(&FrameRect::h));
  size = number({"Size", "pt", 8, 140, 1, pointsPerSize, "theme-role:style.size"}, leaf("style.size"));
  lineHeight = number({"Line", "%", 70, 250, 5, 100, "theme-role:style.line_height"}, leaf("style.line_height"));
  letterSpacing =
      number({"Space", "%", -10, 50, 1, 100, "theme-role:style.letter_spacing"}, leaf("style.letter_spacing"));
  colour = std::make_unique<ColourRowViewModel>("Colour", true, "theme-role:style.color", colourLeaf("style.color"));
  box = std::make_unique<InspectorSectionViewModel>("Box behind", DesignGroups::boxBehind(), *sink_);
  boxColour = std::make_unique<ColourRowViewModel>("Box", true, "theme-role:style.effects.background",
                                                   colourLeaf("style.effects.background"));
  boxPadding = number({"Pad", "px", 0, 120, 2, 1080, "theme-role:style.effects.padding"}, leaf("style.effects.padding"));
  boxCorner = number({"Corner", "px", 0, 80, 2, 1080, "theme-role:style.effects.corner_radius"},
                     leaf("style.effects.corner_radius"));
  outline = std::make_unique<InspectorSectionViewModel>("Outline", DesignGroups::outline(), *sink_);
  outlineColour =
      std::make_unique<ColourRowViewModel>("Outline", false, QString(), colourLeaf("style.effects.outline.color"));
  outlineWidth = number({"W", "px", 0.5, 20, 0.5, 1080, "theme-role:style.effects.outline.width"},
                        leaf("style.effects.outline.width"));
  shadow = std::make_unique<InspectorSectionViewModel>("Shadow", DesignGroups::shadow(), *sink_);
  shadowColour = std::make_unique<ColourRowViewModel>("Shadow", true, "theme-role:style.effects.shadow.color",
                                                      colourLeaf("style.effects.shadow.color"));
  shadowY = number({"Y", "px", -40, 40, 1, 1080, "theme-role:style.effects.shadow.offset_y"},
                   leaf("style.effects.shadow.offset_y"));
  shadowBlur = number({"Blur", "px", 0, 80, 1, 1080, "theme-role:style.effects.shadow.blur_radius"},
                      leaf("style.effects.shadow.blur_radius"));
  fitMinimum = number({"Min", "%", 20, 100, 5, 100, "theme-role:autofit.shrink_to_fit.min_scale"},
                      leaf("autofit.shrink_to_fit.min_scale"));
}

ThemeRolePanel::~ThemeRolePanel() = default;

// showRole walks this list to set the read-only state, so a new number field must be added here as
// well as in the constructor, or it would miss that state. The pointers are borrowed from the
// panel and end with it.
std::vector<NumberFieldModel*> ThemeRolePanel::numbers() const {
  return {x.get(), y.get(), w.get(), h.get(), size.get(), lineHeight.get(), letterSpacing.get(),
          boxPadding.get(), boxCorner.get(), outlineWidth.get(), shadowY.get(), shadowBlur.get(), fitMinimum.get()};
}

std::vector<ColourRowViewModel*> ThemeRolePanel::colours() const {
  return {colour.get(), boxColour.get(), outlineColour.get(), shadowColour.get()};
}

std::vector<InspectorSectionViewModel*> ThemeRolePanel::sections() const {
  return {box.get(), outline.get(), shadow.get()};
}

// showRole runs after the assignment because it returns at once while rolePanel_ is null; called
// any earlier, it would leave the new fields unfilled.
ThemeRolePanel& ThemeEditorModel::rolePanel() {
  if (!rolePanel_) {
    rolePanel_ = std::make_unique<ThemeRolePanel>(*this);
    showRole();
  }
  return *rolePanel_;
}

// Returns a copy of the role's entry from the first source that has one. Entries are not merged:
// if the theme states a role with just a size, the font is read from that same entry and not from
// floor(). Without an open theme the answer is empty, even if floor() has the role.
std::optional<pb::RoleStyle> ThemeEditorModel::selectedRoleStyle() const {
  if (!selectedRole() || !theme()) return std::nullopt;
  const auto key = static_cast<std::uint32_t>(*selectedRole());
  // The loop goes over addresses so that neither theme is copied, and either holder may be empty.
  for (const auto* source : {&theme(), &floor()}) {
    if (!*source) continue;
    const auto found = (*source)->roles().find(key);
    if (found != (*source)->roles().end()) return found->second;
  }
  return std::nullopt;
}

// Looks in the open theme and not in floor(), so it can be false while selectedRoleStyle has a
// value. showRole uses that difference to tell stated values from inherited ones.
bool ThemeEditorModel::selectedRoleIsSet() const {
  return selectedRole() && theme() && theme()->roles().contains(static_cast<std::uint32_t>(*selectedRole()));
}

QString ThemeEditorModel::selectedRoleTitle() const { return selectedRole() ? roleLabel(*selectedRole()) : QString(); }

QString ThemeEditorModel::selectedRoleLine() const { return selectedRole() ? roleLine(*selectedRole()) : QString(); }

QString ThemeEditorModel::roleFont() const {
  const auto style = selectedRoleStyle();
  return style ? qs(style->style().font().family()) : QString();
}

std::uint32_t ThemeEditorModel::roleWeight() const {
  const auto style = selectedRoleStyle();
  const std::uint32_t weight = style ? style->style().font().weight() : 0;
  // An unset weight reads as 0 in protobuf and is taken as 400. So for a role with no stated
  // weight, setRoleWeight(400) finds nothing to change.
  return weight == 0 ? 400 : weight;
}

QString ThemeEditorModel::roleWeightName() const {
  const std::uint32_t weight = roleWeight();
  const auto found = std::ranges::find(roleWeights, weight, &std::pair<std::uint32_t, QString>::first);
  // A weight that is missing from the table is shown as its plain number.
  return found == roleWeights.end() ? QString::number(weight) : found->second;
}

pb::Align ThemeEditorModel::roleAlign() const {
  const auto style = selectedRoleStyle();
  return style ? style->style().align() : pb::ALIGN_UNSPECIFIED;
}

pb::VAlign ThemeEditorModel::roleVAlign() const {
  const auto style = selectedRoleStyle();
  return style ? style->style().valign() : pb::VALIGN_UNSPECIFIED;
}

bool ThemeEditorModel::roleItalic() const {
  const auto style = selectedRoleStyle();
  return style && style->style().font().style() == pb::FontRef::FONT_STYLE_ITALIC;
}

bool ThemeEditorModel::roleAllCaps() const {
  const auto style = selectedRoleStyle();
  return style && style->style().all_caps();
}

// Fixed is the answer in three cases: no style was found, the fit is stated as none, or no fit is
// stated.
ThemeRoleFit ThemeEditorModel::roleFit() const {
  const auto style = selectedRoleStyle();
  if (!style) return ThemeRoleFit::fixed;
  if (style->autofit().has_shrink_to_fit()) return ThemeRoleFit::shrink;
  if (style->autofit().has_scale_to_fill()) return ThemeRoleFit::grow;
  return ThemeRoleFit::fixed;
}

// Each enumerator needs its own case here and in note, since running on to std::unreachable is
// undefined behaviour.
QString ThemeRoleFits::label(ThemeRoleFit fit) {
  switch (fit) {
    case ThemeRoleFit::fixed: return "Fixed";
    case ThemeRoleFit::shrink: return "Shrink";
    case ThemeRoleFit::grow: return "Grow";
  }
  std::unreachable();
}

QString ThemeRoleFits::note(ThemeRoleFit fit) {
  switch (fit) {
    case ThemeRoleFit::fixed: return "Keeps its size; long text runs past the box.";
    case ThemeRoleFit::shrink: return "Long text gets smaller, down to Min.";
    case ThemeRoleFit::grow: return "Grows to fill the box. For a word or a clock.";
  }
  std::unreachable();
}

std::vector<QString> ThemeEditorModel::readFonts() {
  const auto answer = core_.ask(pb::ListFontsRequest(), quiet_);
  if (!answer) return {};
  std::vector<QString> families;
  // Two passes put the bundled families ahead of the others, each group in the order of the
  // answer. The contains test keeps the first mention: for A not bundled, B bundled and A bundled,
  // the first pass gives B, A and the second adds nothing.
  for (const bool bundled : {true, false}) {
    for (const auto& font : answer->fonts()) {
      const QString family = qs(font.family());
      if (font.bundled() == bundled && !family.isEmpty() && !contains(families, family))
        families.push_back(family);
    }
  }
  return families;
}

// The list is asked for while fonts_ is empty and reused afterwards. The role's current family is
// added to a copy, so a font that the list lacks can still be shown as chosen without entering the
// kept list.
std::vector<QString> ThemeEditorModel::roleFontChoices() {
  if (!fonts_) fonts_ = readFonts();
  std::vector<QString> choices = *fonts_;
  if (const QString current = roleFont(); !current.isEmpty() && !contains(choices, current))
    choices.push_back(current);
  return choices;
}

// The common way in for edits of a single value: it checks that the theme can be written and a
// role is selected, then joins the role's path and the leaf with a dot. After a refused write it
// redraws the panel, so the controls show what is stored; the early return does not redraw.
bool ThemeEditorModel::setRoleLeaf(const QString& leaf, pb::Value value, const QString& coalesceKey) {
  if (!writable() || !selectedRole()) return false;
  const pb::TextRole role = *selectedRole();
  if (writeProperty(rolePath(role) + "." + leaf, std::move(value), "Edit " + roleLabel(role), coalesceKey)) return true;
  showRole();
  return false;
}

bool ThemeEditorModel::setRoleFont(const QString& family) {
  // The comparison is with the family shown, which may come from floor(), so picking that one
  // again makes no edit.
  if (family.isEmpty() || family == roleFont()) return false;
  return setRoleLeaf("style.font.family", stringValue(family), {});
}

bool ThemeEditorModel::setRoleWeight(std::uint32_t weight) {
  if (weight == roleWeight()) return false;
  pb::Value value;
  value.set_uint_value(weight);
  return setRoleLeaf("style.font.weight", std::move(value), {});
}

bool ThemeEditorModel::setRoleAlign(pb::Align align) {
  if (align == pb::ALIGN_UNSPECIFIED || align == roleAlign()) return false;
  // The alignment is sent as a word, and whatever is neither left nor right goes out as centre.
  const QString word = align == pb::ALIGN_LEFT ? "left" : align == pb::ALIGN_RIGHT ? "right" : "centre";
  return setRoleLeaf("style.align", stringValue(word), {});
}

bool ThemeEditorModel::setRoleVAlign(pb::VAlign align) {
  if (align == pb::VALIGN_UNSPECIFIED || align == roleVAlign()) return false;
  const QString word = align == pb::VALIGN_TOP ? "top" : align == pb::VALIGN_BOTTOM ? "bottom" : "middle";
  return setRoleLeaf("style.valign", stringValue(word), {});
}

bool ThemeEditorModel::toggleRoleItalic() {
  // The new state is the opposite of the one shown, so an inherited italic is answered with a
  // stated normal.
  return setRoleLeaf("style.font.style", stringValue(roleItalic() ? "normal" : "italic"), {});
}

bool ThemeEditorModel::toggleRoleAllCaps() {
  pb::Value value;
  value.set_bool_value(!roleAllCaps());
  return setRoleLeaf("style.all_caps", std::move(value), {});
}

bool ThemeEditorModel::setRoleFit(ThemeRoleFit fit) {
  if (fit == roleFit() || !selectedRole()) return false;
  // This is a copy, possibly of the entry in floor(), so changing it leaves both themes alone
  // until writeProperty. What is written is the complete role: a role that came from floor() is
  // then stated in the theme with all its values, not just its fit.
  auto style = selectedRoleStyle();
  if (!style) return false;
  pb::AutoFit& autofit = *style->mutable_autofit();
  switch (fit) {
    case ThemeRoleFit::fixed: autofit.mutable_none(); break;
    // Choosing shrink starts from shrinkMinimum, the same number that showRole displays while
    // another fit is active.
    case ThemeRoleFit::shrink: autofit.mutable_shrink_to_fit()->set_min_scale(shrinkMinimum); break;
    case ThemeRoleFit::grow: autofit.mutable_scale_to_fill(); break;
  }
  pb::Value value;
  *value.mutable_role_value()->mutable_role() = *style;
  const QString path = rolePath(*selectedRole());
  return writeProperty(path, std::move(value), "Set " + path);
}

// clearValue refuses a role that the theme does not state, so resetting an inherited role returns
// false.
bool ThemeEditorModel::resetRole() { return selectedRole() && clearValue(rolePath(*selectedRole())); }

bool ThemeEditorModel::backToTheme() {
  if (!selectedRole()) return false;
  assignSelectedRole(std::nullopt);
  endNudgeRun();
  return true;
}

// The path decides which field of the Value is used. Calling the outer mutable function already
// selects that field, so with no design the Value still says which group is meant while its
// content stays unset, and that is the form for clearing. A design of the wrong type for the path,
// or an unknown path, returns false before anything is written.
bool ThemeEditorModel::writeRoleGroup(const QString& path, const std::optional<DesignValue>& design) {
  pb::Value value;
  if (path == "style.effects.shadow") {
    auto* shadow = value.mutable_shadow_value();
    if (design) {
      const auto* given = std::get_if<pb::TextEffects::Shadow>(&*design);
      if (!given) return false;
      *shadow->mutable_shadow() = *given;
    }
  } else if (path == "style.effects.outline") {
    auto* outline = value.mutable_outline_value();
    if (design) {
      const auto* given = std::get_if<pb::TextEffects::Outline>(&*design);
      if (!given) return false;
      *outline->mutable_outline() = *given;
    }
  } else if (path == "style.effects.background") {
    auto* fill = value.mutable_fill_value();
    if (design) {
      const auto* given = std::get_if<pb::Rgba>(&*design);
      if (!given) return false;
      *fill->mutable_rgba() = *given;
    }
  } else {
    return false;
  }
  return setRoleLeaf(path, std::move(value), {});
}

// Brings the panel in line with the model. The read-only flags are set before the role is looked
// up, so they are right even with no role to show; in that case the fields keep their last values.
void ThemeEditorModel::showRole() {
  if (!rolePanel_) return;
  ThemeRolePanel& panel = *rolePanel_;
  const bool readOnly = isReadOnly();
  for (NumberFieldModel* field : panel.numbers()) {
    field->isReadOnly = readOnly;
    // Half-typed text is dropped, as it could no longer be written.
    if (readOnly) field->revertTyping();
  }
  for (ColourRowViewModel* row : panel.colours()) {
    row->isReadOnly = readOnly;
    // A row can be without an opacity field, hence the test.
    if (row->opacity) row->opacity->isReadOnly = readOnly;
  }
  for (InspectorSectionViewModel* section : panel.sections()) section->isReadOnly = readOnly;

  const auto role = selectedRoleStyle();
  if (!role) return;
  // Number fields take this flag as it is, while colour rows take its opposite.
  const bool isSet = selectedRoleIsSet();
  const pb::TextStyle& style = role->style();
  const pb::TextEffects& effects = style.effects();
  const FrameRect rect = FrameRect::of(role->frame());
  panel.x->read(rect.x, isSet);
  panel.y->read(rect.y, isSet);
  panel.w->read(rect.w, isSet);
  panel.h->read(rect.h, isSet);
  panel.size->read(style.size(), isSet);
  panel.lineHeight->read(style.line_height(), isSet);
  panel.letterSpacing->read(style.letter_spacing(), isSet);
  panel.boxPadding->read(effects.padding(), isSet);
  panel.boxCorner->read(effects.corner_radius(), isSet);
  // A missing outline or shadow would read as zeros from protobuf, so the fields show the defaults
  // of the design groups instead.
  const auto outline = effects.has_outline() ? effects.outline() : DesignGroups::defaultOutline();
  panel.outlineWidth->read(outline.width(), isSet);
  const auto shadow = effects.has_shadow() ? effects.shadow() : DesignGroups::defaultShadow();
  panel.shadowY->read(shadow.offset_y(), isSet);
  panel.shadowBlur->read(shadow.blur_radius(), isSet);
  panel.fitMinimum->read(role->autofit().has_shrink_to_fit() ? role->autofit().shrink_to_fit().min_scale() : shrinkMinimum,
                         isSet);
  // A role that states no colour is shown as opaque white.
  panel.colour->show(style.has_color() ? style.color() : makeRgba(1, 1, 1, 1), !isSet);
  panel.boxColour->show(effects.has_background_fill() ? effects.background_fill() : DesignGroups::defaultBox(), !isSet);
  panel.outlineColour->show(effects.has_outline() ? effects.outline().color() : makeRgba(0, 0, 0, 1), !isSet);
  panel.shadowColour->show(shadow.color(), !isSet);
  // Each section follows the presence of its group, whether the role comes from the theme or from
  // floor().
  panel.box->show(effects.has_background_fill());
  panel.outline->show(effects.has_outline());
  panel.shadow->show(effects.has_shadow());
}

}  // namespace qlm
