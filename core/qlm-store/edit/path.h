// The name of one property, relative to a document, a slide or an element: "title",
// "text.style.size", "slide_notes[2][0]". Plain values: any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-base/error.h"

namespace qlm_store::edit {

class PathError : public qlm_base::Error {
 public:
  explicit PathError(const std::string& sentence) : Error(qlm_base::ErrorKind::invalid_argument, sentence) {}
};

// A field's name, or an index.
using Segment = std::variant<std::string, std::uint32_t>;

struct Path {
  std::vector<Segment> segments;

  // Throws PathError.
  static Path parse(std::string_view text);

  // Empty unless the segment there is a field.
  std::string_view field_at(std::size_t position) const;
  std::string to_string() const;

  bool operator==(const Path&) const = default;
};

}  // namespace qlm_store::edit
