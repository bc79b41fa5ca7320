// The audience screen as a viewer sees it. The release program runs on a library of 5,000 songs,
// held with its render threads and the software renderer to two cores (QLM_VIEWER_CORES names
// them: "6,7" by default, or "all"). A song is on air; the benchmark taps Right and Left through the
// X server's test extension and times each tap to the first changed pixel of the audience screen,
// read from the X server in a tight loop, outside the program. It also reports the program's
// proportional memory idle and on air, which mappings grew between the two, and what the anonymous
// memory on air is made of.
//
// QLM_VIEWER_PRELOAD names a library to load into the program before the test probe, such as a
// heap profiler's (heaptrack's preload library, with DUMP_HEAPTRACK_OUTPUT naming its pipe), so that
// the memory on air can be laid to the code that holds it. QLM_VIEWER_DURING_TAPS is a shell command
// run while the timed taps last, with the program's process id in QLM_PID, such as a sampling
// profiler; it is interrupted when they end.
#include <fmt/format.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "benchmarks/viewer/x_display.h"
#include "core/qlm-base/files.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/large_library.h"
#include "tests/support/engine/sample_service.h"

namespace {

using namespace qlm_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
// Taps that warm the glyphs and the renderer's caches, and then the taps that are timed.
constexpr int warmUpTaps = 8;
constexpr int timedTaps = 120;
constexpr auto tapPatience = 2s;
// The audience screen is at rest once it has not changed for this long.
constexpr auto restSpan = 150ms;
constexpr auto restPatience = 3s;
// X's names of the two arrow keys.
constexpr std::uint32_t keysymLeft = 0xff51;
constexpr std::uint32_t keysymRight = 0xff53;

std::string coresAsked() {
  const char* asked = std::getenv("QLM_VIEWER_CORES");
  return asked != nullptr && *asked != '\0' ? asked : "6,7";
}

int coreCount(const std::string& cores) {
  if (cores == "all") return static_cast<int>(std::thread::hardware_concurrency());
  return static_cast<int>(std::ranges::count(cores, ',')) + 1;
}

// How busy each processor is over one second, in percent, from /proc/stat.
std::vector<double> processorLoad() {
  const auto ticks = [] {
    std::vector<std::pair<double, double>> busyAndAll;
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);) {
      if (!line.starts_with("cpu") || line.size() < 4 || line[3] == ' ') continue;
      std::istringstream fields(line.substr(line.find(' ')));
      std::vector<double> values{std::istream_iterator<double>(fields), {}};
      double all = 0;
      for (double value : values) all += value;
      // Idle and waiting for the disk are the fourth and fifth.
      const double idle = values.size() > 4 ? values[3] + values[4] : all;
      busyAndAll.emplace_back(all - idle, all);
    }
    return busyAndAll;
  };
  const auto before = ticks();
  std::this_thread::sleep_for(1s);
  const auto after = ticks();
  std::vector<double> load;
  for (std::size_t cpu = 0; cpu < std::min(before.size(), after.size()); ++cpu) {
    const double all = after[cpu].second - before[cpu].second;
    load.push_back(all > 0 ? 100 * (after[cpu].first - before[cpu].first) / all : 0);
  }
  return load;
}

void printLoad(const std::string& cores) {
  const std::vector<double> load = processorLoad();
  std::string each;
  for (std::size_t cpu = 0; cpu < load.size(); ++cpu) each += fmt::format(" {}:{:.0f}%", cpu, load[cpu]);
  double average = 0;
  std::ifstream("/proc/loadavg") >> average;
  fmt::print("viewer/machine before the start: load {:.1f}, cores{}; the program runs on {}\n", average, each,
             cores);
}

// A process's proportional memory by mapping, from /proc/PID/smaps: each file by its name, and the
// anonymous mappings by what they hold.
struct Memory {
  double pssMib = 0;
  double privateMib = 0;
  std::map<std::string, double> pssByMapping;
};

