// The assistant door's tool list with every permission granted, built afresh as each call builds it.
#include <fmt/core.h>

#include "benchmarks/budget.h"
#include "core/qlm-net/capability/capability.h"
#include "core/qlm-net/codec/schema.h"

namespace {

QLM_BENCHMARK(assistant_tool_list) {
  const auto& comments = qlm_net::codec::Comments::embedded();
  std::size_t bytes = 0;
  std::size_t count = 0;
  // Each of the 30 runs overwrites `bytes` and `count`, so the line printed afterwards describes
  // the last run.
  const auto timings = qlm_bench::time_runs(30, [&] {
    nlohmann::json tools = nlohmann::json::array();
    for (const auto& row : qlm_net::capability::capability_table()) {
      if (row.permission == qlm_net::capability::not_offered) continue;
      // Names for which no entry comes back are left out of the list. The entry is moved, as a
      // copy would add to the time.
      if (auto entry = qlm_net::codec::tool_entry(row.name, comments)) tools.push_back(std::move(*entry));
    }
    const std::string text = nlohmann::json{{"tools", std::move(tools)}}.dump();
    bytes = text.size();
    // Set back to nought on each run, or the count would add up over all 30.
    count = 0;
    for (const auto& row : qlm_net::capability::capability_table()) count += row.permission != 0 ? 1 : 0;
  });
  fmt::print("net/assistant tool list: {} tools, {:.0f} KB\n", count, bytes / 1000.0);
  qlm_bench::report("net/assistant tool list with every permission, built and written", timings.median_ms(),
                    "ms", 25);
}

}  // namespace
