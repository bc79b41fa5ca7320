// A long service in the real program: a film loops behind the words while the operator takes
// slides, searches, switches between the console and the editor and edits a song, for as long as
// QLM_SOAK_MINUTES says (20 by default). Every key and click goes through the X server.
//
// It reports whether the program lived, the longest the audience screen went without a new frame,
// and whether memory, threads and open files level off: the median of the last quarter of the run
// against that of the second.
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>

#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "core/qlm-base/files.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace qlm_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The rate that makes ten thousand actions of twenty minutes.
constexpr double actionsPerMinute = 500;
constexpr auto samplingInterval = 2s;

double soakMinutes() {
  const char* asked = std::getenv("QLM_SOAK_MINUTES");
  return asked != nullptr && *asked != '\0' ? std::stod(asked) : 20;
}

struct ProcessFigures {
  double residentMib = 0;
  double proportionalMib = 0;
  // What no other process shares; the proportional figure also moves when they come and go.
  double privateMib = 0;
  double threads = 0;
  double openFiles = 0;
};

double field(const QString& text, const QString& name) {
  return QRegularExpression(name + R"(:\s+(\d+))").match(text).captured(1).toDouble();
}

ProcessFigures sample(qint64 pid) {
  const auto proc = std::filesystem::path("/proc") / std::to_string(pid);
  const QString memory = qlm::qs(qlm_base::read_file(proc / "smaps_rollup"));
  const QString status = qlm::qs(qlm_base::read_file(proc / "status"));
  const auto files = std::filesystem::directory_iterator(proc / "fd");
  return {field(memory, "Rss") / 1024, field(memory, "Pss") / 1024,
          (field(memory, "Private_Clean") + field(memory, "Private_Dirty")) / 1024, field(status, "Threads"),
          static_cast<double>(std::distance(begin(files), end(files)))};
}

double median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::ranges::nth_element(values, values.begin() + values.size() / 2);
  return values[values.size() / 2];
}

// The median of one figure over the second and the last quarter of the samples.
std::pair<double, double> quarters(const std::vector<ProcessFigures>& samples,
                                   double ProcessFigures::* figure) {
  const std::size_t quarter = samples.size() / 4;
  const auto over = [&](std::size_t from, std::size_t to) {
    std::vector<double> values;
    for (std::size_t index = from; index < to; ++index) values.push_back(samples[index].*figure);
    return median(values);
  };
  return {over(quarter, 2 * quarter), over(3 * quarter, samples.size())};
}

struct Stalls {
  double longestMs = 0;
  int overBudget = 0;
};

// The waits between two frames that reached the audience's screen, from the renderer's trace
// (output, seq, target, actual present time, ...), from `since` on the monotonic clock.
Stalls stallsIn(const std::filesystem::path& trace, Clock::time_point since, double budgetMs) {
  const auto from = static_cast<std::uint64_t>(since.time_since_epoch().count());
  std::ifstream rows(trace);
  std::string row;
  std::getline(rows, row);
  std::map<std::string, std::uint64_t> lastPresent;
  Stalls stalls;
  while (std::getline(rows, row)) {
    const QStringList cells = qlm::qs(row).split(',');
    if (cells.size() < 4) continue;
    const std::uint64_t present = cells[3].toULongLong();
    if (present < from) continue;
    auto& last = lastPresent[qlm::utf8(cells[0])];
    if (last != 0 && present > last) {
      const double waitMs = static_cast<double>(present - last) / 1e6;
      stalls.longestMs = std::max(stalls.longestMs, waitMs);
      stalls.overBudget += waitMs > budgetMs;
    }
    last = present;
  }
  return stalls;
}

// What the operator does, round after round. Each step counts as one action.
class Operator {
 public:
  Operator(RemoteDriver& ui, std::uint64_t song) : ui_(ui), song_(qlm::qformat("library-song-{}", song)) {}

  void takeSlides() {
    // Within the song: forward, back, and straight to a slide by its number.
    for (const char* key : {"space", "Left", "2", "1", "Right", "Left"}) act([&] { ui_.press(key); });
  }
  void search(const QString& words) {
    act([&] { ui_.press("ctrl+k").type(words).press("Escape"); });
  }
  void toEditor() {
    act([&] { ui_.click("mode-prepare"); });
  }
  void toConsole() {
    act([&] { ui_.click("mode-live"); });
  }
  void editSong() {
    ui_.click(song_).click("song-editor-words").press("ctrl+End");
    act([&] { ui_.type(" amen"); });
    act([&] { ui_.press("ctrl+BackSpace").press("BackSpace"); });
  }

