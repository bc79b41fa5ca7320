// What an MP4 or QuickTime file says of its length, size and keyframes. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/qlm-base/files.h"
#include "core/qlm-store/media/probe/probe.h"

namespace qlm_store::media::mp4 {

// Throws FileError.
[[nodiscard]] ProbeFacts read_facts(qlm_base::File file);

// The longest stretch of the video track without a keyframe. Nothing when the file cannot be read,
// has no video, or keeps its samples in fragments.
[[nodiscard]] std::optional<std::uint64_t> read_keyframe_gap_ns(const std::filesystem::path& path);

}  // namespace qlm_store::media::mp4
