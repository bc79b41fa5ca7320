/*
 * Reads a key as root, accidental and minor mark, and builds the grid of twelve keys to pick from.
 * Stored values keep the plain "#" and "b"; only labels get the real signs. The grid marks the
 * current key by comparing pitch and side, so different spellings of one pitch match.
 */
#include "models/song/song_key.h"

#include <algorithm>
#include <array>

namespace qlm {
namespace {

constexpr QChar flatSign = u'♭';
constexpr QChar sharpSign = u'♯';
// A root's position is its number of semitones above C, which pitchClass relies on.
constexpr std::array gridRoots{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
constexpr int octave = gridRoots.size();

std::optional<int> semitonesOf(const QString& accidental) {
  if (accidental.isEmpty()) return 0;
  if (accidental == u'#' || accidental == sharpSign) return +1;
  if (accidental == u'b' || accidental == flatSign) return -1;
  return std::nullopt;
}

}  // namespace

std::optional<QString> SongKey::switching(const QString& key, bool minor) {
  // Without this, an empty key switched to minor would become "m".
  if (key.isEmpty()) return std::nullopt;
  return value(root(key), minor);
}

QString SongKey::label(const QString& key) {
  QString shown = key;
  // Only the second character can be a flat, so "Bbm" becomes "B♭m".
  if (shown.size() > 1 && shown[1] == u'b') shown[1] = flatSign;
  return shown.replace(u'#', sharpSign);
}

QString SongKey::tokenText(const QString& key) { return key.isEmpty() ? "Key" : "Key " + label(key); }

std::vector<SongKeyGrid::Cell> SongKeyGrid::cells(bool minor) {
  std::vector<Cell> side;
  for (const char* root : gridRoots) {
    const QString value = SongKey::value(root, minor);
    side.push_back({value, SongKey::label(value)});
  }
  return side;
}

std::optional<int> SongKeyGrid::pitchClass(const QString& key) {
  const QString root = SongKey::root(key);
  const auto letter = std::ranges::find_if(gridRoots, [&](const char* name) { return root.left(1) == name; });
  const auto shift = semitonesOf(root.mid(1));
  if (letter == gridRoots.end() || !shift) return std::nullopt;
  // The octave keeps the sum from going negative: Cb is (0 - 1 + 12) % 12 = 11, the place of B,
  // and B# wraps round to 0.
  return (int(letter - gridRoots.begin()) + *shift + octave) % octave;
}

bool SongKeyGrid::isCurrent(const Cell& cell, const QString& key) {
  const auto pitch = pitchClass(key);
  // Two keys without a pitch would compare equal, so the key must have one first.
  return pitch && pitch == pitchClass(cell.value) && SongKey::isMinor(key) == SongKey::isMinor(cell.value);
}

}  // namespace qlm