// Glibc reserves each heap but the first one, which threads share, at a multiple of 64 MiB; a
// thread's stack lies just above the page that guards it. The rest are blocks mapped on their own,
// by the allocator or by the drivers.
std::string anonymousKind(std::uint64_t start, std::uint64_t afterGuard) {
  constexpr std::uint64_t heapReservation = std::uint64_t{64} << 20;
  if (start % heapReservation == 0) return "[anonymous: thread heaps]";
  if (start == afterGuard) return "[anonymous: thread stacks]";
  return "[anonymous: other]";
}

Memory memoryOf(qint64 pid) {
  Memory memory;
  std::ifstream smaps(fmt::format("/proc/{}/smaps", pid));
  std::string mapping = "[anonymous: other]";
  // Where the last mapping ended, if it was a guard page.
  std::uint64_t afterGuard = 0;
  for (std::string line; std::getline(smaps, line);) {
    const auto colon = line.find(':');
    const bool isField = colon != std::string::npos && colon < line.find(' ');
    if (!isField) {
      // A mapping's header: address, permissions, offset, device, inode and maybe a name.
      std::istringstream header(line);
      std::string address, permissions, offset, device, inode, name;
      header >> address >> permissions >> offset >> device >> inode;
      std::getline(header >> std::ws, name);
      const std::uint64_t start = std::stoull(address.substr(0, address.find('-')), nullptr, 16);
      const std::uint64_t end = std::stoull(address.substr(address.find('-') + 1), nullptr, 16);
      mapping = name.empty() ? anonymousKind(start, afterGuard) : name;
      constexpr std::uint64_t page = 4096;
      afterGuard = name.empty() && permissions.starts_with("---") && end - start == page ? end : 0;
      continue;
    }
    const std::string field = line.substr(0, colon);
    const double mib = std::strtod(line.c_str() + colon + 1, nullptr) / 1024;
    if (field == "Pss") {
      memory.pssMib += mib;
      memory.pssByMapping[mapping] += mib;
    } else if (field == "Private_Clean" || field == "Private_Dirty") {
      memory.privateMib += mib;
    }
  }
  return memory;
}

int threadsOf(qint64 pid) {
  const QString status = QString::fromStdString(qlm_base::read_file(fmt::format("/proc/{}/status", pid)));
  return QRegularExpression(R"(Threads:\s+(\d+))").match(status).captured(1).toInt();
}

void printGrowth(const Memory& idle, const Memory& onAir) {
  std::vector<std::pair<double, std::string>> grown;
  for (const auto& [mapping, mib] : onAir.pssByMapping) {
    const auto before = idle.pssByMapping.find(mapping);
    grown.emplace_back(mib - (before == idle.pssByMapping.end() ? 0 : before->second), mapping);
  }
  std::ranges::sort(grown, std::greater{});
  for (std::size_t index = 0; index < std::min<std::size_t>(grown.size(), 8); ++index) {
    const auto& [mib, mapping] = grown[index];
    if (mib < 0.5) break;
    fmt::print("viewer/grew on air: {:+8.1f} MiB  {}\n", mib, mapping.substr(mapping.rfind('/') + 1));
  }
}

// Times taps to the first changed pixel, alternating Right and Left so that the audience screen
// moves between two slides of the song.
class Viewer {
 public:
  explicit Viewer(const QRect& console)
      : audience_{.x = console.center().x() < screenWidth ? screenWidth : 0,
                  .y = 0,
                  .width = screenWidth,
                  .height = screenHeight,
                  // Every sixteenth row: a line of words is taller than that, so any changed line
                  // crosses rows that are read, and one look stays short.
                  .stride = 16},
        right_(display_.keycode(keysymRight)),
        left_(display_.keycode(keysymLeft)) {
    if (right_ == 0 || left_ == 0) throw std::runtime_error("the X keyboard has no arrow keys");
  }

