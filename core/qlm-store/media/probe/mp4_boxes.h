// The boxes of an MP4 or QuickTime file. A size that does not fit its container ends a walk, and only
// the box asked for is read, within a limit. Any thread; failures to read throw FileError.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/files.h"

namespace qlm_store::media::mp4 {

// Given a box's payload; answers whether to go on to the next.
using BoxVisitor = std::function<bool(std::string_view payload)>;

void visit_top_level(qlm_base::File& file, std::string_view type, const BoxVisitor& visit);
void visit_children(std::string_view payload, std::string_view type, const BoxVisitor& visit);
// The payload at the end of a path of first children; empty when there is none.
[[nodiscard]] std::string_view child(std::string_view payload, std::initializer_list<std::string_view> path);

// What a movie header or a media header says of time.
struct Timing {
  std::uint32_t timescale = 0;
  std::uint64_t duration = 0;
};
[[nodiscard]] Timing timing_of(std::string_view header);

[[nodiscard]] std::optional<std::uint32_t> track_id(std::string_view trak);
// The video track with the lowest id; empty when the movie has none.
[[nodiscard]] std::string_view video_track(std::string_view moov);

}  // namespace qlm_store::media::mp4
