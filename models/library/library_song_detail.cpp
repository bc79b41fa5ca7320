/*
 * Condenses a song document into what its opened card shows: the first line with words, and one
 * mark for each step of the sung order. The order is first resolved to section places, which the
 * numbering then turns into marks.
 */
#include "models/library/library_song_detail.h"

#include <algorithm>

#include "models/song/section_vocabulary.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The default order as places among the sections. A step that names no section lies beyond them.
pb::Arrangement sungOrder(const pb::Song& song) {
  const auto& sections = song.sections();
  pb::Arrangement order;
  // An index past the arrangements, as in a song that has none, leaves the order empty for the
  // fallback below.
  if (std::cmp_less(song.default_arrangement(), song.arrangements_size())) {
    const pb::Arrangement& chosen = song.arrangements(static_cast<int>(song.default_arrangement()));
    if (chosen.section_ids().empty()) *order.mutable_sequence() = chosen.sequence();
    for (const std::uint32_t id : chosen.section_ids()) {
      // An unknown id makes find return the end: with 3 sections the place is 3, while the real
      // ones are 0 to 2.
      const auto place = std::ranges::find(sections, id, &pb::LyricSection::id) - sections.begin();
      order.add_sequence(static_cast<std::uint32_t>(place));
    }
  }
  // Also catches a chosen arrangement that is itself empty; the sections then run as stored.
  if (order.sequence().empty()) {
    for (int place = 0; place < sections.size(); ++place) order.add_sequence(place);
  }
  return order;
}

QString firstLineOf(const pb::Song& song) {
  for (const pb::LyricSection& section : song.sections()) {
    if (QString line = firstLine(section); !line.isEmpty()) return line;
  }
  return {};
}

}  // namespace

LibrarySongDetail LibrarySongDetail::of(std::uint64_t song, const pb::Song& document) {
  return {.song = song,
          .firstLine = firstLineOf(document),
          .sections = SongSectionNumbering::shortMarks(sungOrder(document), document.sections())};
}

QString LibrarySongDetail::quotedFirstLine() const {
  return firstLine.isEmpty() ? QString() : qformat("“{}”", firstLine);
}

}  // namespace qlm
