// Which rows of the verse tape are selected. A selection never spans chapters. Part of
// ScriptureDeckModel, which alone changes it; main thread only.
#pragma once

#include <optional>
#include <set>

#include "models/scripture/deck/verse_tape.h"

namespace qlm {

enum class VerseClick : std::uint8_t { plain, extend, toggle };

class VerseSelection {
 public:
  using Rows = std::set<int>;

  struct RunEdges {
    bool opensRun = false;
    bool closesRun = false;

    bool operator==(const RunEdges&) const = default;
  };

  explicit VerseSelection(const VerseTape& tape) : tape_(tape) {}

  [[nodiscard]] const Rows& rows() const { return rows_(); }
  [[nodiscard]] bool isEmpty() const { return rows().empty(); }
  [[nodiscard]] bool contains(int index) const { return rows().contains(index); }
  // The verse that is previewed and taken first; null when nothing is selected.
  [[nodiscard]] const ScriptureVerseRow* first() const;
  [[nodiscard]] VerseRows verses() const;
  [[nodiscard]] std::vector<VerseRun> runs() const;
  // None for a row that is not selected.
  [[nodiscard]] std::optional<RunEdges> runEdges(int index) const;
  // "John 3:16-18, 20"; empty when nothing is selected.
  [[nodiscard]] QString caption() const;

  // An extension will grow from the first of them.
  void select(Rows rows);
  // The index must lie on the tape.
  void click(int index, VerseClick kind);
  // Follows a splice of the tape, and lets go of the rows that have left it.
  void shift(int by);

 private:
  void extendTo(int index);
  void toggle(int index);

  const VerseTape& tape_;
  Published<Rows> rows_;
  std::optional<int> anchor_;
  // What toggles had selected, which outlasts each extension.
  Rows base_;
};

}  // namespace qlm
