/*
 * Answers questions about a tool name from fixed data: a binary search over the sorted capability
 * rows gives its class, and a scan of a short unsorted list tells whether a picture follows its
 * answer.
 */
#include "core/qlm-net/capability/capability.h"

#include <algorithm>

namespace qlm_net::capability {

std::uint8_t permission_in(std::span<const Row> rows, std::string_view name) {
  // string_view compares by char_traits<char>, which orders as unsigned bytes.
  const auto found = std::ranges::lower_bound(rows, name, {}, &Row::name);
  // The search stops at the first row not below the name, which for an absent name is the end or
  // some later row. With rows a, b and c, "bb" lands on c, and the comparison turns that into 0.
  return found != rows.end() && found->name == name ? found->permission : 0;
}

std::uint8_t permission_of(std::string_view name) { return permission_in(capability_table(), name); }

std::span<const std::string_view> frame_tools() {
  // Static storage keeps the array alive after the return, since the span only points at it.
  static constexpr std::string_view tools[] = {"next",
                                               "previous",
                                               "next_item",
                                               "previous_item",
                                               "go_to",
                                               "trigger",
                                               "show_slide",
                                               "blank",
                                               "freeze",
                                               "logo",
                                               "clear_all",
                                               "clear_layer",
                                               "set_layer_visibility",
                                               "set_live_playlist",
                                               "media_transport"};
  return tools;
}

bool shows_a_frame(std::string_view name) {
  return std::ranges::find(frame_tools(), name) != frame_tools().end();
}

}  // namespace qlm_net::capability
