/*
 * Shows the drawn look of the picked boxes in published values, number fields and colour rows, and
 * turns an edit of one into a restyle. On the way in, read() gathers the answers per box and
 * take() spreads them over the values and, through designRows(), the effect rows. On the way out,
 * a field, a row, a section's sink or a setter hands change() a small function; restyled() runs it
 * on a copy of each box's drawn look, and the fields that differ go to the stage. A restyle that
 * succeeds ends in read(), so the controls show what was drawn.
 */
#include "models/show/stage/text_bar_look.h"

#include <QPointer>
#include <algorithm>
#include <set>

#include "core/qlm-proto/canonical.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "models/theme/theme_points.h"

namespace qlm {
namespace {

// One counter for the whole process, so two looks open on the same show cannot hand out the same
// undo key. It has no lock and relies on the main thread rule.
std::uint64_t choices = 0;

// The value the boxes agree on, or none. Weights 400 and 400 give 400; 400 and 700 give none, and
// so do 400 and a box without a value.
template <class T>
std::optional<T> shared(const std::vector<std::optional<T>>& values) {
  if (values.empty()) return std::nullopt;
  for (const auto& value : values)
    if (value != values.front()) return std::nullopt;
  return values.front();
}

// Both the four components and the canonical encodings must match. A colour holding a NaN
// therefore counts as changed even against its own copy.
bool sameColour(const pb::Rgba& a, const pb::Rgba& b) {
  // A component that is not a number never equals anything, itself included.
  return a.r() == b.r() && a.g() == b.g() && a.b() == b.b() && a.a() == b.a() &&
         qlm_proto::canonical_bytes(a) == qlm_proto::canonical_bytes(b);
}

// Fills in the whole default outline before handing it out, so a writer that sets just the width
// or the colour does not leave a half-empty outline. It also means that touching either control on
// a box without an outline gives it one.
pb::TextEffects::Outline& outlineOf(pb::PlacedBox& look) {
  auto* effects = look.mutable_effects();
  if (!effects->has_outline()) *effects->mutable_outline() = DesignGroups::defaultOutline();
  return *effects->mutable_outline();
}

// Same rule as outlineOf(): moving the distance, blur or opacity of a missing shadow starts from
// the default one and switches the shadow on.
pb::TextEffects::Shadow& shadowOf(pb::PlacedBox& look) {
  auto* effects = look.mutable_effects();
  if (!effects->has_shadow()) *effects->mutable_shadow() = DesignGroups::defaultShadow();
  return *effects->mutable_shadow();
}

}  // namespace

// The design sink of the three effect sections: adding or removing a group is one restyle.
class ShowTextBarLook::LookSink final : public DesignSink {
 public:
  explicit LookSink(ShowTextBarLook& host) : host_(&host) {}
  bool add(const QString& path, const DesignValue& value) override {
    return host_ && host_->writeGroup(path, value);
  }
  bool clear(const QString& path) override { return host_ && host_->writeGroup(path, std::nullopt); }

