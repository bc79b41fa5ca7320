// The steps of an arrangement as the song page shows them, and the rules for moving them. Plain values.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct ArrangementToken {
  int position = 0;
  // An index into the song's sections; none when the step names no section.
  std::optional<int> section;
  QString shortLabel;
  QString longLabel;
  QString firstLine;
  std::optional<QString> paletteToken;

  [[nodiscard]] QString help() const {
    return firstLine.isEmpty() ? longLabel : longLabel + ": " + firstLine;
  }
  bool operator==(const ArrangementToken&) const = default;
};

// Stays the same while chips of other sections move past.
struct ArrangementChipID {
  // Negative for a step without a section.
  int section = 0;
  // From 1.
  int occurrence = 1;

  [[nodiscard]] QString description() const;
  auto operator<=>(const ArrangementChipID&) const = default;
};

struct ArrangementChip {
  ArrangementChipID id;
  ArrangementToken token;

  bool operator==(const ArrangementChip&) const = default;
};

[[nodiscard]] std::vector<ArrangementChip> arrangementChips(const pb::Song& song,
                                                            const pb::Arrangement& arrangement);

enum class ArrangementTokenMark : std::uint8_t { none, cursor, sameSection };

enum class ArrangementTokenKey : std::uint8_t {
  focusPrevious,
  focusNext,
  movePrevious,
  moveNext,
  duplicate,
  remove,
  jump,
};

struct ArrangementSectionChoice {
  int section = 0;
  QString longLabel;
  QString shortLabel;
  QString firstLine;
};

struct ArrangementMenuEntry {
  int index = 0;
  QString name;
  // The order in short marks.
  QString subtitle;
  bool isDefault = false;
};

namespace SongArrangementRemap {

// Where an index into `count` arrangements points once one of them has been removed.
[[nodiscard]] int indexAfterRemoving(int removed, int count, int current);

}  // namespace SongArrangementRemap

// In the coordinates of the row of chips.
namespace ArrangementChipDrag {

inline constexpr double threshold = 4;
inline constexpr double removeMargin = 34;

[[nodiscard]] bool isDrag(QPointF from, QPointF to);
// The index of the chip that a drop at the point lands in front of, or the number of chips.
[[nodiscard]] int slot(QPointF point, const std::vector<QRectF>& frames);
[[nodiscard]] inline bool isRemoving(double y, double rowHeight) {
  return y < -removeMargin || y > rowHeight + removeMargin;
}
// The order with one step moved; `to` counts after its removal, and is held inside the order.
[[nodiscard]] std::vector<int> preview(std::vector<int> order, int from, int to);

}  // namespace ArrangementChipDrag

}  // namespace qlm
