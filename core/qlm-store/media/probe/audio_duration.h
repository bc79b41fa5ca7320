// How long a sound file plays, in nanoseconds, from its headers; 0 when they do not say. Any thread.
// Failures to read throw FileError.
#pragma once

#include <cstdint>

#include "core/qlm-base/files.h"

namespace qlm_store::media::audio_duration {

[[nodiscard]] std::uint64_t wav(qlm_base::File& file);
[[nodiscard]] std::uint64_t aiff(qlm_base::File& file);
// The stream begins at `offset`.
[[nodiscard]] std::uint64_t flac(qlm_base::File& file, std::uint64_t offset);
// Also FLAC behind an ID3 tag, which looks the same from outside.
[[nodiscard]] std::uint64_t mpeg(qlm_base::File& file);

}  // namespace qlm_store::media::audio_duration
