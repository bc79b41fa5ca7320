// A song's arrangements: which one is shown, the cursor on its steps, and every edit of them. A part
// of the song editor; main thread only.
//
// Sections are named by their index in the song and steps by their position in the selected
// arrangement. Each edit answers whether it was applied; one that would change nothing is not sent.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/song/arrangement_values.h"
#include "platform/published.h"

namespace qlm {

class SongEditorViewModel;

class SongArrangements {
 public:
  static inline const QString noArrangementSentence =
      "This song has no arrangement. Its sections play in order.";
  static inline const QString addLabel = "Add arrangement";

  explicit SongArrangements(SongEditorViewModel& editor) : editor_(editor) {}

  Published<int> selectedArrangementIndex;
  // The step that the cursor was last put on.
  Published<std::optional<int>> cursorToken;

  // Null for none; good until the song next changes.
  [[nodiscard]] const pb::Arrangement* selected() const;
  [[nodiscard]] const pb::Arrangement* defaultArrangement() const;
  [[nodiscard]] bool selectedIsDefault() const;
  [[nodiscard]] QString selectedArrangementName() const;
  [[nodiscard]] std::optional<QString> duplicateArrangementTitle() const;
  [[nodiscard]] std::optional<QString> removeArrangementTitle() const;
  [[nodiscard]] std::vector<ArrangementMenuEntry> menu() const;
  [[nodiscard]] std::vector<ArrangementChip> chips() const;
  [[nodiscard]] std::vector<ArrangementSectionChoice> sectionChoices() const;
  // The sections of the selected arrangement, in sung order.
  [[nodiscard]] std::vector<int> order() const;
  // Never while no arrangement is selected.
  [[nodiscard]] bool sectionIsUnsung(int section) const;
  [[nodiscard]] QString sectionMeta(int section) const;

  bool selectArrangement(int index);
  bool setDefaultArrangement(int index);
  // Both of those.
  bool chooseArrangement(int index);
  // Or the last one, should the default be past it.
  void selectDefault();

  // Adds an arrangement at the end, selected and the default.
  bool insertArrangement(const QString& name, const std::vector<int>& order, const QString& label,
                         const QString& coalesceKey = {});
  bool newArrangement() { return addNumbered({}); }
  bool duplicateSelectedArrangement();
  bool removeArrangement(int index);
  bool removeSelectedArrangement() { return removeArrangement(selectedArrangementIndex()); }
  bool renameArrangement(int index, const QString& name);

  // The step that sings the focused section, by preference the one that the cursor was put on.
  [[nodiscard]] std::optional<int> cursorTokenPosition() const;
  [[nodiscard]] ArrangementTokenMark tokenMark(int position) const;
  // Also shows the step's section in the words.
  void placeCursor(int position);
  // Answers the step that the keyboard moves to.
  std::optional<int> performTokenKey(ArrangementTokenKey key, int position);

  // Makes an arrangement when there is none.
  bool appendToken(int section);
  bool moveToken(int from, int to);
  // The slot is counted before the move.
  bool moveTokenBefore(int from, int slot) { return moveToken(from, slot > from ? slot - 1 : slot); }
  bool duplicateToken(int position);
  bool removeToken(int position);

 private:
  [[nodiscard]] const pb::Arrangement* at(qint64 index) const;
  bool addNumbered(const std::vector<int>& order);
  bool setOrder(const std::vector<int>& steps);
  bool replace(int index, const pb::Arrangement& arrangement, const QString& label);

  SongEditorViewModel& editor_;
};

}  // namespace qlm
