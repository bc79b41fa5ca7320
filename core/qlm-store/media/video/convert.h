// What the converter program is told, and what its output means. Pure but for `verify`; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-store/media/probe/sniff.h"
#include "core/qlm-store/media/video/optimize.h"

namespace qlm_store::convert {

// H.264 and HEVC need only another container.
enum class ConvertRoute { CopyH264, CopyHevc, Encode };

[[nodiscard]] ConvertRoute route_for(media::VideoCodec codec);
[[nodiscard]] std::vector<std::string> args(ConvertRoute route, const std::filesystem::path& input,
                                            const std::filesystem::path& output, const optimize::OptimizeTarget& target);

// From "  Duration: 00:03:25.48, start: ..." in its log, and "out_time_us=1500000" in its progress.
[[nodiscard]] std::optional<std::uint64_t> duration_ns(std::string_view line);
[[nodiscard]] std::optional<std::uint64_t> progress_us(std::string_view line);

enum class Verdict { Accepted, NeedsEncoding };
[[nodiscard]] std::expected<Verdict, std::string> verify(const std::filesystem::path& copy, ConvertRoute route);

}  // namespace qlm_store::convert
