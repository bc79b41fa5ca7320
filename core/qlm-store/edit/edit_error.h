// Why an edit was refused. The sentence names the field or position to correct. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/error.h"

namespace qlm_store::edit {

// Its kind is `not_found` for a path that names nothing, and otherwise `invalid_argument`.
class EditError : public qlm_base::Error {
 public:
  static EditError no_such_field(std::string_view path);
  // A value of the wrong kind, or out of range.
  static EditError expected(std::string_view field, std::string_view expected, std::string_view got);
  static EditError wrong_document(std::string_view op, std::string_view applies_to,
                                  std::string_view document);

  // Which operation of a batch was refused, when it was applied as one of a batch.
  std::optional<std::size_t> operation;

 private:
  using Error::Error;
};

// Each throws EditError: for an index that names no entry, and for one past the place after the last.
void check_entry(std::string_view field, std::uint32_t index, std::size_t count);
void check_insertion(std::string_view field, std::uint32_t index, std::size_t count);

}  // namespace qlm_store::edit
