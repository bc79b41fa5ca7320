// Whether a publisher's terms let verses leave the application, for exports, handouts and feeds.
// Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace qlm_search {
class BibleSet;
}

namespace qlm_ffi {

// A translation that is not installed releases nothing.
[[nodiscard]] bool releases(const qlm_search::BibleSet& shelf, std::string_view translation,
                            std::uint32_t verses);

// The markers such as "[16]" in a passage's words. Words without one are a single verse.
[[nodiscard]] std::uint32_t marked_verses(std::string_view words);

// How many verses of each translation something carries.
struct VerseTally {
  std::map<std::string, std::uint32_t, std::less<>> by_translation;

  void add(const std::string& translation, std::uint64_t verses);
};

}  // namespace qlm_ffi
