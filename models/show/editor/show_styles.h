// The style row of a show's words: Background, Font and Size for the whole deck or for one slide,
// read from the engine as they resolve and written as overrides. Part of ShowEditorModel; main thread
// only.
#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"
#include "models/show/editor/show_style_values.h"

namespace qlm {

class ShowEditorModel;

class ShowStyles {
 public:
  static inline const QString editLabel = "Edit style";
  static inline const QString defaultBackground = "Default";
  static inline const QString customBackground = "Custom";
  static inline const QString builtInFont = "Built-in";
  static inline const QString slidePickNote =
      "Pick a slide in the strip to style it here, or use Deck to style every slide.";
  static const ShowBlockChoices sizePresets;

  struct Row {
    pb::ResolvedStyle row;
    // Of the row's edit paths: empty for the deck, "slides[2]." for a slide.
    QString prefix;
  };

  // "show.style.size.<UUID>": one key for the whole of one gesture.
  [[nodiscard]] static QString gestureKey(ShowStyleKey key, const QUuid& gesture);
  [[nodiscard]] static std::optional<QString> blockedSentence(pb::ResolvedStyle::StyleBlock block,
                                                              ShowStyleKey key);
  // The entries that have a colour, as choices whose ids are colour texts.
  [[nodiscard]] static ShowBlockChoices colorChoices(
      const google::protobuf::RepeatedPtrField<pb::PaletteEntry>& palette);
  [[nodiscard]] static ShowStyleItem styleItem(ShowStyleKey key, const pb::ResolvedStyle& row,
                                               const QStringList& fonts, const ShowBlockChoices& presets,
                                               bool theme, ShowStyleScope scope);

  explicit ShowStyles(ShowEditorModel& editor) : editor_(editor) {}

  void readStyle();
  void setStyleScope(ShowStyleScope scope);
  // The slide that the slide scope styles.
  [[nodiscard]] std::optional<int> styleSlide() const;
  [[nodiscard]] std::optional<ShowStyleTarget> styleTarget() const;
  [[nodiscard]] std::optional<Row> styleRow(const ShowStyleTarget& target) const;
  [[nodiscard]] std::optional<Row> styleRow() const;
  [[nodiscard]] bool backgroundIsTheme(const pb::ResolvedStyle& row, ShowStyleScope scope) const;
  // Shown in place of the row.
  [[nodiscard]] std::optional<QString> styleNote() const;
  [[nodiscard]] std::vector<ShowStyleItem> styleItems(const QStringList& fonts) const;
  [[nodiscard]] ShowBlockChoices backgroundPresets() const;
  // Bundled families first.
  [[nodiscard]] QStringList fontChoices();
  // No target is the current one. Each answers whether the edit was applied.
  bool setStyle(ShowStyleKey key, const QString& value,
                const std::optional<ShowStyleTarget>& target = std::nullopt,
                const std::optional<QString>& coalesce = std::nullopt);
  bool clearStyle(ShowStyleKey key);

  // The style chips: "Reset to theme" or "Reset to deck", and a chip's value.
  [[nodiscard]] QString styleResetTitle() const;
  [[nodiscard]] QString styleChipValue(const ShowStyleItem& item) const;

 private:
  bool sendStyle(ShowStyleKey key, pb::Value value, const ShowStyleTarget& target,
                 const std::optional<QString>& coalesce);

  ShowEditorModel& editor_;
};

}  // namespace qlm