  [[nodiscard]] int actions() const { return actions_; }

 private:
  template <class Step>
  void act(Step step) {
    step();
    ++actions_;
  }

  RemoteDriver& ui_;
  QString song_;
  int actions_ = 0;
};

}  // namespace

QLM_BENCHMARK(soak) {
  const double minutes = soakMinutes();
  TestCore home;
  install_bibles(home);
  const SampleService service = add_sample_service(home);
  const std::uint64_t film =
      add_media(home, make_video(home.folder() / "film.mp4", {.colours = {"0x1F4E6B", "0x2B6A8A", "0x3C88A8"},
                                                              .width = 640,
                                                              .height = 360,
                                                              .sound = steady_tone}));
  pb::PlaylistItem behind = media_item(film);
  behind.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
  behind.mutable_media()->set_end(pb::PlaylistItem::MediaItemRef::END_ACTION_LOOP);
  add_playlist(home, "Soak", {behind, song_item(service.holy_holy_holy)});
  home.close();

  const auto trace = home.folder() / "frames.csv";
  RunningProgram program(home, {"QLM_RENDER_TRACE=" + qlm::fromPath(trace)});
  RemoteDriver ui(program);
  ui.press("ctrl+o").type("Soak").press("Return");
  ui.click("console-go-live").press("space");
  qlm_bench::runFor(1s);
  ui.screenshot("soak-start");

  Operator operator_(ui, service.amazing_grace);
  std::vector<ProcessFigures> samples{sample(program.pid())};
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double, std::ratio<60>>(minutes));
  auto nextSample = start + samplingInterval;
  bool died = false;
  for (int round = 0; Clock::now() < end; ++round) {
    try {
      operator_.toConsole();
      operator_.takeSlides();
      operator_.search(round % 2 == 0 ? "grace" : "psalm 23");
      operator_.takeSlides();
      operator_.toEditor();
      operator_.editSong();
      operator_.search("holy");
    } catch (const std::exception& error) {
      if (program.waitForExit(0ms) || !std::filesystem::exists(fmt::format("/proc/{}", program.pid()))) {
        died = true;
        break;
      }
      // A control that is slow to come back is not a crash; the round starts again.
      fmt::print(stderr, "soak: round {}: {}\n", round, error.what());
    }
    if (Clock::now() >= nextSample) {
      samples.push_back(sample(program.pid()));
      nextSample += samplingInterval;
    }
    // Spread the actions over the run, as an operator would, rather than racing through them.
    const auto due = [&] {
      return actionsPerMinute * std::chrono::duration<double, std::ratio<60>>(Clock::now() - start).count();
    };
    while (operator_.actions() > due() + 20 && Clock::now() < end) qlm_bench::runFor(50ms);
  }
  ui.screenshot("soak-end");
  const bool lived =
      !died && program.pid() > 0 && std::filesystem::exists(fmt::format("/proc/{}", program.pid()));
  if (lived) samples.push_back(sample(program.pid()));
  program.signal(SIGTERM);
  const auto exitCode = program.waitForExit(30s);

  const std::string area = fmt::format("soak/{:g} min", minutes);
  qlm_bench::report(area + ": crashes", lived && exitCode == 0 ? 0 : 1, "", 0);
  qlm_bench::report(area + ": actions", operator_.actions(), "", actionsPerMinute * minutes,
                    qlm_bench::Bound::at_least);
  constexpr double stallBudgetMs = 100;
  const Stalls stalls = stallsIn(trace, start, stallBudgetMs);
  qlm_bench::report(area + ": longest stall of the audience output", stalls.longestMs, "ms", stallBudgetMs);
  fmt::print("{:<64} {:>10d}\n", area + ": waits between two frames over that budget", stalls.overBudget);
  const auto growth = [&](const char* name, double ProcessFigures::* figure, double slack, const char* unit) {
    const auto [second, last] = quarters(samples, figure);
    fmt::print("{:<64} {:>10.1f} {:<6} then {:.1f}\n", area + ": " + name + ", second quarter", second, unit,
               last);
    qlm_bench::report(area + ": " + name + ", last quarter over second", last - second, unit, slack);
  };
  growth("resident memory", &ProcessFigures::residentMib, 20, "MiB");
  growth("proportional memory", &ProcessFigures::proportionalMib, 20, "MiB");
  growth("private memory", &ProcessFigures::privateMib, 20, "MiB");
  growth("threads", &ProcessFigures::threads, 2, "");
  growth("open files", &ProcessFigures::openFiles, 4, "");
  if (exitCode != 0) fmt::print(stderr, "{}\n", qlm::utf8(program.log()).substr(0, 4000));
}
