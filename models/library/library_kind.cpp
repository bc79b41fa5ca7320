/*
 * Turns a library tab into its title, and derives its identifier by lowercasing that title, so
 * rewording a title changes the identifier too.
 */
#include "models/library/library_kind.h"

#include <utility>

namespace qlm {

QString label(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::songs: return "Songs";
    case LibraryKind::scripture: return "Scripture";
    case LibraryKind::media: return "Media";
    case LibraryKind::shows: return "Shows";
  }
  std::unreachable();
}

QString rawValue(LibraryKind kind) { return label(kind).toLower(); }

}  // namespace qlm
