// The steps of one model job, shared by its files: fetching, copying, verifying and unpacking one
// entry. The job thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "core/qlm-base/files.h"
#include "core/qlm-listen/listener/messages.h"
#include "core/qlm-listen/models/job.h"
#include "core/qlm-listen/models/manifest.h"

namespace qlm_listen::models {

using Step = std::expected<void, JobError>;

// Reads and copies move this much at a time; hashing reads a mebibyte.
inline constexpr std::size_t chunk_bytes = 65536;
inline constexpr std::size_t hash_bytes = 1048576;
// The archive is read through buffers of this size.
inline constexpr std::size_t archive_buffer_bytes = 8192;
// Pieces in flight between a fetch thread and its attempt.
inline constexpr std::size_t fetch_queue_pieces = 4;
// How often an attempt looks at the cancel flag while it waits.
inline constexpr std::chrono::milliseconds poll = std::chrono::milliseconds(50);
// Progress goes out in steps of at least this much.
inline constexpr float progress_step = 0.005F;

struct Context {
  const JobTimings& timings;
  const std::filesystem::path& install_base;
  const Manifest& manifest;
  const std::atomic<bool>& cancel;
  const Sender& sender;
  // The sum of the selected entries' sizes.
  double total = 0.0;
  // Bytes of the selected entries already finished.
  std::uint64_t done = 0;
  float last_progress = -1.0F;

  [[nodiscard]] bool cancelled() const { return cancel.load(std::memory_order_relaxed); }
  // Sends a downloading state for `bytes` finished of the whole, when it moved enough.
  void report(const Entry& entry, std::uint64_t bytes);
};

[[nodiscard]] JobError io_err(std::string name, const qlm_base::FileError& error);
// The partial file's length, or nothing when it cannot be read.
[[nodiscard]] std::optional<std::uint64_t> length_of(const std::filesystem::path& path);

// Download attempts until the partial file holds `size` bytes (or, from a server that sends too
// much, one more), retrying what may pass.
[[nodiscard]] Step download(Context& context, const Entry& entry, const std::filesystem::path& partial);
// Copies the entry's file from the import folder into the partial file.
[[nodiscard]] Step import_copy(Context& context, const Entry& entry, const std::filesystem::path& folder,
                               const std::filesystem::path& partial);
// Checks the partial file's length and SHA-256; deletes it when either is wrong.
[[nodiscard]] Step verify(Context& context, const Entry& entry, const std::filesystem::path& partial);
// Takes the listed members out of the verified bzip2 tar archive into the model folder.
[[nodiscard]] Step extract(Context& context, const Entry& entry, const std::filesystem::path& archive);

}  // namespace qlm_listen::models
