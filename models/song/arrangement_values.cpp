/*
 * Turns an arrangement's steps into chips with lasting ids, and does the index arithmetic for
 * removing an arrangement and dragging a chip. The functions keep no state: they work on what they
 * are given and return new values.
 */
#include "models/song/arrangement_values.h"

#include <QLineF>
#include <algorithm>
#include <map>

#include "models/song/section_vocabulary.h"
#include "models/song/song_texts.h"

namespace qlm {

QString ArrangementChipID::description() const { return qformat("{}#{}", section, occurrence); }

std::vector<ArrangementChip> arrangementChips(const pb::Song& song, const pb::Arrangement& arrangement) {
  const auto headings = SongSectionNumbering::headings(song.sections());
  const auto tokenFor = [&](int position, std::uint32_t step) -> ArrangementToken {
    if (!isIndexOf(step, headings))
      return {.position = position, .shortLabel = "?", .longLabel = qformat("Missing section {}", step)};
    const auto& heading = headings[step];
    const int section = int(step);
    return {position, section, heading.shortText(), heading.text(), firstLine(song.sections(section)),
            heading.paletteToken()};
  };

  std::vector<ArrangementChip> chips;
  std::map<int, int> occurrences;
  for (int position = 0; position < arrangement.sequence_size(); ++position) {
    auto token = tokenFor(position, arrangement.sequence(position));
    // The complement gives a step without a section its own negative key, 0 to -1 and 2 to -3, so
    // it cannot share a count with a real section. The steps 0, 1, 0 get the ids 0#1, 1#1 and 0#2.
    const int key = token.section.value_or(~position);
    chips.push_back({{key, ++occurrences[key]}, std::move(token)});
  }
  return chips;
}

// Of three arrangements with the last one current, removing index 0 or index 2 makes it 1. The
// answer is 0 when none remain.
int SongArrangementRemap::indexAfterRemoving(int removed, int count, int current) {
  if (count <= 1) return 0;
  if (removed == current) return std::min(current, count - 2);
  return removed < current ? current - 1 : current;
}

bool ArrangementChipDrag::isDrag(QPointF from, QPointF to) { return QLineF(from, to).length() >= threshold; }

int ArrangementChipDrag::slot(QPointF point, const std::vector<QRectF>& frames) {
  constexpr double slack = 3;
  // Chips wrap over rows, so the frames must come in reading order: the first one that lies below
  // the point, or in its row with its centre to the right, is the answer.
  const auto isBefore = [point](const QRectF& frame) {
    return point.y() < frame.top() - slack ||
           (point.y() <= frame.bottom() + slack && point.x() < frame.center().x());
  };
  return int(std::ranges::find_if(frames, isBefore) - frames.begin());
}

// Moving from 0 to 2 in 5, 6, 7 gives 6, 7, 5. A bad `from` returns the order as it came.
std::vector<int> ArrangementChipDrag::preview(std::vector<int> order, int from, int to) {
  if (!isIndexOf(from, order)) return order;
  const int step = order[from];
  order.erase(order.begin() + from);
  order.insert(order.begin() + std::clamp(to, 0, int(order.size())), step);
  return order;
}

}  // namespace qlm
