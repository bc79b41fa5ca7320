// Messages written in protobuf's text format, so that a test shows the request it sends.
#pragma once

#include <fmt/format.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/qlm-proto/messages.h"

namespace qlm_test {

// Puts the values in place of the text's "{}"s, in order, and parses it. Throws when it does not parse.
void parse_into(google::protobuf::Message& message, std::string_view text,
                std::initializer_list<std::string> values);

// message<pb::Song>("id: {} title: 'Be Thou'", id)
template <typename Message>
Message message(std::string_view text, const auto&... values) {
  Message parsed;
  parse_into(parsed, text, {fmt::format("{}", values)...});
  return parsed;
}

}  // namespace qlm_test
