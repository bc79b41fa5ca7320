/*
 * Samples the process's processor time and memory at a steady pace from one background thread. The
 * file and its header exist before the thread starts, and the thread is joined before the file
 * goes, because the file is the earlier member. A failed reading or write costs one row and is
 * logged, and sampling goes on.
 */
#include "render/diagnostics/process_sampler.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/threads/thread.h"
#include "render/diagnostics/csv_file.h"

namespace qlm {
namespace {

std::uint64_t nanosecondsOf(const timeval& time) {
  // For example, 2 seconds and 5 microseconds give 2,000,005,000.
  return time.tv_sec * 1'000'000'000ULL + time.tv_usec * 1000ULL;
}

}  // namespace

std::unique_ptr<ProcessSampler> ProcessSampler::fromEnvironment(std::chrono::milliseconds interval) {
  return recorderFromEnvironment<ProcessSampler>("Process sampling", interval);
}

ProcessSampler::ProcessSampler(const std::filesystem::path& path, std::chrono::milliseconds interval)
    : file_(createCsvFile(path, "wall_ns,user_cpu_ns,system_cpu_ns,rss_bytes,footprint_bytes")),
      thread_(qlm_base::start_thread("mg.render.samples", [this, interval](const std::stop_token& stop) {
        // The mutex guards no data; it is here because the condition variable can only wait with a
        // lock.
        std::mutex mutex;
        std::unique_lock lock(mutex);
        std::condition_variable_any stopped;
        auto due = std::chrono::steady_clock::now();
        sampleOnce();
        do {
          // The predicate is never true, so the wait ends only at the due time or on a stop
          // request. Adding the interval to the last due time, not to the present, keeps the cost
          // of sampling from building up as drift.
          stopped.wait_until(lock, stop, due += interval, [] { return false; });
          // A stop wakes the wait and still passes through here before the loop's test, which is
          // what writes the last row.
          sampleOnce();
        } while (!stop.stop_requested());
      })) {}

std::optional<ProcessSampler::Sample> ProcessSampler::read() {
  rusage usage{};
  std::uint64_t mappedPages = 0;
  std::uint64_t residentPages = 0;
  std::uint64_t sharedPages = 0;
  if (getrusage(RUSAGE_SELF, &usage) != 0 ||
      !(std::ifstream("/proc/self/statm") >> mappedPages >> residentPages >> sharedPages)) {
    return std::nullopt;
  }
  const auto pageBytes = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  // The kernel counts memory in pages: with 4096-byte pages, 5000 resident and 1200 shared give a
  // footprint of 3800 pages, or 15,564,800 bytes.
  return Sample{qlm_base::now_ns(), nanosecondsOf(usage.ru_utime), nanosecondsOf(usage.ru_stime),
                residentPages * pageBytes, (residentPages - sharedPages) * pageBytes};
}

void ProcessSampler::sampleOnce() {
  const auto sample = read();
  if (!sample) return logError("the system refused the process's usage; no row written");
  try {
    file_.write(fmt::format("{},{},{},{},{}\n", sample->wallNs, sample->userCpuNs, sample->systemCpuNs,
                            sample->residentBytes, sample->footprintBytes));
  } catch (const qlm_base::FileError& error) {
    logError("sample write failed: {}", error.what());
  }
}

}  // namespace qlm
