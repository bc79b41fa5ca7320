// Moving boxes up and down a slide's order. Nothing goes under the background. Pure: any thread.
#pragma once

#include "core/qlm-store/edit/document.h"

namespace qlm_store::edit {

using Indices = std::vector<std::uint32_t>;

enum class Toward : std::uint8_t { Forward, Backward, Front, Back };

struct Arrangeable {
  bool forward = false;
  bool backward = false;
};
Arrangeable arrangeable(const Slide& slide, std::uint32_t index);

struct IndexMove {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  bool operator==(const IndexMove&) const = default;
};

struct Rearrangement {
  // To be made in order. None when the boxes are there already.
  std::vector<IndexMove> moves;
  // Where the named boxes end up. They keep their order.
  Indices elements;
};
Rearrangement rearranged(const Slide& slide, Indices named, Toward toward);

// Ascending, each once.
Indices sorted_unique(Indices indices);

}  // namespace qlm_store::edit
