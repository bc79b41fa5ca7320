// The id of a slide that is derived instead of stored. It depends only on what is mixed in, so
// every part of the engine that derives the slide agrees on it. Pure: any thread.
#pragma once

#include <cstdint>
#include <limits>

#include "core/qlm-domain/id.h"

namespace qlm_domain {

class DerivedId {
 public:
  // The letters "MGDERIVE".
  static constexpr std::uint64_t text_slide_seed = 0x4D47444552495645;

  constexpr explicit DerivedId(std::uint64_t seed = text_slide_seed) : hash_(seed) {}

  // One round of FNV-1a over a whole word.
  constexpr DerivedId& mix(std::uint64_t value) {
    constexpr std::uint64_t fnv_prime = 0x100000001B3;
    hash_ = (hash_ ^ value) * fnv_prime;
    return *this;
  }

  // SplitMix64's finaliser, which maps only zero to the null id.
  constexpr SlideId finish() const {
    if (hash_ == 0) return SlideId{std::numeric_limits<std::uint64_t>::max()};
    std::uint64_t z = (hash_ ^ (hash_ >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return SlideId{z ^ (z >> 31)};
  }

 private:
  std::uint64_t hash_;
};

}  // namespace qlm_domain