  // The time to the first changed pixel of each tap; a tap that changed nothing is counted apart.
  // Each timed tap's moment and figure are kept, to be laid beside the renderer's trace.
  qlm_bench::Timings tap(int taps) {
    qlm_bench::Timings timings;
    tapped_.clear();
    for (int index = 0; index < taps; ++index) {
      atRest();
      // Pauses of uneven length, so that the taps fall at every point of the screen's refresh.
      std::this_thread::sleep_for(std::chrono::milliseconds(20 + (index * 7) % 17));
      const std::vector<std::uint8_t> before = display_.read(audience_);
      const auto tapped = Clock::now();
      display_.tap(taps_++ % 2 == 0 ? right_ : left_);
      bool changed = false;
      while (!changed && Clock::now() - tapped < tapPatience) {
        const auto asked = Clock::now();
        changed = display_.read(audience_) != before;
        reads_.add(Clock::now() - asked);
      }
      if (changed) {
        const auto seen = Clock::now();
        timings.add(seen - tapped);
        tapped_.push_back({tapped, seen});
      } else {
        ++unchanged_;
      }
    }
    atRest();
    return timings;
  }

  [[nodiscard]] int unchanged() const { return unchanged_; }
  // When each timed tap went in, and when its first changed pixel was seen.
  [[nodiscard]] const std::vector<std::pair<Clock::time_point, Clock::time_point>>& tapped() const {
    return tapped_;
  }
  // How long one look at the audience screen takes, which bounds the figures' resolution.
  [[nodiscard]] double readMs() const { return reads_.median_ms(); }

 private:
  void atRest() {
    std::vector<std::uint8_t> last = display_.read(audience_);
    auto since = Clock::now();
    for (const auto start = since; Clock::now() - start < restPatience && Clock::now() - since < restSpan;) {
      std::this_thread::sleep_for(5ms);
      std::vector<std::uint8_t> now = display_.read(audience_);
      if (now != last) {
        last = std::move(now);
        since = Clock::now();
      }
    }
  }

  qlm_bench::XDisplay display_;
  qlm_bench::ScreenRows audience_;
  std::uint8_t right_;
  std::uint8_t left_;
  int taps_ = 0;
  int unchanged_ = 0;
  qlm_bench::Timings reads_;
  std::vector<std::pair<Clock::time_point, Clock::time_point>> tapped_;
};

// Splits each tap's time in two with the renderer's trace: the wait until the audience output's
// thread began the first frame it painted after the tap (a refresh before that frame's target), and
// the rest, which is drawing it and handing it to the X server.
void printSplit(const std::filesystem::path& trace,
                const std::vector<std::pair<Clock::time_point, Clock::time_point>>& taps) {
  std::vector<std::uint64_t> begun;
  std::ifstream rows(trace);
  for (std::string row; std::getline(rows, row);) {
    const QStringList cells = QString::fromStdString(row).split(',');
    constexpr int target = 2, gpu = 4, period = 12;
    if (cells.size() <= period || cells[0] == "output" || cells[0].startsWith('#')) continue;
    if (cells[gpu].toDouble() > 0) begun.push_back(cells[target].toULongLong() - cells[period].toULongLong());
  }
  std::ranges::sort(begun);
  qlm_bench::Timings waits, rest;
  for (const auto& [tapped, seen] : taps) {
    const auto tappedNs = static_cast<std::uint64_t>(tapped.time_since_epoch().count());
    const auto frame = std::ranges::upper_bound(begun, tappedNs);
    const auto seenNs = static_cast<std::uint64_t>(seen.time_since_epoch().count());
    if (frame == begun.end() || *frame > seenNs) continue;
    waits.add(std::chrono::nanoseconds(*frame - tappedNs));
    rest.add(std::chrono::nanoseconds(seenNs - *frame));
  }
  fmt::print("viewer/of which waiting for the painted frame's refresh: median {:.1f} ms, p95 {:.1f} ms\n",
             waits.median_ms(), waits.percentile_ms(95));
  fmt::print("viewer/of which painting and showing it: median {:.1f} ms, p95 {:.1f} ms\n", rest.median_ms(),
             rest.percentile_ms(95));
}

}  // namespace

