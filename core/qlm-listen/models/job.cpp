/*
 * Installs model files on a thread of its own and reports to the worker through a Sender.
 * Job::spawn() gives the thread a Plan; run() picks and orders the manifest entries, and
 * one_entry() takes each through fetching or copying, verifying and installing. The first failure
 * ends the run, and final_state() turns the outcome into the closing message. Job and thread share
 * two atomic flags: one asks the thread to stop, the other tells that it has finished.
 */
#include "core/qlm-listen/models/job.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/models/steps.h"

namespace qlm_listen::models {
namespace {

// What the job thread owns for its whole life.
struct Plan {
  std::filesystem::path install_base;
  std::shared_ptr<const Manifest> manifest;
  // When set, files are copied from here and nothing is downloaded.
  std::optional<std::filesystem::path> import_folder;
  Sender sender;
  // When unset, entries of all roles are taken.
  Group group;
  JobTimings timings;
  // Shared with the Job, so that its cancel() reaches the running thread.
  std::shared_ptr<std::atomic<bool>> cancel;
};

bool speech_complete(const Plan& plan) { return role_installed(plan.install_base, *plan.manifest, Role::speech); }

// Puts the verified partial file in place and pins it last.
Step install(Context& context, const Entry& entry, const std::filesystem::path& folder,
             const std::filesystem::path& partial) {
  // A plain file is moved into place. An archive is unpacked first, and its partial file is
  // removed only once that worked.
  if (entry.extract.empty()) {
    try {
      qlm_base::rename_over(partial, folder / entry.file);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(entry.file, error));
    }
  } else {
    if (auto unpacked = extract(context, entry, partial); !unpacked) return unpacked;
    try {
      qlm_base::remove_file(partial);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(entry.file, error));
    }
  }
  // The pin is written beside its final name and renamed over it, so a stop halfway through the
  // write cannot leave a cut-off hash under the real name. The File is a temporary and is gone
  // before the rename.
  const std::filesystem::path pin = pin_path(context.install_base, entry);
  std::filesystem::path pin_new = pin;
  pin_new += "-new";
  try {
    qlm_base::File::create(pin_new, 0666).write(*entry.sha256);
    qlm_base::rename_over(pin_new, pin);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(io_err(entry.file, error));
  }
  return {};
}

Step one_entry(Context& context, const Plan& plan, const Entry& entry, bool& speech_flag) {
  // Reports speech as soon as its last file is in place, without waiting for the other models, so
  // the worker can open an input while the job goes on. The flag makes it happen once per job.
  const auto speech_check = [&] {
    if (!speech_flag && speech_complete(plan)) {
      speech_flag = true;
      plan.sender.speech(true);
    }
  };
  if (entry_installed(plan.install_base, entry)) {
    // Installed entries are part of the total, so they must count as done or progress would never
    // reach the end.
    context.done += entry.size.value_or(0);
    context.report(entry, context.done);
    speech_check();
    return {};
  }
  const std::filesystem::path folder = model_dir(plan.install_base, entry.model);
  try {
    qlm_base::make_directories(folder, 0777);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(io_err(entry.file, error));
  }
  const std::filesystem::path partial = folder / (entry.file + ".part");
  const auto have = length_of(partial);
  // Fresh means that no bytes from an earlier job are involved.
  bool fresh = !have || *have == 0;

  // Runs at most twice. If 400 old bytes lead to a mismatch, the second round starts with fresh
  // set, and another mismatch is returned. An import is not repeated, because it would copy from
  // the same folder again.
  for (;;) {
    Step fetched =
        plan.import_folder ? import_copy(context, entry, *plan.import_folder, partial) : download(context, entry, partial);
    if (!fetched) return fetched;
    Step verified = verify(context, entry, partial);
    if (verified) break;
    // A partial file left by an earlier job may have been wrong from the start: it is gone now,
    // so the file is fetched once more from nothing.
    if (verified.error().kind == JobError::Kind::mismatch && !fresh && !plan.import_folder) {
      fresh = true;
      continue;
    }
    return verified;
  }
  if (auto installed = install(context, entry, folder, partial); !installed) return installed;
  context.done += entry.size.value_or(0);
  context.report(entry, context.done);
  speech_check();
  return {};
}

Step run(Context& context, const Plan& plan, bool& speech_flag) {
  std::vector<const Entry*> selected;
  for (const Entry& entry : plan.manifest->files) {
    // An entry without a hash cannot be verified, so it is left out here; final_state() names it
    // if the speech files are incomplete.
    if (entry.sha256 && (!plan.group || entry.role == *plan.group)) selected.push_back(&entry);
  }
  if (selected.empty()) return {};
  // Stable, so entries of one role keep their manifest order.
  std::ranges::stable_sort(selected, {}, [](const Entry* entry) { return entry->role; });
  // Summed before the first entry starts, so that progress is a share of the whole job.
  for (const Entry* entry : selected) context.total += static_cast<double>(entry->size.value_or(0));
  for (const Entry* entry : selected) {
    if (auto step = one_entry(context, plan, *entry, speech_flag); !step) return step;
  }
  return {};
}

