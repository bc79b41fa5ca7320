// The tabs of the library. Plain values; any thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qlm {

enum class LibraryKind : std::uint8_t { songs, scripture, media, shows };

inline constexpr std::array libraryTabs{LibraryKind::songs, LibraryKind::scripture, LibraryKind::media,
                                        LibraryKind::shows};

// "songs": the word in identifiers and settings.
[[nodiscard]] QString rawValue(LibraryKind kind);
// "Songs".
[[nodiscard]] QString label(LibraryKind kind);

}  // namespace qlm