QLM_BENCHMARK(viewer) {
  const std::string cores = coresAsked();
  const int count = coreCount(cores);
  TestCore home;
  install_bibles(home);
  add_many_songs(home, 5'000);
  const SampleService service = add_sample_service(home);
  add_playlist(home, "Viewer", {song_item(service.holy_holy_holy)});
  home.close();

  printLoad(cores);
  const QString quillmere = QCoreApplication::applicationDirPath() + "/../bin/quillmere";
  const auto trace = home.folder() / "viewer-frames.csv";
  QStringList variables{"QLM_RENDER_TRACE=" + QString::fromStdString(trace.string())};
  if (const char* preload = std::getenv("QLM_VIEWER_PRELOAD"); preload != nullptr && *preload != '\0') {
    variables << QString("LD_PRELOAD=%1:%2/libprobe.so").arg(preload, QCoreApplication::applicationDirPath());
  }
  const auto started =
      cores == "all"
          ? std::make_unique<RunningProgram>(home, variables)
          : std::make_unique<RunningProgram>(
                home, variables, QStringList{"-c", QString::fromStdString(cores), quillmere}, "taskset");
  RunningProgram& program = *started;
  const QRect console = program.waitForWindow();
  RemoteDriver ui(program);
  // The launch's rescan, the first previews and the outputs are done by then.
  qlm_bench::runFor(3s);
  const Memory idle = memoryOf(program.pid());
  const int idleThreads = threadsOf(program.pid());

  ui.press("ctrl+o").type("Viewer").press("Return");
  ui.click("console-go-live");
  Viewer viewer(console);
  (void)viewer.tap(warmUpTaps);
  QProcess watcher;
  if (const char* command = std::getenv("QLM_VIEWER_DURING_TAPS"); command != nullptr && *command != '\0') {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QLM_PID", QString::number(program.pid()));
    watcher.setProcessEnvironment(environment);
    watcher.setProcessChannelMode(QProcess::ForwardedChannels);
    watcher.start("sh", {"-c", QString("exec %1").arg(command)});
    watcher.waitForStarted();
    qlm_bench::runFor(1s);
  }
  const qlm_bench::Timings timings = viewer.tap(timedTaps);
  if (watcher.state() != QProcess::NotRunning) {
    ::kill(static_cast<pid_t>(watcher.processId()), SIGINT);
    if (!watcher.waitForFinished(60'000)) watcher.kill();
  }
  const Memory onAir = memoryOf(program.pid());

  const std::string name = fmt::format("viewer/key to the first changed pixel, {} cores, 5,000 songs", count);
  if (count == 2) {
    qlm_bench::report(name + ", median", timings.median_ms(), "ms", 20);
    qlm_bench::report(name + ", p95", timings.percentile_ms(95), "ms", 30);
  } else {
    fmt::print("{:<64} {:>10.3f} ms\n{:<64} {:>10.3f} ms\n", name + ", median", timings.median_ms(),
               name + ", p95", timings.percentile_ms(95));
  }
  qlm_bench::report("viewer/taps that changed no pixel", viewer.unchanged(), "", 0);
  printSplit(trace, viewer.tapped());
  fmt::print("viewer/one look at the audience screen: {:.2f} ms\n", viewer.readMs());
  fmt::print("viewer/proportional memory idle: {:.1f} MiB, private {:.1f} MiB, {} threads\n", idle.pssMib,
             idle.privateMib, idleThreads);
  qlm_bench::report("viewer/proportional memory on air", onAir.pssMib, "MiB", 250);
  fmt::print("viewer/private memory on air: {:.1f} MiB, {} threads\n", onAir.privateMib,
             threadsOf(program.pid()));
  printGrowth(idle, onAir);
  const auto mibOf = [&](const std::string& mapping) {
    const auto found = onAir.pssByMapping.find(mapping);
    return found == onAir.pssByMapping.end() ? 0.0 : found->second;
  };
  fmt::print(
      "viewer/anonymous memory on air: {:.1f} MiB in the first heap, {:.1f} in thread heaps, {:.1f} in "
      "thread stacks, {:.1f} in other mappings\n",
      mibOf("[heap]"), mibOf("[anonymous: thread heaps]"), mibOf("[anonymous: thread stacks]"),
      mibOf("[anonymous: other]"));
}