// An error comes first. After that the speech files alone decide: they make the result installed
// even when other entries were left out. Otherwise the text lists entries without a hash, such as
// "a: not downloadable here; b: not downloadable here".
Models final_state(const Plan& plan, const Step& outcome) {
  if (!outcome) return outcome.error().models();
  if (speech_complete(plan)) return Models::installed();
  std::vector<std::string> waived;
  for (const Entry& entry : plan.manifest->files) {
    if (!entry.sha256) waived.push_back(entry.model + ": " + entry.waiver.value_or("not downloadable here"));
  }
  if (waived.empty()) return Models::failed("Not every model is installed");
  return Models::failed(fmt::format("Not every model can be installed here. {}", fmt::join(waived, "; ")));
}

// Sends the speech flag as found on disk before any work, and one closing message at the end.
// Exceptions are turned into an outcome here, because one that left the thread's function would
// end the process.
void job_thread(const Plan& plan) {
  bool speech_flag = speech_complete(plan);
  plan.sender.speech(speech_flag);
  Context context{.timings = plan.timings,
                  .install_base = plan.install_base,
                  .manifest = *plan.manifest,
                  .cancel = *plan.cancel,
                  .sender = plan.sender};
  Step outcome;
  try {
    outcome = run(context, plan, speech_flag);
  } catch (const qlm_base::FileError& error) {
    outcome = std::unexpected(io_err(error.context(), error));
  } catch (const std::exception& error) {
    outcome = std::unexpected(JobError::write("the model files", error.what()));
  }
  plan.sender.models(final_state(plan, outcome));
}

}  // namespace

// Only stopped, write and unpack use the reason; the other kinds ignore it.
std::string JobError::text() const {
  switch (kind) {
    case Kind::cancelled:
      return "Cancelled. Partial files are kept, so the next download picks up where this one stopped.";
    case Kind::stopped:
      return fmt::format("The download of {} stopped ({}). Partial files are kept, so download again to resume.", file,
                         reason);
    case Kind::missing: return fmt::format("The folder has no {}.", file);
    case Kind::mismatch:
      return fmt::format("{} does not match its pinned SHA-256, so it was deleted. Download it again.", file);
    case Kind::write: return fmt::format("{} could not be written: {}", file, reason);
    case Kind::unpack: return fmt::format("{} could not be unpacked: {}", file, reason);
  }
  return {};
}

// Bad content is invalid, which the worker can show as unavailable; other failures become failed,
// which it can show as needing models.
Models JobError::models() const {
  if (kind == Kind::mismatch || kind == Kind::unpack) return Models::invalid(text());
  return Models::failed(text());
}

// Returns the system's error text if the thread cannot start. The Job is then destroyed with
// nothing to join.
std::expected<std::unique_ptr<Job>, std::string> Job::spawn(std::filesystem::path install_base,
                                                            std::shared_ptr<const Manifest> manifest,
                                                            std::optional<std::filesystem::path> import_folder,
                                                            Sender sender, Group group, JobTimings timings) {
  std::unique_ptr<Job> job(new Job());
  Plan plan{std::move(install_base), std::move(manifest), std::move(import_folder), std::move(sender), group,
            timings,                 job->cancel_};
  try {
    job->thread_ = std::thread([plan = std::move(plan), finished = job->finished_] {
      qlm_base::name_this_thread("qlm-listen-models");
      job_thread(plan);
      // Stored after job_thread() returns, so once is_running() is false the closing message has
      // already been handed to the sender.
      finished->store(true);
    });
  } catch (const std::system_error& error) {
    return std::unexpected(std::string(error.what()));
  }
  return job;
}

Job::~Job() { cancel_and_join(); }

// Relaxed is enough, as the flag publishes no other data.
void Job::cancel() { cancel_->store(true, std::memory_order_relaxed); }

// Blocks until the thread ends, which takes as long as its current step needs to notice the flag.
// May be called again, since a joined thread is no longer joinable.
void Job::cancel_and_join() {
  cancel();
  if (thread_.joinable()) thread_.join();
}

bool Job::is_running() const { return !finished_->load(); }

// With a total of 1000, 250 bytes give 0.25. The cap covers a download that runs a byte past its
// length, and a total of 0 counts as complete. Steps smaller than progress_step are dropped to
// spare the worker's queue, but 1.0 is sent whatever the step.
void Context::report(const Entry& entry, std::uint64_t bytes) {
  float progress = 1.0F;
  if (total > 0.0) progress = static_cast<float>(std::min(static_cast<double>(bytes) / total, 1.0));
  if (progress != 1.0F && progress - last_progress < progress_step) return;
  last_progress = progress;
  sender.models(Models::downloading("Downloading " + entry.file, progress));
}

JobError io_err(std::string name, const qlm_base::FileError& error) {
  return JobError::write(std::move(name), error.reason());
}

// A file that cannot be looked at counts as absent, so callers treat it as having no bytes to
// resume from.
std::optional<std::uint64_t> length_of(const std::filesystem::path& path) {
  try {
    if (const auto info = qlm_base::file_info(path)) return info->size;
  } catch (const qlm_base::FileError&) {
  }
  return std::nullopt;
}

}  // namespace qlm_listen::models
