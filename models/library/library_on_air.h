// What is on air when it was taken straight from the library and not from a row of a playlist. Pure.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm::LibraryOnAir {

// The record itself if it is such a take, or else null.
[[nodiscard]] const pb::OnAir* fromLibrary(const std::optional<pb::OnAir>& onAir);

// "On air · 3 of 5"
[[nodiscard]] std::optional<QString> songCaption(std::uint64_t song, const std::optional<pb::OnAir>& onAir);

// A song taken straight from the library, with its caption. Unlike the record on air, it stays
// equal while a playlist's cues advance, so that the library's cards need not be drawn again.
struct SongTake {
  std::uint64_t song = 0;
  QString caption;

  bool operator==(const SongTake&) const = default;
};
[[nodiscard]] std::optional<SongTake> songTake(const std::optional<pb::OnAir>& onAir);

// An empty translation, here or on air, stands for any.
[[nodiscard]] bool covers(std::uint32_t book, std::uint32_t chapter, std::uint32_t verse,
                          const QString& translation, const std::optional<pb::OnAir>& onAir);

}  // namespace qlm::LibraryOnAir
