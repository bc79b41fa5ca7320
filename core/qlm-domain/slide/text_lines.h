// The lines of a text box's words. Lines are views into the text that was passed. Pure: any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qlm_domain {

using Lines = std::vector<std::string_view>;

// Lines `start` up to, not including, `end`, counted from 0.
struct LineRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  bool operator==(const LineRange&) const = default;
};

// The lines as the words read: without the blank ones at either edge.
Lines word_lines(std::string_view text);

}  // namespace qlm_domain
