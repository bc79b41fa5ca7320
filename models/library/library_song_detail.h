// What the selected song's card shows when it opens. A plain value; any thread.
#pragma once

#include <QStringList>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct LibrarySongDetail {
  std::uint64_t song = 0;
  QString firstLine;
  // A short mark for each section, in the order sung: "V1", "C".
  QStringList sections;

  [[nodiscard]] static LibrarySongDetail of(std::uint64_t song, const pb::Song& document);
  // Empty for a song without words.
  [[nodiscard]] QString quotedFirstLine() const;

  bool operator==(const LibrarySongDetail&) const = default;
};

}  // namespace qlm
