// Turns a checked demo pack into library documents. It writes nothing: whatever needs the running
// system (fresh ids, the media imported from the pack's files, countdown timers) comes through Mint.
// Runs on the caller's thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/qlm-import/demo/pack.h"
#include "core/qlm-proto/messages.h"

namespace qlm_import::demo {

class Mint {
 public:
  virtual ~Mint() = default;
  // Fresh and non-zero.
  virtual std::uint64_t id() = 0;
  // The media item imported from the pack file of that name.
  virtual std::optional<std::uint64_t> media(std::string_view file) = 0;
  // A new countdown timer of that length, or why there is none.
  virtual std::expected<std::uint64_t, std::string> countdown(std::uint64_t length_ms) = 0;
};

struct Built {
  std::vector<pb::Theme> themes;
  std::vector<pb::Song> songs;
  std::vector<pb::Show> shows;
  std::vector<std::pair<pb::Playlist, std::optional<std::uint32_t>>> playlists;
  std::vector<std::uint64_t> timers;
};

[[nodiscard]] std::expected<Built, PackError> build(const Pack& pack, Mint& mint);

}  // namespace qlm_import::demo
