// A library of the size that the budgets are set for.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/engine/sample_service.h"

namespace qlm_test {

// "Song 1" and onwards, with those ids. Call it before any other rescan.
void add_many_songs(TestCore& core, std::uint64_t count);
// The same with songs of your own, asked for by id.
void add_many_songs(TestCore& core, std::uint64_t count, const std::function<pb::Song(std::uint64_t)>& make);

// The Bibles, 5,000 songs and the sample service. It leaves the core closed, for the application to open.
SampleService stock_large_library(TestCore& core);

}  // namespace qlm_test
