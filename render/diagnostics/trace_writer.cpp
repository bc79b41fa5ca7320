/*
 * Takes rows from any thread into a bounded list and writes them as CSV from a thread of its own.
 * The lock is held only to add a row or to swap the full list for an empty one, so formatting and
 * file access never hold up an appender. At the end the thread is joined first, then the remainder
 * is written, then a note of the rows that were refused.
 */
#include "render/diagnostics/trace_writer.h"

#include <cmath>

#include "core/qlm-base/threads/thread.h"
#include "render/diagnostics/csv_file.h"

namespace qlm {
namespace {

constexpr std::size_t pendingLimit = 1024;
// The columns must keep the order of the fields in lineOf.
constexpr std::string_view header =
    "output,seq,target_ns,actual_ns,gpu_ms,cpu_ms,wait_ms,decode_drift_ms,seeks,decoded_on_cpu,dropped,"
    "visible,"
    "nominal_frame_period_ns";

// 16667 gives 16.667, and 5 gives 0.005.
std::string milliseconds(std::uint32_t microseconds) {
  return fmt::format("{}.{:03}", microseconds / 1000, microseconds % 1000);
}

std::string lineOf(const TraceWriter::Row& row) {
  const FrameStats::Sample& sample = row.sample;
  const VideoTelemetry& video = sample.video;
  // What is not known leaves its field empty, which a reader can tell from a real 0. Drift is
  // rounded to whole milliseconds, so 1,500,000 ns is written as 2.
  return fmt::format(
      "{},{},{},{},{},{},{},{},{},{},{},{:d},{}\n", row.outputID, sample.seq, sample.targetPresentNs,
      sample.actualPresentNs, milliseconds(sample.gpuMicroseconds), milliseconds(sample.cpuMicroseconds),
      milliseconds(sample.waitMicroseconds),
      video.driftNs ? std::to_string(std::llround(static_cast<double>(*video.driftNs) / 1e6)) : "",
      video.seeks, video.decodedOnCPU ? std::to_string(*video.decodedOnCPU) : "", sample.dropped,
      sample.visible, row.nominalFramePeriodNs != 0 ? std::to_string(row.nominalFramePeriodNs) : "");
}

}  // namespace

std::unique_ptr<TraceWriter> TraceWriter::fromEnvironment() {
  return recorderFromEnvironment<TraceWriter>("Tracing");
}

TraceWriter::TraceWriter(const std::filesystem::path& path)
    : fileName_(path.filename().string()), file_(createCsvFile(path, header)) {
  // Both lists get their full size now, because they trade places at each flush and neither should
  // grow while the lock is held.
  pending_.lock()->rows.reserve(pendingLimit);
  taken_.reserve(pendingLimit);
  thread_ = qlm_base::start_thread("mg.render.trace", [this](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      {
        // The inner scope gives the lock back before flush takes it again. A stop also ends the
        // wait with no rows, and flush then writes an empty text.
        auto pending = pending_.lock();
        appended_.wait(pending.unique_lock(), stop, [&] { return !pending->rows.empty(); });
      }
      flush();
    }
  });
}

TraceWriter::~TraceWriter() {
  // Assigning an empty jthread stops and joins the old one, so from here on this thread alone uses
  // taken_ and the file.
  thread_ = {};
  flush();
  if (const std::uint64_t lost = pending_.lock()->overflowed; lost > 0) {
    write(fmt::format("# {} row(s) dropped: the writer fell behind\n", lost));
    logError("trace {} is missing {} row(s); the writer could not keep up", fileName_, lost);
  }
}

void TraceWriter::append(const Row& row) {
  pending_.with([&](Pending& pending) {
    if (pending.rows.size() < pendingLimit) {
      pending.rows.push_back(row);
    } else {
      ++pending.overflowed;
    }
  });
  // Notified after the lock is released, so the woken writer does not run straight into it.
  appended_.notify_one();
}

void TraceWriter::flush() {
  // The lock lasts for this statement only. taken_ must be empty here, or rows already written
  // would go back into the pending list; the clear below sees to that and keeps the storage.
  taken_.swap(pending_.lock()->rows);
  std::string text;
  for (const Row& row : taken_) text += lineOf(row);
  taken_.clear();
  write(text);
}

void TraceWriter::write(std::string_view text) {
  try {
    file_.write(text);
  } catch (const qlm_base::FileError& error) {
    logError("trace write failed: {}", error.what());
  }
}

}  // namespace qlm
