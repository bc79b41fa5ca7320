// A song's key: a root from A to G, perhaps "#" or "b", and "m" for minor. Whatever else a song holds
// there is shown as it is and has no pitch. Pure; any thread.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace qlm {

namespace SongKey {

[[nodiscard]] inline bool isMinor(const QString& key) { return key.endsWith(u'm'); }
[[nodiscard]] inline QString root(const QString& key) { return isMinor(key) ? key.chopped(1) : key; }
[[nodiscard]] inline QString value(const QString& root, bool minor) { return minor ? root + u'm' : root; }
// The same root on the given side; none without a key.
[[nodiscard]] std::optional<QString> switching(const QString& key, bool minor);
// With real sharp and flat signs.
[[nodiscard]] QString label(const QString& key);
[[nodiscard]] QString tokenText(const QString& key);

}  // namespace SongKey

namespace SongKeyGrid {

struct Cell {
  QString value;
  QString label;
};

[[nodiscard]] std::vector<Cell> cells(bool minor);
// Semitones above C.
[[nodiscard]] std::optional<int> pitchClass(const QString& key);
// By pitch, so that a song in D flat marks the cell of C sharp.
[[nodiscard]] bool isCurrent(const Cell& cell, const QString& key);

}  // namespace SongKeyGrid

}  // namespace qlm
