// The look of the text boxes picked on the stage, as the text style bar shows and changes it: font
// family and weight, size, line height, letter spacing, alignment, and the effects (a box behind
// the words, an outline, a shadow). A value the boxes disagree on shows as none, or dimmed.
//
// Nothing is kept of the document: the look is read from the engine, one drawn-lines read per box,
// and each change is computed from that same drawn look, so a box is restyled only in the fields
// the operator really changed. Every change is one restyle of the picked boxes through the stage,
// after which the look reads itself again.
//
// The bar's views make one over the stage and keep it while the bar shows; the stage outlives it.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/editor/inspector/colour_row_model.h"
#include "models/editor/inspector/design_sink.h"
#include "models/editor/inspector/inspector_section_model.h"
#include "models/editor/inspector/number_field_model.h"
#include "platform/published.h"

namespace qlm {

class ShowStageModel;

class ShowTextBarLook final : public QObject {
 public:
  using LookField = pb::EditOp::RestyleBoxes::LookField;
  using Change = std::function<void(pb::PlacedBox&)>;
  struct Restyle {
    pb::PlacedBox look;
    std::vector<LookField> fields;  // In ascending order.
  };
  struct Weight {
    std::uint32_t weight;
    QString name;
  };

  static inline const QString floorFamily = "Inter";
  static inline const QString distanceLabel = "Distance";
  static inline const QString opacityLabel = "Opacity";
  static inline const QString noEffects = "None";
  // The weights on offer, lightest first.
  [[nodiscard]] static const std::vector<Weight>& weights();

  explicit ShowTextBarLook(ShowStageModel& stage);
  ~ShowTextBarLook() override;

  Published<bool> hasLook;
  Published<std::optional<QString>> family;
  Published<std::optional<std::uint32_t>> weight;
  Published<std::optional<pb::VAlign>> valign;
  Published<std::optional<pb::Align>> align;

  // Made on first use and kept for the look's life.
  NumberFieldModel& size();
  NumberFieldModel& lineHeight();
  NumberFieldModel& letterSpacing();
  InspectorSectionViewModel& boxSection();
  ColourRowViewModel& boxColour();
  NumberFieldModel& boxPadding();
  NumberFieldModel& boxCorner();
  InspectorSectionViewModel& outlineSection();
  ColourRowViewModel& outlineColour();
  NumberFieldModel& outlineWidth();
  InspectorSectionViewModel& shadowSection();
  ColourRowViewModel& shadowColour();
  NumberFieldModel& shadowY();
  NumberFieldModel& shadowBlur();
  NumberFieldModel& shadowOpacity();

  // Reads the whole look again from the bar's boxes.
  void read();
  // Each is one edit of every box of the bar, and answers whether the engine applied one.
  bool setFont(const QString& family);
  bool setWeight(std::uint32_t weight);
  bool setVAlign(pb::VAlign valign);
  // Adds an effect (with a value) or removes it (without), by its group's path.
  bool writeGroup(const QString& path, const std::optional<DesignValue>& value);

  // "Box behind, Shadow", or "None".
  [[nodiscard]] QString effectsSummary();
  [[nodiscard]] static QString effectsSummary(bool box, bool outline, bool shadow);
  // The family as drawn: a look that names none is drawn in the floor family.
  [[nodiscard]] static QString drawnFamily(const QString& family);
  // "show:<id>:bar:<suffix>"
  [[nodiscard]] QString barKey(const QString& suffix) const;
  // The look to send and the fields a change alters on the bar's boxes of that slide, or nothing
  // when it would change none of them.
  std::optional<Restyle> restyled(int slide, const Change& change);
  [[nodiscard]] static pb::PlacedBox drawnLook(const pb::GetTextLinesResponse& lines);
  [[nodiscard]] static std::vector<LookField> changedFields(const pb::PlacedBox& before,
                                                            const pb::PlacedBox& after);
  // The next value of the counter that keeps every choice its own undo step.
  [[nodiscard]] static std::uint64_t nextChoice();

 private:
  class LookSink;

  void take(const std::optional<std::vector<pb::GetTextLinesResponse>>& answers);
  void share(std::optional<QString> family, std::optional<std::uint32_t> weight,
             std::optional<pb::VAlign> valign, std::optional<pb::Align> align);
  void designRows(const pb::TextEffects& effects);
  // The change procedure of every setter.
  bool change(const QString& suffix, const Change& change);
  std::unique_ptr<NumberFieldModel> field(const NumberFieldSpec& spec,
                                          std::function<void(pb::PlacedBox&, float)> write);
  std::unique_ptr<ColourRowViewModel> colourRow(const QString& name, bool hasOpacity, const QString& key,
                                                std::function<void(pb::PlacedBox&, const pb::Rgba&)> write);
  DesignSink& sink();

  ShowStageModel& stage_;
  std::unique_ptr<LookSink> sink_;
  std::unique_ptr<NumberFieldModel> size_, lineHeight_, letterSpacing_, boxPadding_, boxCorner_,
      outlineWidth_, shadowY_, shadowBlur_, shadowOpacity_;
  std::unique_ptr<ColourRowViewModel> boxColour_, outlineColour_, shadowColour_;
  std::unique_ptr<InspectorSectionViewModel> boxSection_, outlineSection_, shadowSection_;
};

}  // namespace qlm
