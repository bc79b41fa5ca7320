// A library of the size that the budgets are set for.
#pragma once

#include <cstdint>

#include "tests/support/engine/test_core.h"

namespace qlm_test {

// "Song 1" and onwards, with those ids. Call it before any other rescan.
void add_many_songs(TestCore& core, std::uint64_t count);

}  // namespace qlm_test
