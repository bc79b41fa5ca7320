/*
 * Tells whether a song or a verse is on air through a take made straight from the library. The
 * other functions reach the record through fromLibrary, so a take from a playlist row gives no
 * caption and covers no verse.
 */
#include "models/library/library_on_air.h"

#include <algorithm>

#include "platform/strings.h"

namespace qlm::LibraryOnAir {

// The pointer leads into the caller's optional, so it must not outlive it.
const pb::OnAir* fromLibrary(const std::optional<pb::OnAir>& onAir) {
  return onAir && onAir->playlist() == 0 && !onAir->has_item_index() ? &*onAir : nullptr;
}

std::optional<QString> songCaption(std::uint64_t song, const std::optional<pb::OnAir>& onAir) {
  const pb::OnAir* take = fromLibrary(onAir);
  // Song zero gets no caption, which is also how songTake drops a library take that carries no
  // song.
  if (song == 0 || !take || take->song() != song) return std::nullopt;
  if (take->slide_count() < 2) return "On air";
  // The stored index counts from zero: index 2 with 5 slides reads "3 of 5".
  return qformat("On air · {} of {}", take->slide_index() + 1, take->slide_count());
}

std::optional<SongTake> songTake(const std::optional<pb::OnAir>& onAir) {
  const pb::OnAir* take = fromLibrary(onAir);
  if (!take) return std::nullopt;
  return songCaption(take->song(), onAir).transform([take](QString caption) {
    return SongTake{.song = take->song(), .caption = std::move(caption)};
  });
}

bool covers(std::uint32_t book, std::uint32_t chapter, std::uint32_t verse, const QString& translation,
            const std::optional<pb::OnAir>& onAir) {
  const pb::OnAir* take = fromLibrary(onAir);
  if (!take || !take->has_scripture()) return false;
  const pb::ScriptureRef& reading = take->scripture();
  const bool sameTranslation =
      translation.isEmpty() || reading.translation().empty() || qs(reading.translation()) == translation;
  // An end below the start means a single verse: from 16 to 0, the upper bound is max(16, 0) = 16,
  // so verse 16 alone matches.
  return sameTranslation && reading.book() == book && reading.chapter() == chapter &&
         reading.from_verse() <= verse && verse <= std::max(reading.from_verse(), reading.to_verse());
}

}  // namespace qlm::LibraryOnAir
