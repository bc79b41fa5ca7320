// A song's details in few words, and the rules by which typed text becomes them. Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

// Lists of authors or tags, typed with commas between the entries.
namespace SongChipList {

// The trimmed pieces that are not empty.
[[nodiscard]] QStringList commaList(const QString& text);
// None when the text holds nothing that the list lacks, in whatever case.
[[nodiscard]] std::optional<QStringList> adding(const QString& text, QStringList list);
[[nodiscard]] std::optional<QStringList> removing(int index, QStringList list);
// Whether the operator has just finished an entry.
[[nodiscard]] inline bool commits(const QString& text) { return text.endsWith(u','); }

}  // namespace SongChipList

namespace SongDetails {

struct CreditChoice {
  pb::CreditPlacement placement;
  QString label;
  // As an edit spells it.
  QString wireName;
};

[[nodiscard]] const std::vector<CreditChoice>& creditPlacementChoices();
// A song that does not say credits its first slide.
[[nodiscard]] pb::CreditPlacement creditPlacement(const pb::Song& song);

// The first three digits of the text, wherever they stand; 0 without any.
[[nodiscard]] std::uint32_t tempo(const QString& text);

[[nodiscard]] bool ccliMissing(const pb::Song& song);
[[nodiscard]] QString authorsText(const pb::Song& song);
[[nodiscard]] QString creditLine(const pb::Song& song);
[[nodiscard]] QString creditReadout(const pb::Song& song);
[[nodiscard]] bool creditReadoutIsDim(const pb::Song& song);

[[nodiscard]] QString creditTokenText(const pb::Song& song);
[[nodiscard]] QString authorsTokenText(const pb::Song& song);
[[nodiscard]] QString tempoTokenText(const pb::Song& song);
[[nodiscard]] QString timeTokenText(const pb::Song& song);

[[nodiscard]] QString detailsButtonHelp(const pb::Song& song, bool isOpen);
[[nodiscard]] bool detailsButtonShowsDot(const pb::Song& song, bool isOpen);

}  // namespace SongDetails

}  // namespace qlm
