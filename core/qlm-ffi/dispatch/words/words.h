// The words of what is on the screens, for church sync's feeds and run log: of a slide on air in a
// playlist, of a song, of a passage, of a walked reading, or of any document. This is where scripture
// leaves the engine as text, so each answer quotes it only as far as the translation's terms allow;
// everything else is passed on as it is. Any thread.
//
// Each answers nothing rather than fail: a lock, the store, a resolution or an index out of range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/qlm-domain/id.h"
#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-store/document/kind.h"

namespace qlm_ffi {

class LiveDispatcher;

struct OnAirWords {
  std::string title;
  // The slide's label; empty without one.
  std::string label;
  // Empty when the translation's terms do not let it be quoted.
  std::string words;
  // How many items the playlist resolves to.
  std::uint32_t item_count = 0;

  bool operator==(const OnAirWords&) const = default;
};

struct TitledWords {
  std::string title;
  std::string words;

  bool operator==(const TitledWords&) const = default;
};

// The playlist's own unsaved copy, when it has one, is the one read. `item` counts resolved items.
[[nodiscard]] std::optional<OnAirWords> on_air_words(LiveDispatcher& core, qlm_domain::PlaylistId playlist,
                                                     std::uint64_t item, std::uint64_t slide);
// The song as an item of the live playlist; empty words past its last slide.
[[nodiscard]] std::optional<TitledWords> song_words(LiveDispatcher& core, qlm_domain::SongId song,
                                                    std::uint64_t slide);
// The passage's verses, one space between them.
[[nodiscard]] std::optional<TitledWords> passage_words(LiveDispatcher& core,
                                                       const qlm_domain::ScriptureRef& reference);
// One verse walks its chapter and answers the slide of that verse, whatever `slide` says.
[[nodiscard]] std::optional<TitledWords> walked_words(LiveDispatcher& core,
                                                      const qlm_domain::ScriptureRef& reference,
                                                      std::uint64_t slide);
[[nodiscard]] std::optional<TitledWords> document_words(LiveDispatcher& core, std::uint64_t id,
                                                        qlm_store::DocKind kind, std::uint64_t slide);

}  // namespace qlm_ffi
