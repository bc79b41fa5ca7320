// What an assistant may do through its door, by request kind. Fixed tables and pure functions of a
// tool name; any thread.
//
// A class is one byte: 0 is never offered to an assistant; 1 to 7 are the operator's permissions in
// the schema's `AssistantPermission` numbering (granted when bit class - 1 of the permission byte is
// set); 8 means the request's target document decides.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qlm_net::capability {

enum Class : std::uint8_t {
  not_offered = 0,
  read_library = 1,
  build_playlists = 2,
  edit_content = 3,
  delete_documents = 4,
  run_service = 5,
  full_size_frames = 6,
  use_app = 7,
  by_target = 8,
};

struct Row {
  std::string_view name;
  std::uint8_t permission;
};

// One row for each kind of request, sorted by name in byte order.
[[nodiscard]] std::span<const Row> capability_table();

// The class of `name` in `rows`, which must be sorted by name in byte order; 0 when absent. Names
// compare as bytes, exactly.
[[nodiscard]] std::uint8_t permission_in(std::span<const Row> rows, std::string_view name);

// The class of a tool in the capability table; 0 for a name it does not hold.
[[nodiscard]] std::uint8_t permission_of(std::string_view name);

// The tools after whose answer the assistant is shown the audience output, in no order.
[[nodiscard]] std::span<const std::string_view> frame_tools();
[[nodiscard]] bool shows_a_frame(std::string_view name);

}  // namespace qlm_net::capability
