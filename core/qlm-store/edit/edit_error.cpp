/*
 * Builds the sentences that explain a refused edit, and holds the two index checks that list
 * changes rely on. The checks differ in one place: an insertion may stand at the end, while an
 * index that names an entry may not.
 */
#include "core/qlm-store/edit/edit_error.h"

#include <fmt/format.h>

namespace qlm_store::edit {
namespace {

std::string entries_of(std::size_t count) {
  // Handled apart because count - 1 would wrap round for an empty list.
  if (count == 0) return "nothing, because the list is empty";
  if (count == 1) return "index 0, the only one";
  return fmt::format("an index from 0 to {} (there are {})", count - 1, count);
}

std::string positions_in(std::size_t count) {
  if (count == 0) return "index 0, because the list is empty";
  // With three entries this offers 0 to 3, where entries_of offers 0 to 2.
  return fmt::format("an index from 0 to {0}, where {0} is the end", count);
}

}  // namespace

EditError EditError::no_such_field(std::string_view path) {
  return {qlm_base::ErrorKind::not_found, fmt::format("{}: no such field", path)};
}

EditError EditError::expected(std::string_view field, std::string_view expected, std::string_view got) {
  return {qlm_base::ErrorKind::invalid_argument,
          fmt::format("{}: expected {}, got {}", field, expected, got)};
}

EditError EditError::wrong_document(std::string_view op, std::string_view applies_to,
                                    std::string_view document) {
  return {qlm_base::ErrorKind::invalid_argument,
          fmt::format("{} applies to {}, not to a {}", op, applies_to, document)};
}

void check_entry(std::string_view field, std::uint32_t index, std::size_t count) {
  if (index >= count) throw EditError::expected(field, entries_of(count), std::to_string(index));
}

void check_insertion(std::string_view field, std::uint32_t index, std::size_t count) {
  // An index equal to count passes and means append, so an empty list accepts 0.
  if (index > count) throw EditError::expected(field, positions_in(count), std::to_string(index));
}

}  // namespace qlm_store::edit
