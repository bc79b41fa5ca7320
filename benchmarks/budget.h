// Measures a figure and prints it beside its budget:
//
//   QLM_BENCHMARK(song_page) {
//     Library library = library_of(5'000);
//     const auto timings = qlm_bench::time_runs(50, [&] { benchmark::DoNotOptimize(library.page()); });
//     qlm_bench::report("store/page of 200 songs", timings.median_ms(), "ms", 5);
//   }
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <exception>
#include <string_view>
#include <vector>

namespace qlm_bench {

// The durations of several runs of one thing.
class Timings {
 public:
  void add(std::chrono::nanoseconds duration);
  [[nodiscard]] double percentile_ms(double percent) const;
  [[nodiscard]] double median_ms() const { return percentile_ms(50); }
  [[nodiscard]] double median_us() const { return median_ms() * 1000; }

 private:
  std::vector<std::chrono::nanoseconds> durations_;
};

template <typename Work>
Timings time_runs(int runs, Work&& work) {
  Timings timings;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    timings.add(std::chrono::steady_clock::now() - start);
  }
  return timings;
}

template <typename Work>
double time_once_ms(Work&& work) {
  return time_runs(1, work).median_ms();
}

// Under `valgrind --tool=callgrind --collect-atstart=no`, only the work inside is counted, and its
// counts are written out as a profile of their own, named after `part`. Elsewhere it only runs the
// work, so that a figure's instruction count comes from the same loop as its time. Run with
// `--instr-atstart=no` as well to pass the set-up at the speed of an uninstrumented run.
void begin_counting();
void end_counting(const char* part);
// Between the two, leaves out what a loop does around its timed steps (checks, waits, set-up).
// Call them in pairs inside begin_counting and end_counting, paused first.
void pause_counting();
void resume_counting();

// How many times longer than usual to let an event loop run for the same work: valgrind runs
// everything many times slower, and a figure counted there must include all of its work.
int slowdown();

template <typename Work>
decltype(auto) counted(const char* part, Work&& work) {
  begin_counting();
  struct End {
    const char* part;
    ~End() { end_counting(part); }
  } end{part};
  return work();
}

enum class Bound { at_most, at_least };

// Prints one line: name, value, unit, budget, and "ok" or "MISS".
void report(std::string_view name, double value, std::string_view unit, double budget,
            Bound bound = Bound::at_most);

// This process's resident memory.
double resident_mib();

// Says that a benchmark failed before it could report all its figures; the program then ends with
// failure once the others have run.
void report_failure(std::string_view benchmark, std::string_view what);

// Runs the benchmarks that --benchmark_filter selects and answers the program's exit code.
int run_benchmarks(int argc, char** argv);

}  // namespace qlm_bench

// Declares a benchmark that runs once and reports its own figures. A failure is caught, so that the
// benchmark's folders and helpers are taken down as it unwinds rather than left behind.
#define QLM_BENCHMARK(name)                                       \
  static void measure_##name();                                   \
  static void name##_once(benchmark::State& state) {              \
    for ([[maybe_unused]] auto _ : state) {                       \
      try {                                                       \
        measure_##name();                                         \
      } catch (const std::exception& failure) {                   \
        qlm_bench::report_failure(#name, failure.what());         \
      }                                                           \
    }                                                             \
  }                                                               \
  BENCHMARK(name##_once)->Name(#name)->Iterations(1);             \
  static void measure_##name()
