// The ask field of the editor's start surface: reads what is typed as a scripture reference or as a
// song's title, and selects the act to match. Part of EditorSurfaceModel; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "models/client/core_client.h"
#include "models/editor/surface/empty_state.h"
#include "platform/published.h"

namespace qlm {

class AskModel {
 public:
  explicit AskModel(CoreClient& core) : core_(core) {}

  // As typed. Change it with `setText`.
  Published<QString> text;
  // Written out with its books' names: "Psalms 46:1–3".
  Published<std::optional<QString>> reference;
  // What Return does.
  Published<StartAct> selectedAct;

  [[nodiscard]] QString typed() const { return text->trimmed(); }
  [[nodiscard]] QString label(StartAct act) const;
  [[nodiscard]] StartLabelKind labelKind(StartAct act) const;

  void setText(const QString& newText);
  void reset();
  // The typed text to search for, with a translation added to a reference that names none.
  [[nodiscard]] QString passageText();

 private:
  using References = google::protobuf::RepeatedPtrField<pb::ScriptureRef>;

  [[nodiscard]] References parseTyped();
  [[nodiscard]] std::optional<QString> readReference();
  [[nodiscard]] std::optional<QString> bookName(pb::ScriptureRef passage);
  // Empty while no translation is installed.
  [[nodiscard]] const std::string& firstTranslation();

  CoreClient& core_;
  // By translation and book number.
  std::map<std::pair<std::string, std::uint32_t>, QString> bookNames_;
  std::string firstTranslation_;
};

}  // namespace qlm
