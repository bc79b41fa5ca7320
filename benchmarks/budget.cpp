/*
 * Times, counts and prints the figures of the benchmarks. The counting functions steer perf and
 * callgrind together, and the exit code depends on failures, not on budgets: a missed budget is
 * only printed.
 */
#include "benchmarks/budget.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QLM_HAS_CALLGRIND 1
#endif

namespace qlm_bench {
namespace {

// Under `perf record -D -1 --control fifo:PATH`, with QLM_PERF_CONTROL=PATH, the counted parts are
// the only ones sampled.
void tell_perf(const char* command) {
  // Opened on first use and kept for the life of the process; -1 makes every later command a
  // no-op.
  static const int control = [] {
    const char* path = std::getenv("QLM_PERF_CONTROL");
    return path != nullptr ? ::open(path, O_WRONLY | O_CLOEXEC) : -1;
  }();
  if (control >= 0) std::ignore = ::write(control, command, std::strlen(command));
}

// The figures are printed by report(); the library's own table would only repeat set-up time.
std::atomic<bool> any_failed = false;

class SilentReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>&) override {}
};

}  // namespace

void Timings::add(std::chrono::nanoseconds duration) { durations_.push_back(duration); }

// Takes the nearest rank without interpolating: for 20 runs, 90 % gives rank 18, at index 17, and
// the median is the tenth value. The clamp keeps 0 % at the first value. With no runs the result
// is NAN, which compares false and so prints as MISS.
double Timings::percentile_ms(double percent) const {
  if (durations_.empty()) return NAN;
  auto sorted = durations_;
  std::ranges::sort(sorted);
  const auto rank = static_cast<size_t>(std::ceil(percent / 100 * static_cast<double>(sorted.size())));
  return std::chrono::duration<double, std::milli>(sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1])
      .count();
}

void begin_counting() {
  tell_perf("enable\n");
#ifdef QLM_HAS_CALLGRIND
  // Instrumentation comes first, then the counts are cleared, and only then does collecting begin.
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

void end_counting([[maybe_unused]] const char* part) {
  tell_perf("disable\n");
#ifdef QLM_HAS_CALLGRIND
  // Collecting stops before the dump, so the profile holds only the part's own work.
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(part);
#endif
}

void pause_counting() {
  tell_perf("disable\n");
#ifdef QLM_HAS_CALLGRIND
  // A toggle, not an off switch: an unpaired call would reverse what is counted from then on.
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

void resume_counting() {
  tell_perf("enable\n");
#ifdef QLM_HAS_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
#endif
}

int slowdown() {
#ifdef QLM_HAS_CALLGRIND
  if (RUNNING_ON_VALGRIND) return 25;
#endif
  return 1;
}

void report(std::string_view name, double value, std::string_view unit, double budget, Bound bound) {
  const bool met = bound == Bound::at_most ? value <= budget : value >= budget;
  fmt::print("{:<64} {:>10.3f} {:<6} budget {:<8g} {}\n", name, value, unit, budget, met ? "ok" : "MISS");
  std::fflush(stdout);
}

double resident_mib() {
  double total_pages = 0;
  double resident_pages = 0;
  // The first two fields are the total and the resident size, both in pages.
  std::ifstream("/proc/self/statm") >> total_pages >> resident_pages;
  return resident_pages * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void report_failure(std::string_view benchmark, std::string_view what) {
  fmt::print(stderr, "{} failed: {}\n", benchmark, what);
  std::fflush(stderr);
  any_failed = true;
}

int run_benchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SilentReporter reporter;
  // Succeeds only if at least one benchmark ran, so a filter that matches nothing ends in failure.
  return benchmark::RunSpecifiedBenchmarks(&reporter) > 0 && !any_failed ? 0 : 1;
}

}  // namespace qlm_bench