 private:
  // Goes null when the look is destroyed, and add() and clear() then answer false.
  QPointer<ShowTextBarLook> host_;
};

const std::vector<ShowTextBarLook::Weight>& ShowTextBarLook::weights() {
  static const std::vector<Weight> list{{300, "Light"},    {400, "Regular"}, {500, "Medium"},
                                        {600, "Semibold"}, {700, "Bold"},    {800, "Heavy"}};
  return list;
}

ShowTextBarLook::ShowTextBarLook(ShowStageModel& stage) : stage_(stage) {}
ShowTextBarLook::~ShowTextBarLook() = default;

// Counts up before answering, so the first suffix is 1.
std::uint64_t ShowTextBarLook::nextChoice() { return ++choices; }

QString ShowTextBarLook::drawnFamily(const QString& family) {
  return family.isEmpty() ? floorFamily : family;
}

// The suffix decides what shares an undo key. A fixed one such as "size" gives repeated edits of
// that field the same key, while a number from nextChoice() makes a key that no other choice has.
QString ShowTextBarLook::barKey(const QString& suffix) const {
  return QString("show:%1:bar:%2").arg(stage_.editor().showId()).arg(suffix);
}

QString ShowTextBarLook::effectsSummary(bool box, bool outline, bool shadow) {
  QStringList on;
  if (box) on << "Box behind";
  if (outline) on << "Outline";
  if (shadow) on << "Shadow";
  return on.isEmpty() ? noEffects : on.join(", ");
}

// Asks the sections, which makes them when they do not exist yet; that is why this overload cannot
// be const.
QString ShowTextBarLook::effectsSummary() {
  return effectsSummary(boxSection().isPresent(), outlineSection().isPresent(), shadowSection().isPresent());
}

// ---- Fields, rows and sections, each made on first use ----

std::unique_ptr<NumberFieldModel> ShowTextBarLook::field(const NumberFieldSpec& spec,
                                                         std::function<void(pb::PlacedBox&, float)> write) {
  // The field starts at its lowest value in document units, the shown minimum divided by the
  // scale: the line height's 70 % with scale 100 starts at 0.7. The callback holds a guarded
  // pointer, so an edit that arrives after the look is gone does nothing.
  QPointer<ShowTextBarLook> look(this);
  return std::make_unique<NumberFieldModel>(
      spec, spec.min / spec.scale, true, [look, write](const NumberFieldEdit& edit) {
        if (!look) return;
        // Narrowed to the precision of the message's float, so changedFields() compares like with
        // like.
        const auto value = static_cast<float>(edit.stored);
        look->change(edit.coalesceKey, [write, value](pb::PlacedBox& box) { write(box, value); });
      });
}

std::unique_ptr<ColourRowViewModel> ShowTextBarLook::colourRow(
    const QString& name, bool hasOpacity, const QString& key,
    std::function<void(pb::PlacedBox&, const pb::Rgba&)> write) {
  // Unlike a number field's callback, this one reports back whether the colour was applied; a look
  // that is gone counts as not applied.
  QPointer<ShowTextBarLook> look(this);
  return std::make_unique<ColourRowViewModel>(
      name, hasOpacity, key, [look, write](const pb::Rgba& colour, const QString& coalesceKey) {
        return look && look->change(coalesceKey, [write, colour](pb::PlacedBox& box) { write(box, colour); });
      });
}

NumberFieldModel& ShowTextBarLook::size() {
  if (!size_)
    size_ = field({"Size", "pt", 8, 140, 1, pointsPerSize, "size"},
                  [](pb::PlacedBox& box, float value) { box.set_size(value); });
  return *size_;
}

NumberFieldModel& ShowTextBarLook::lineHeight() {
  if (!lineHeight_)
    lineHeight_ = field({"Line", "%", 70, 250, 5, 100, "line"},
                        [](pb::PlacedBox& box, float value) { box.set_line_height(value); });
  return *lineHeight_;
}

NumberFieldModel& ShowTextBarLook::letterSpacing() {
  if (!letterSpacing_)
    letterSpacing_ = field({"Space", "%", -10, 50, 1, 100, "space"},
                           [](pb::PlacedBox& box, float value) { box.set_letter_spacing(value); });
  return *letterSpacing_;
}

// One sink serves all three sections. sink_ is declared before them in the class, so they are
// destroyed first and their reference to it stays valid; keep that order.
DesignSink& ShowTextBarLook::sink() {
  if (!sink_) sink_ = std::make_unique<LookSink>(*this);
  return *sink_;
}

InspectorSectionViewModel& ShowTextBarLook::boxSection() {
  if (!boxSection_)
    boxSection_ =
        std::make_unique<InspectorSectionViewModel>("Box behind", DesignGroups::boxBehind(), sink());
  return *boxSection_;
}

InspectorSectionViewModel& ShowTextBarLook::outlineSection() {
  if (!outlineSection_)
    outlineSection_ = std::make_unique<InspectorSectionViewModel>("Outline", DesignGroups::outline(), sink());
  return *outlineSection_;
}

InspectorSectionViewModel& ShowTextBarLook::shadowSection() {
  if (!shadowSection_)
    shadowSection_ = std::make_unique<InspectorSectionViewModel>("Shadow", DesignGroups::shadow(), sink());
  return *shadowSection_;
}

// Writing a colour creates the background fill, so picking one on a box without a fill adds the
// fill.
ColourRowViewModel& ShowTextBarLook::boxColour() {
  if (!boxColour_)
    boxColour_ = colourRow("Box", true, "box", [](pb::PlacedBox& box, const pb::Rgba& colour) {
      *box.mutable_effects()->mutable_background_fill() = colour;
    });
  return *boxColour_;
}

ColourRowViewModel& ShowTextBarLook::outlineColour() {
  if (!outlineColour_)
    outlineColour_ = colourRow("Outline", false, "", [](pb::PlacedBox& box, const pb::Rgba& colour) {
      *outlineOf(box).mutable_color() = colour;
    });
  return *outlineColour_;
}

ColourRowViewModel& ShowTextBarLook::shadowColour() {
  if (!shadowColour_)
    shadowColour_ = colourRow("Shadow", true, "shadow", [](pb::PlacedBox& box, const pb::Rgba& colour) {
      *shadowOf(box).mutable_color() = colour;
    });
  return *shadowColour_;
}

// Padding sits on the effects themselves, not inside a group, so changing it on a box without a
// fill does not add one. The corner radius works the same way. The shown pixels are divided by
// canvasLines to get the stored value.
NumberFieldModel& ShowTextBarLook::boxPadding() {
  if (!boxPadding_)
    boxPadding_ = field({"Pad", "px", 0, 120, 2, DesignGroups::canvasLines, "pad"},
                        [](pb::PlacedBox& box, float value) { box.mutable_effects()->set_padding(value); });
  return *boxPadding_;
}

NumberFieldModel& ShowTextBarLook::boxCorner() {
  if (!boxCorner_)
    boxCorner_ =
        field({"Corner", "px", 0, 80, 2, DesignGroups::canvasLines, "corner"},
              [](pb::PlacedBox& box, float value) { box.mutable_effects()->set_corner_radius(value); });
  return *boxCorner_;
}

NumberFieldModel& ShowTextBarLook::outlineWidth() {
  if (!outlineWidth_)
    outlineWidth_ = field({"W", "px", 0.5, 20, 0.5, DesignGroups::canvasLines, "outline-w"},
                          [](pb::PlacedBox& box, float value) { outlineOf(box).set_width(value); });
  return *outlineWidth_;
}

NumberFieldModel& ShowTextBarLook::shadowY() {
  if (!shadowY_)
    shadowY_ = field({distanceLabel, "px", -40, 40, 1, DesignGroups::canvasLines, "shadow-y"},
                     [](pb::PlacedBox& box, float value) { shadowOf(box).set_offset_y(value); });
  return *shadowY_;
}

NumberFieldModel& ShowTextBarLook::shadowBlur() {
  if (!shadowBlur_)
    shadowBlur_ = field({"Blur", "px", 0, 80, 1, DesignGroups::canvasLines, "shadow-blur"},
                        [](pb::PlacedBox& box, float value) { shadowOf(box).set_blur_radius(value); });
  return *shadowBlur_;
}

// Writes the alpha of the same colour that shadowColour() writes, so 50 % is stored as 0.5 there.
// The read after each edit keeps the two controls in step.
NumberFieldModel& ShowTextBarLook::shadowOpacity() {
  if (!shadowOpacity_)
    shadowOpacity_ =
        field({opacityLabel, "%", 0, 100, 5, 100, "shadow-opacity"},
              [](pb::PlacedBox& box, float value) { shadowOf(box).mutable_color()->set_a(value); });
  return *shadowOpacity_;
}

// ---- Reading ----

void ShowTextBarLook::read() {
  // Without a current slide there is no look. Boxes that give no lines are left out, and when none
  // answers, take() gets nothing instead of an empty list, because it uses the first answer
  // without checking.
  const auto place = stage_.currentSlide();
  if (!place) {
    take(std::nullopt);
    return;
  }
  std::vector<pb::GetTextLinesResponse> answers;
  for (const std::uint32_t element : stage_.barBoxes())
    if (auto lines = stage_.textLines(place->slide, element)) answers.push_back(std::move(*lines));
  take(answers.empty() ? std::nullopt : std::optional(std::move(answers)));
}

// A list passed in must hold at least one answer. With none, the published values are emptied but
// the number fields and effect rows keep what they last showed, so views should go by hasLook.
void ShowTextBarLook::take(const std::optional<std::vector<pb::GetTextLinesResponse>>& answers) {
  hasLook = answers.has_value();
  if (!answers) {
    share(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    return;
  }
  std::vector<pb::TextStyle> styles;
  for (const auto& answer : *answers) styles.push_back(answer.style());
  // The first box's value is kept even when the others differ, and isSet tells the two cases
  // apart: 24 and 36 give a stored 24 with isSet false.
  const auto showShared = [](NumberFieldModel& field, const std::vector<double>& values) {
    const bool same = std::ranges::all_of(values, [&](double value) { return value == values.front(); });
    field.stored = values.front();
    field.isSet = same;
  };
  std::vector<double> sizes, heights, spacings;
  for (const auto& answer : *answers) sizes.push_back(answer.lines(0).fitted_size());
  for (const auto& style : styles) {
    heights.push_back(style.line_height());
    spacings.push_back(style.letter_spacing());
  }
  showShared(size(), sizes);
  showShared(lineHeight(), heights);
  showShared(letterSpacing(), spacings);
  // The effect rows follow the first box alone; a difference between the boxes is not marked here
  // as it is for the numbers above.
  designRows(styles.front().has_effects() ? styles.front().effects() : pb::TextEffects());

  std::vector<std::optional<QString>> families;
  std::vector<std::optional<std::uint32_t>> weightsSeen;
  std::vector<std::optional<pb::VAlign>> valigns;
  std::vector<std::optional<pb::Align>> aligns;
  // A box without a font adds an empty entry, which makes the shared family and weight empty too.
  // A font with an empty family name enters as "Inter", so it agrees with a box that names Inter
  // outright.
  for (const auto& style : styles) {
    families.push_back(style.has_font()
                           ? std::optional(drawnFamily(QString::fromStdString(style.font().family())))
                           : std::nullopt);
    weightsSeen.push_back(style.has_font() ? std::optional(style.font().weight()) : std::nullopt);
    valigns.push_back(style.valign());
    aligns.push_back(style.align());
  }
  share(shared(families), shared(weightsSeen), shared(valigns), shared(aligns));
}

void ShowTextBarLook::share(std::optional<QString> newFamily, std::optional<std::uint32_t> newWeight,
                            std::optional<pb::VAlign> newValign, std::optional<pb::Align> newAlign) {
  align = newAlign;
  family = std::move(newFamily);
  weight = newWeight;
  valign = newValign;
}

// The sections show what the box has, while the rows always get a value, the default group's when
// the box lacks one. That matches outlineOf() and shadowOf(): the first edit of such a row starts
// from the very numbers it shows.
void ShowTextBarLook::designRows(const pb::TextEffects& effects) {
  boxSection().show(effects.has_background_fill());
  boxColour().show(effects.has_background_fill() ? effects.background_fill() : DesignGroups::defaultBox(),
                   false);
  // Read straight from the effects, as padding and corner radius are kept there whether or not
  // there is a fill.
  boxPadding().read(effects.padding(), true);
  boxCorner().read(effects.corner_radius(), true);

  outlineSection().show(effects.has_outline());
  const auto outline = effects.has_outline() ? effects.outline() : DesignGroups::defaultOutline();
  outlineColour().show(outline.has_color() ? outline.color() : pb::Rgba(), false);
  outlineWidth().read(outline.width(), true);

  shadowSection().show(effects.has_shadow());
  const auto shadow = effects.has_shadow() ? effects.shadow() : DesignGroups::defaultShadow();
  shadowColour().show(shadow.has_color() ? shadow.color() : pb::Rgba(), false);
  shadowY().read(shadow.offset_y(), true);
  shadowBlur().read(shadow.blur_radius(), true);
  // A shadow without a colour reads as 0 % opacity.
  shadowOpacity().read(shadow.has_color() ? shadow.color().a() : 0, true);
}

// ---- Changing ----

pb::PlacedBox ShowTextBarLook::drawnLook(const pb::GetTextLinesResponse& lines) {
  // Turns an answer into the message a restyle takes. Font and effects are always set, empty if
  // the style has none, so a change function can edit them directly; an absent colour stays
  // absent.
  const pb::TextStyle& style = lines.style();
  pb::PlacedBox look;
  *look.mutable_font() = style.has_font() ? style.font() : pb::FontRef();
  // Takes the fitted size of the first line, the same number take() shows. If a style asks for
  // 0.10 but was fitted to 0.08, the size field and the look both start from 0.08. A box without
  // lines falls back to the style's size.
  look.set_size(lines.lines_size() > 0 ? lines.lines(0).fitted_size() : style.size());
  if (style.has_color()) *look.mutable_color() = style.color();
  look.set_align(style.align());
  look.set_valign(style.valign());
  look.set_line_height(style.line_height());
  look.set_letter_spacing(style.letter_spacing());
  look.set_all_caps(style.all_caps());
  *look.mutable_effects() = style.has_effects() ? style.effects() : pb::TextEffects();
  return look;
}

std::vector<ShowTextBarLook::LookField> ShowTextBarLook::changedFields(const pb::PlacedBox& before,
                                                                       const pb::PlacedBox& after) {
  using Field = pb::EditOp::RestyleBoxes;
  std::vector<LookField> fields;
  // Treats a missing font as an empty one, so setting an empty font where there was none is no
  // change.
  const auto fontOf = [](const pb::PlacedBox& box) { return box.has_font() ? box.font() : pb::FontRef(); };
  // Family, weight and file hash share one field: a difference in any of them marks the whole
  // font.
  if (qlm_proto::canonical_bytes(fontOf(before)) != qlm_proto::canonical_bytes(fontOf(after)))
    fields.push_back(Field::LOOK_FIELD_FONT);
  if (before.size() != after.size()) fields.push_back(Field::LOOK_FIELD_SIZE);
  if (!sameColour(before.color(), after.color())) fields.push_back(Field::LOOK_FIELD_COLOR);
  if (before.align() != after.align()) fields.push_back(Field::LOOK_FIELD_ALIGN);
  if (before.valign() != after.valign()) fields.push_back(Field::LOOK_FIELD_VALIGN);
  if (before.line_height() != after.line_height()) fields.push_back(Field::LOOK_FIELD_LINE_HEIGHT);
  if (before.letter_spacing() != after.letter_spacing()) fields.push_back(Field::LOOK_FIELD_LETTER_SPACING);
  if (!qlm_proto::same_message(before.effects(), after.effects()))
    fields.push_back(Field::LOOK_FIELD_EFFECTS);
  if (before.all_caps() != after.all_caps()) fields.push_back(Field::LOOK_FIELD_ALL_CAPS);
  return fields;
}

// Here change is the parameter, not the method of that name. The look returned is the first
// answering box's after the change, and the fields are the union over all boxes. The union
// matters: choosing 700 for boxes at 700 and 400 alters nothing on the first, yet the second still
// puts the font on the list.
std::optional<ShowTextBarLook::Restyle> ShowTextBarLook::restyled(int slide, const Change& change) {
  std::optional<pb::PlacedBox> first;
  std::set<LookField> fields;
  for (const std::uint32_t element : stage_.barBoxes()) {
    const auto lines = stage_.textLines(slide, element);
    if (!lines) continue;
    const pb::PlacedBox drawn = drawnLook(*lines);
    pb::PlacedBox changed = drawn;
    change(changed);
    if (!first) first = changed;
    for (const LookField field : changedFields(drawn, changed)) fields.insert(field);
  }
  // With no box answering or nothing altered there is no restyle to send, so picking the value
  // already in place makes no undo step.
  if (!first || fields.empty()) return std::nullopt;
  // The set has dropped duplicates and sorted the fields, which gives the ascending order Restyle
  // promises.
  return Restyle{*first, {fields.begin(), fields.end()}};
}

// False covers a stage that cannot be edited, no current slide, a change without effect and a
// restyle the stage turned down. In those cases nothing is read again.
bool ShowTextBarLook::change(const QString& suffix, const Change& change) {
  const QString key = barKey(suffix);
  if (!stage_.isEditable()) return false;
  const auto place = stage_.currentSlide();
  if (!place) return false;
  const auto restyling = restyled(place->slide, change);
  if (!restyling) return false;
  if (!stage_.restyle(restyling->fields, restyling->look, key)) return false;
  // Replaces the numbers the operator entered with the drawn ones, which can differ, such as a
  // size that was fitted.
  read();
  return true;
}

bool ShowTextBarLook::setFont(const QString& chosen) {
  const QString suffix = QString::number(nextChoice());
  const std::string family = chosen.toStdString();
  return change(suffix, [family](pb::PlacedBox& box) {
    // Choosing the family a box already has leaves its file hash alone. A box with an empty name
    // is shown as Inter, but choosing Inter still writes the name, since the comparison uses the
    // stored one.
    if (box.font().family() == family) return;
    box.mutable_font()->set_family(family);
    // The hash went with the old family's file and must not travel with the new name.
    box.mutable_font()->clear_file_hash();
  });
}

// Takes the number as given, without checking it against weights().
bool ShowTextBarLook::setWeight(std::uint32_t chosen) {
  return change(QString::number(nextChoice()),
                [chosen](pb::PlacedBox& box) { box.mutable_font()->set_weight(chosen); });
}

bool ShowTextBarLook::setVAlign(pb::VAlign chosen) {
  return change(QString::number(nextChoice()), [chosen](pb::PlacedBox& box) { box.set_valign(chosen); });
}

// Each branch copies the value into the function it builds, so that function holds no pointer into
// the caller's value. Adding a group equal to the one in place, or removing one that is absent,
// alters no field and answers false.
bool ShowTextBarLook::writeGroup(const QString& path, const std::optional<DesignValue>& value) {
  Change write;
  if (path == "style.effects.shadow") {
    const auto* shadow = value ? std::get_if<pb::TextEffects::Shadow>(&*value) : nullptr;
    write = [shadow = shadow ? std::optional(*shadow) : std::nullopt](pb::PlacedBox& box) {
      if (shadow)
        *box.mutable_effects()->mutable_shadow() = *shadow;
      else
        box.mutable_effects()->clear_shadow();
    };
  } else if (path == "style.effects.outline") {
    const auto* outline = value ? std::get_if<pb::TextEffects::Outline>(&*value) : nullptr;
    write = [outline = outline ? std::optional(*outline) : std::nullopt](pb::PlacedBox& box) {
      if (outline)
        *box.mutable_effects()->mutable_outline() = *outline;
      else
        box.mutable_effects()->clear_outline();
    };
  } else if (path == "style.effects.background") {
    // Removing the box clears just the fill. Padding and corner radius stay in the effects, so a
    // box added later gets them back.
    const auto* fill = value ? std::get_if<pb::Rgba>(&*value) : nullptr;
    write = [fill = fill ? std::optional(*fill) : std::nullopt](pb::PlacedBox& box) {
      if (fill)
        *box.mutable_effects()->mutable_background_fill() = *fill;
      else
        box.mutable_effects()->clear_background_fill();
    };
  } else {
    // An unknown path stops here, before a choice number is used.
    return false;
  }
  return change(QString::number(nextChoice()), write);
}

}  // namespace qlm
