// A believable library for tests, screenshots and benchmarks: public-domain hymns, notices, a reading,
// a picture and a video, and a Sunday playlist of them all. Install the Bibles first.
//
//   Gathering     0 Notices      1 Holy, Holy, Holy   2 Amazing Grace
//   The Word      3 Psalm 23     4 sunrise.png        5 (Sermon)
//   Response      6 stream.mp4   7 It Is Well with My Soul
//
// Be Thou My Vision is in the library only.
#pragma once

#include <cstdint>
#include <filesystem>

#include "tests/support/engine/sample_library.h"

namespace qlm_test {

struct SampleService {
  std::uint64_t holy_holy_holy = 0;
  std::uint64_t amazing_grace = 0;
  std::uint64_t it_is_well = 0;
  std::uint64_t be_thou_my_vision = 0;
  std::uint64_t notices = 0;
  std::uint64_t reading = 0;
  std::uint64_t picture = 0;
  std::uint64_t video = 0;
  std::uint64_t playlist = 0;
};

SampleService add_sample_service(const TestCore& core);

// Imports a file and answers its id.
std::uint64_t add_media(const TestCore& core, const std::filesystem::path& file);
// On the Slide layer.
pb::PlaylistItem media_item(std::uint64_t media);

}  // namespace qlm_test
