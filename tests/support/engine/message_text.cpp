/*
 * Fills the gaps of a text-format template from left to right and parses the result into a
 * message.
 */
#include "tests/support/engine/message_text.h"

#include <google/protobuf/text_format.h>

#include <stdexcept>

namespace qlm_test {

void parse_into(google::protobuf::Message& message, std::string_view text,
                std::initializer_list<std::string> values) {
  constexpr std::string_view gap = "{}";
  std::string filled;
  for (const std::string& value : values) {
    // Only the rest of the template is searched, so a "{}" inside a value is kept as it is.
    const std::size_t at = text.find(gap);
    if (at == std::string_view::npos) throw std::invalid_argument("more values than gaps in " + filled);
    filled.append(text.substr(0, at)).append(value);
    text.remove_prefix(at + gap.size());
  }
  filled.append(text);
  if (!google::protobuf::TextFormat::ParseFromString(filled, &message)) {
    throw std::invalid_argument(fmt::format("not a {}: {}", message.GetTypeName(), filled));
  }
}

}  // namespace qlm_test
