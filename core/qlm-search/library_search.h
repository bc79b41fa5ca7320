// Finds songs by their words and media by name or tag, on the caller's connection to the library
// index. What is typed is only ever data: no character of it has a meaning in a query.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/media.h"

namespace qlm_base::sqlite {
class Connection;
}

namespace qlm_search {

class SearchError : public qlm_base::Error {
 public:
  using Error::Error;
};

struct SongHit {
  qlm_domain::SongId id;
  std::string title;
  // The text around the match.
  std::string snippet;
  // Lower is better; 0 when nothing was ranked.
  double score = 0;
};

struct MediaHit {
  qlm_domain::MediaId id;
  qlm_domain::MediaKind kind = qlm_domain::MediaKind::Image;
  std::string path_hint;
};

// Best first. One or two characters search titles only; a longer text that finds nothing is tried
// again with its spelling corrected.
[[nodiscard]] std::vector<SongHit> search_songs(qlm_base::sqlite::Connection& index, std::string_view text,
                                                std::uint32_t limit);

// In path order. No kinds means every kind.
[[nodiscard]] std::vector<MediaHit> search_media(qlm_base::sqlite::Connection& index, std::string_view text,
                                                 std::span<const qlm_domain::MediaKind> kinds,
                                                 std::uint32_t limit);

}  // namespace qlm_search
