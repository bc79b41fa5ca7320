// Writes a CSV row for every frame that an output reports. Any thread may append and never waits
// for the file; destroying the writer writes what is left and closes it.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "core/qlm-base/files.h"
#include "core/qlm-base/guarded.h"
#include "render/output/timing/frame_stats.h"

namespace qlm {

class TraceWriter {
 public:
  static constexpr const char* environmentKey = "QLM_RENDER_TRACE";

  struct Row {
    std::uint64_t outputID = 0;
    FrameStats::Sample sample;
    std::uint64_t nominalFramePeriodNs = 0;
  };

  // Null when tracing is off.
  [[nodiscard]] static std::unique_ptr<TraceWriter> fromEnvironment();
  // Throws FileError.
  explicit TraceWriter(const std::filesystem::path& path);
  ~TraceWriter();

  // A row that finds the writer too far behind is counted instead of kept.
  void append(const Row& row);

 private:
  struct Pending {
    std::vector<Row> rows;
    std::uint64_t overflowed = 0;
  };

  void flush();
  void write(std::string_view text);

  const std::string fileName_;
  qlm_base::File file_;
  qlm_base::Guarded<Pending> pending_;
  std::condition_variable_any appended_;
  std::vector<Row> taken_;
  std::jthread thread_;
};

}  // namespace qlm
