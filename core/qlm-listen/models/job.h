// One download or folder import of the model files a manifest names, on a thread of its own
// ("qlm-listen-models"). Each file is fetched over HTTPS with resumption (or copied from the
// import folder), checked against its pinned length and SHA-256, unpacked when it is an archive,
// and pinned last. The job reports to the listener's worker: whether the speech files are
// installed, progress, and one final state, always its last message.
//
// Partial files survive failures and cancellation, so the next job asks only for what is missing.
// The caller owns the `Job`; dropping it cancels the job and waits for its thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/qlm-listen/listener/contracts.h"
#include "core/qlm-listen/listener/messages.h"
#include "core/qlm-listen/models/manifest.h"

namespace qlm_listen::models {

struct JobTimings {
  // An attempt that hears nothing from the network for this long fails.
  std::chrono::nanoseconds stall = std::chrono::seconds(30);
  // The pause between two attempts at one file.
  std::chrono::nanoseconds retry_wait = std::chrono::seconds(2);
  // Failed attempts in a row, without the partial file growing, allowed after the first.
  std::uint32_t retries = 5;
};

// The role whose entries a job handles; none: every role.
using Group = std::optional<Role>;

// Why a job stopped, with the operator's sentence for it.
struct JobError {
  enum class Kind : std::uint8_t { cancelled, stopped, missing, mismatch, write, unpack };
  Kind kind = Kind::cancelled;
  // The entry's file, or for a write of an archive member, the member.
  std::string file;
  // Why the download stopped, the system's description, or the archive's.
  std::string reason;

  [[nodiscard]] static JobError cancelled() { return {Kind::cancelled, {}, {}}; }
  [[nodiscard]] static JobError stopped(std::string file, std::string reason) {
    return {Kind::stopped, std::move(file), std::move(reason)};
  }
  [[nodiscard]] static JobError missing(std::string file) { return {Kind::missing, std::move(file), {}}; }
  [[nodiscard]] static JobError mismatch(std::string file) { return {Kind::mismatch, std::move(file), {}}; }
  [[nodiscard]] static JobError write(std::string name, std::string error) {
    return {Kind::write, std::move(name), std::move(error)};
  }
  [[nodiscard]] static JobError unpack(std::string file, std::string reason) {
    return {Kind::unpack, std::move(file), std::move(reason)};
  }

  [[nodiscard]] std::string text() const;
  // Failed for what a retry may mend, invalid for files that proved wrong.
  [[nodiscard]] Models models() const;
};

class Job {
 public:
  // Starts the job and returns at once; the error is the system's, when the thread cannot start.
  [[nodiscard]] static std::expected<std::unique_ptr<Job>, std::string> spawn(
      std::filesystem::path install_base, std::shared_ptr<const Manifest> manifest,
      std::optional<std::filesystem::path> import_folder, Sender sender, Group group, JobTimings timings);

  // The same, for callers that name the group they start.
  [[nodiscard]] static std::expected<std::unique_ptr<Job>, std::string> start_group(
      std::filesystem::path install_base, std::shared_ptr<const Manifest> manifest,
      std::optional<std::filesystem::path> import_folder, Sender sender, Group group, JobTimings timings) {
    return spawn(std::move(install_base), std::move(manifest), std::move(import_folder), std::move(sender), group,
                 timings);
  }

  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  // Cancels and joins.
  ~Job();

  // Asks the job to stop at its next check (within about 50 ms while it waits on the network).
  void cancel();
  // Cancels and waits; the final state is in the listener's queue when this returns.
  void cancel_and_join();
  [[nodiscard]] bool is_running() const;

 private:
  Job() = default;

  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> finished_ = std::make_shared<std::atomic<bool>>(false);
  std::thread thread_;
};

}  // namespace qlm_listen::models
