// The "/" menu of the words editor: what a slide can hold beside its words, which of those the caret's
// slide refuses and why, and the typed filter and highlight. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// In the order of the menu.
enum class ShowInsertKind : std::uint8_t {
  text,
  slideBreak,
  image,
  video,
  audio,
  transition,
  lowerThird,
  qr,
  countdown
};
[[nodiscard]] QString rawValue(ShowInsertKind kind);

struct ShowInsertItem {
  ShowInsertKind kind{};
  // One character that stands for the kind.
  QString glyph;
  QString title;
  QString hint;
  // Absent when it can be chosen.
  std::optional<QString> disabledReason;

  [[nodiscard]] bool isEnabled() const { return !disabledReason; }
  bool operator==(const ShowInsertItem&) const = default;
};

struct ShowInsertMenu {
  ShowInsertMenu(int caret, std::vector<ShowInsertItem> items);

  // Where the caret was in the words text when the menu opened.
  int caret = 0;
  std::vector<ShowInsertItem> all;
  // What was typed after "/".
  QString query;
  std::optional<ShowInsertKind> selected;

  // Those that match the query.
  [[nodiscard]] std::vector<ShowInsertItem> items() const;
  // The highlighted item, when it can be chosen.
  [[nodiscard]] std::optional<ShowInsertItem> current() const;
  // Among the enabled items, wrapping at both ends.
  void move(int step);
  void select(ShowInsertKind kind);
  // Answers whether anything still matches.
  bool type(const QString& text);
  // Answers false, changing nothing, when the query is empty.
  bool deleteBackward();

  bool operator==(const ShowInsertMenu&) const = default;

 private:
  void keepHighlight();
};

// What Insert refuses on a slide because the slide has its one already.
struct ShowInsertRefusals {
  std::set<pb::StageElementKind> refused;
  bool hasBackground = false;

  bool operator==(const ShowInsertRefusals&) const = default;
};

}  // namespace qlm
