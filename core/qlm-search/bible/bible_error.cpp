/*
 * Builds the errors of the translation reader and sorts their reasons into the general error
 * kinds. Both constructors end in the one that calls kind_of, so a reason has the same kind
 * whether or not a path is given.
 */
#include "core/qlm-search/bible/bible_error.h"

#include <fmt/format.h>

#include "core/qlm-base/format.h"

namespace qlm_search {
namespace {

qlm_base::ErrorKind kind_of(BibleError::Reason reason) {
  using enum BibleError::Reason;
  using qlm_base::ErrorKind;
  // There is no default case, so a compiler can warn when a new reason is left out. The return
  // below covers values outside the enum.
  switch (reason) {
    case Open:
    case Io: return ErrorKind::io;
    case Version: return ErrorKind::version;
    case NoTranslation:
    case NoBook:
    case NoChapter:
    case NoVerse: return ErrorKind::not_found;
    case BadRange:
    case RefreshDue:
    case NoIndex: return ErrorKind::invalid_argument;
    case Query:
    case Invalid:
    case CodeNotLowercase:
    case CodeNotFileName:
    case CorruptIndex: return ErrorKind::corrupt;
  }
  return ErrorKind::internal;
}

}  // namespace

BibleError::BibleError(Reason reason, const std::string& sentence)
    : Error(kind_of(reason), sentence), reason_(reason) {}

BibleError::BibleError(Reason reason, const std::filesystem::path& path, std::string_view problem)
    : BibleError(reason, fmt::format("{}: {}", qlm_base::display(path), problem)) {}

BibleError BibleError::no_translation(std::string_view code) {
  return {Reason::NoTranslation, fmt::format("no translation called {}", qlm_base::quote(code))};
}

}  // namespace qlm_search
