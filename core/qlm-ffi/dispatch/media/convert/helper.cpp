/*
 * Finds or downloads the ffmpeg program and runs it as a child process. Its output and its log
 * come back through two pipes, are cut into lines and are handed to the caller's callback on the
 * calling thread. A run ends in one of three ways: a quiet return on success, a quiet return on a
 * stop request, or a ConvertError that carries the last log lines. The child has been collected or
 * killed by the time the run returns.
 */
#include "core/qlm-ffi/dispatch/media/convert/helper.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/process.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_ffi {
namespace {

namespace fs = std::filesystem;
using qlm_base::Descriptor;

// Bounds how long a stop request waits while the converter is silent.
constexpr int stop_check_ms = 50;
constexpr std::size_t log_lines_kept = 6;

std::string_view environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr ? value : "";
}

[[noreturn]] void fail_to_start(const fs::path& program, int error_number) {
  throw ConvertError(fmt::format("the converter did not start: {}: {}", qlm_base::display(program),
                                 qlm_base::os_error_text(error_number)));
}

// One of the child's outputs, cut into lines.
struct LinePipe {
  explicit LinePipe(const fs::path& program) {
    std::array<int, 2> ends{};
    // Close-on-exec keeps other children, such as a conversion started at the same time, from
    // inheriting these ends. An inherited writing end would hold the pipe open after its own child
    // had gone.
    if (pipe2(ends.data(), O_CLOEXEC) != 0) fail_to_start(program, errno);
    ours = Descriptor(ends[0]);
    theirs = Descriptor(ends[1]);
  }

  // Reads once, and closes our end when the child has closed its own.
  void read_lines(const std::function<void(std::string_view)>& on_line) {
    std::array<char, 8192> buffer;
    const ssize_t size = read(ours.get(), buffer.data(), buffer.size());
    if (size > 0) {
      unfinished.append(buffer.data(), size);
    } else if (size == 0 || errno != EINTR) {
      // End of file and real errors both close the pipe; an interrupted read leaves it open for
      // the next round. The newline added below lets a last line without one still be delivered.
      ours = {};
      if (!unfinished.empty()) unfinished += '\n';
    }
    // Delivers complete lines and keeps the rest: "a\nb\nc" hands over a and b, and c waits for
    // the next read.
    for (std::size_t end = 0; (end = unfinished.find('\n')) != std::string::npos;
         unfinished.erase(0, end + 1)) {
      // Cleaned per line and not per read, so a character split between two reads stays whole. The
      // text lasts only for the call, so a callback must copy what it keeps.
      on_line(qlm_base::trim_end(qlm_base::clean_utf8(unfinished.substr(0, end))));
    }
  }

  Descriptor ours;
  Descriptor theirs;
  std::string unfinished;
};

pid_t spawn(const fs::path& program, const std::vector<std::string>& arguments, const Descriptor& output,
            const Descriptor& log) {
  const auto child =
      qlm_base::spawn_process(program, arguments, {.output = output.get(), .error = log.get()});
  if (!child) fail_to_start(program, child.error());
  return *child;
}

// Its wait status once it has ended.
std::optional<int> ended(pid_t child) {
  const auto status = qlm_base::poll_exit(child);
  if (!status)
    throw ConvertError("the converter failed: waiting for it: " + qlm_base::os_error_text(status.error()));
  return *status;
}

}  // namespace

void Helper::run(const fs::path& program, const std::vector<std::string>& arguments,
                 const std::stop_token& stop, const OnLine& on_line) {
  LinePipe output(program);
  LinePipe log(program);
  const pid_t child = spawn(program, arguments, output.theirs, log.theirs);
  // Our copies of the writing ends must go, or the pipes would not reach end of file when the
  // child closes its own and the loop below would not finish.
  output.theirs = {};
  log.theirs = {};
  // Covers the stop and any exception, including one thrown by the callback.
  qlm_base::ScopeGuard end_child([child] { qlm_base::kill_and_collect(child); });

  std::deque<std::string> last_words;
  const auto on_log = [&](std::string_view line) {
    if (!line.empty()) last_words.emplace_back(qlm_base::trim(line));
    if (last_words.size() > log_lines_kept) last_words.pop_front();
    on_line(Stream::Log, line);
  };
  std::optional<int> status;
  while (!status) {
    // Returns without an error, so the caller has to look at the token to tell a stop from
    // success.
    if (stop.stop_requested()) return;
    // Rebuilt each round with no events set, so a poll that times out or is interrupted leads to
    // no read.
    std::array sources{pollfd{.fd = output.ours.get(), .events = POLLIN},
                       pollfd{.fd = log.ours.get(), .events = POLLIN}};
    poll(sources.data(), sources.size(), stop_check_ms);
    // Any event counts, because a closed pipe may report a hang-up without readable data.
    if (sources[0].revents != 0) output.read_lines(std::bind_front(on_line, Stream::Output));
    if (sources[1].revents != 0) log.read_lines(on_log);
    // The exit is looked for only after both pipes have closed, so the last log lines are already
    // held for the error message.
    if (!output.ours.is_open() && !log.ours.is_open()) status = ended(child);
  }
  // The child has been collected and its process id may be reused, so it must not be killed now.
  end_child.dismiss();

  if (*status == 0) return;
  throw ConvertError(fmt::format("the converter failed: it exited with {}{}{}", qlm_base::exit_text(*status),
                                 last_words.empty() ? "" : ": ", qlm_base::join(last_words, " / ")));
}

InstalledFfmpeg::InstalledFfmpeg(std::optional<qlm_packs::helper::Downloaded> download, fs::path folder)
    : candidates_{environment("QLM_FFMPEG_HELPER")},
      download_(std::move(download)),
      folder_(std::move(folder)) {
  for (const std::string_view folder : qlm_base::split(environment("PATH"), ":")) {
    // Relative entries are skipped, as they would depend on the current directory.
    if (folder.starts_with('/')) candidates_.push_back(fs::path(folder) / "ffmpeg");
  }
}

fs::path InstalledFfmpeg::ensure(const std::stop_token& stop, const OnDownload& progress) const {
  // Searched on each call, so a program installed in a known folder since the last one is found,
  // and it is preferred to a download.
  if (auto program = find()) return std::move(*program);
  if (!download_ || !download_->pin())
    throw ConvertError("no converter for this computer: ffmpeg is not installed");
  std::atomic<bool> cancel = stop.stop_requested();
  // Carries the stop request over to the flag that the download takes. Declared after the flag, it
  // is destroyed first and cannot write to a flag that has gone.
  const std::stop_callback on_stop(stop, [&cancel] { cancel = true; });
  auto program = download_->ensure(folder_, cancel, progress);
  if (!program) throw ConvertError(program.error().what());
  return std::move(*program);
}

std::optional<fs::path> InstalledFfmpeg::find() const {
  for (const fs::path& candidate : candidates_) {
    // With the error code, a candidate that cannot be examined is passed over instead of throwing.
    if (std::error_code unexaminable; is_regular_file(candidate, unexaminable)) return candidate;
  }
  return std::nullopt;
}

}  // namespace qlm_ffi
