// A long service in the real program: a film loops behind the words while the operator takes
// slides, searches, switches between the console and the editor and edits a song, for as long as
// QLM_SOAK_MINUTES says (20 by default). Every key and click goes through the X server. Every door
// is open meanwhile: fifty phones are connected and the first drives, an assistant reads the
// library every second, Listen hears the silent room, and church sync publishes each slide.
//
// It reports whether the program lived, the longest the audience screen went without a new frame,
// whether memory, threads and open files level off (the median of the last quarter of the run
// against that of the second), and each door's calls answered and failed.
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <map>
#include <thread>

#include "benchmarks/budget.h"
#include "benchmarks/main_thread.h"
#include "core/qlm-base/files.h"
#include "platform/strings.h"
#include "tests/support/app/remote_driver.h"
#include "tests/support/app/speech_files.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/sample_service.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/net/church_server.h"
#include "tests/support/net/https_test_server.h"
#include "tests/support/net/private_keyring.h"
#include "tests/support/net/raw_socket.h"
#include "tests/support/phone/test_phone.h"
#include "tests/support/qt_test.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace qlm_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The rate that makes ten thousand actions of twenty minutes.
constexpr double actionsPerMinute = 500;
constexpr auto samplingInterval = 2s;
constexpr int phoneCount = 50;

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

// Whether one of the program's threads has this name.
bool hasThread(qint64 pid, const std::string& name) {
  const auto tasks = std::filesystem::path("/proc") / std::to_string(pid) / "task";
  std::error_code gone;
  for (const auto& task : std::filesystem::directory_iterator(tasks, gone)) {
    std::ifstream comm(task.path() / "comm");
    std::string named;
    if (std::getline(comm, named) && named == name) return true;
  }
  return false;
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

// Calls answered and failed at one door.
struct DoorCount {
  std::atomic<int> answered = 0;
  std::atomic<int> failed = 0;
};

// Runs `step` every `period` on a thread of its own until stopped.
class Every {
 public:
  Every(std::chrono::milliseconds period, std::function<void()> step)
      : thread_([this, period, step = std::move(step)] {
          while (!stopping_) {
            const auto due = Clock::now() + period;
            step();
            while (!stopping_ && Clock::now() < due) std::this_thread::sleep_for(20ms);
          }
        }) {}
  Every(const Every&) = delete;
  Every& operator=(const Every&) = delete;
  ~Every() { stop(); }
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

// The assistant app: one read tool through the door's JSON-RPC, a fresh connection each time.
bool callReadTool(std::uint16_t port) {
  const std::string body =
      nlohmann::json{{"id", 1}, {"jsonrpc", "2.0"}, {"method", "tools/call"},
                     {"params", {{"arguments", nlohmann::json::object()}, {"name", "list_songs"}}}}
          .dump();
  try {
    RawSocket socket(port);
    if (!socket.send(fmt::format("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Type: application/json\r\n"
                                 "Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                                 port, body.size(), body)))
      return false;
    const std::string all = socket.receive_all(10s);
    const auto end = all.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    const auto answer = nlohmann::json::parse(all.substr(end + 4), nullptr, false);
    return answer.contains("result") && !answer["result"].value("isError", false);
  } catch (const std::exception&) {
    return false;
  }
}

std::uint16_t assistantPort(const std::filesystem::path& log) {
  std::uint16_t port = 0;
  (void)eventually([&] {
    if (!std::filesystem::exists(log)) return false;
    static const QRegularExpression listening("agent: door listening on port (\\d+)");
    for (auto found = listening.globalMatch(qlm::qs(qlm_base::read_file(log))); found.hasNext();)
      port = found.next().captured(1).toUShort();
    return port != 0;
  });
  return port;
}

void startListening(RemoteDriver& ui, const std::filesystem::path& folder) {
  ui.click("companion-dock-pill-scripture").click("listen-set-up");
  ui.click("listen-import").chooseFile(qlm::fromPath(folder / "speech files"));
  if (!ui.waitFor("listen-use-mix")) throw std::runtime_error("Listen did not take the speech files");
  ui.click("listen-use-mix").click("listen-use-input");
  (void)ui.waitFor("listen-try-status");
  ui.click("listen-done");
  if (!ui.waitFor("listen-pause-pill")) throw std::runtime_error("Listen did not start");
}

void connectChurch(RemoteDriver& ui, const qlm_test::net::ChurchServer& church) {
  ui.press("ctrl+comma");
  (void)ui.waitFor("settings-drawer");
  ui.click("settings-pane-churchSync");
  ui.fill("sync-server", QString::fromStdString(church.address()));
  ui.fill("sync-link-code", QString::fromStdString(church.link_code()));
  ui.click("sync-connect");
  if (!ui.waitForTextContaining("sync-connected", "Connected to"))
    throw std::runtime_error("church sync did not connect");
  ui.click("sync-pull");
  (void)eventually([&] { return church.count("gatherings/pull") > 0; });
  // What is on screen goes to the church's phones.
  if (ui.element("sync-publish-note").text == "Off") ui.click("sync-publish-switch");
  if (!eventually([&] { return ui.element("sync-publish-note").text != "Off"; }))
    throw std::runtime_error("church sync would not publish");
  ui.click("settings-close");
}

// A phone that stays connected, reading what the computer sends; the one that drives also asks
// for the song list every two seconds.
class ConnectedPhone {
 public:
  ConnectedPhone(std::unique_ptr<TestPhone> phone, bool drives, DoorCount& calls)
      : phone_(std::move(phone)), thread_([this, drives, &calls] {
          // A phone joins once it has spoken over the secured link: each asks for the songs first.
          std::uint32_t id = 1;
          const auto first = phone_->call(pb::envelope(pb::ListSongsRequest{}), id);
          (first && first->status() == pb::Response::QLM_OK ? calls.answered : calls.failed) += 1;
          auto due = Clock::now() + 2s;
          while (!stopping_) {
            if (drives && Clock::now() >= due) {
              due += 2s;
              const auto answer = phone_->call(pb::envelope(pb::ListSongsRequest{}), ++id);
              (answer && answer->status() == pb::Response::QLM_OK ? calls.answered : calls.failed) += 1;
              continue;
            }
            const Heard heard = phone_->next(500ms);
            if (const auto* closed = std::get_if<PhoneClosed>(&heard)) {
              why_ = fmt::format("{} {}", closed->code, closed->reason);
              closed_ = true;
              break;
            }
          }
        }) {}
  ConnectedPhone(const ConnectedPhone&) = delete;
  ConnectedPhone& operator=(const ConnectedPhone&) = delete;
  ~ConnectedPhone() {
    stopping_ = true;
    thread_.join();
  }
  [[nodiscard]] bool closed() const { return closed_; }
  // Read once the phone's thread has ended.
  [[nodiscard]] const std::string& why() const { return why_; }

 private:
  std::unique_ptr<TestPhone> phone_;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> closed_ = false;
  std::string why_;
  std::thread thread_;
};

// Turns the phones on, reads the computer's key from the QR code on screen as a camera would, and
// pairs `count` phones, each with a fresh code from the pane.
std::vector<std::unique_ptr<ConnectedPhone>> pairPhones(RemoteDriver& ui, int count, DoorCount& calls,
                                                        DoorCount& pairings) {
  ui.press("ctrl+comma");
  (void)ui.waitFor("settings-drawer");
  if (!ui.find("phones-remote-switch")) ui.click("settings-pane-phones");
  ui.click("phones-remote-switch");
  if (!ui.waitForTextContaining("phones-status", "On")) throw std::runtime_error("the phones did not turn on");
  std::vector<std::unique_ptr<ConnectedPhone>> phones;
  std::optional<PairingLink> link;
  const TempDir folder;
  QString lastCode;
  for (int index = 0; index < count; ++index) {
    // A code lets one phone in; the pane offers the next.
    ui.click(index == 0 ? "phones-pair" : "phones-new-code");
    if (!ui.waitFor("phones-qr") ||
        !eventually([&] { return ui.find("phones-code") && ui.element("phones-code").text != lastCode; })) {
      ++pairings.failed;
      continue;
    }
    lastCode = ui.element("phones-code").text;
    if (!link) {
      const QRect qr = ui.element("phones-qr").rect;
      const QString file = qlm::fromPath(folder.path() / "qr.png");
      ui.screenshot("soak-phones").copy(qr).scaled(qr.size() * 3, Qt::KeepAspectRatio, Qt::FastTransformation).save(file);
      link = parse_pairing_link(qlm::utf8(runTool("zbarimg", {"--raw", "-q", file}).trimmed()));
      if (!link) throw std::runtime_error("the pairing code did not read");
    }
    const std::string code = qlm::utf8(ui.element("phones-code").text.remove(' '));
    auto phone = std::make_unique<TestPhone>(fmt::format("Phone {}", index + 1));
    const std::string host = "127.0.0.1" + link->host.substr(link->host.rfind(':'));
    if (!phone->hello(host, link->key, code)) {
      ++pairings.failed;
      continue;
    }
    ++pairings.answered;
    phones.push_back(std::make_unique<ConnectedPhone>(std::move(phone), phones.empty(), calls));
  }
  if (ui.find("phones-done")) ui.click("phones-done");
  ui.click("settings-close");
  return phones;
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
  pb::ConfigureAssistantRequest assistantOn;
  assistantOn.set_enabled(true);
  assistantOn.add_permissions(pb::ASSISTANT_PERMISSION_READ_LIBRARY);
  home.call(assistantOn);
  home.close();

  const qlm_test::net::PrivateKeyring keyring;
  qlm_test::net::ChurchServer church;
  church.set_gatherings("v1", "[]");
  // Listen's files come from a folder; the host only fills the model list. Its authority is not
  // trusted, as that would take the place of the church server's.
  const qlm_test::SpeechFiles speech(home.folder().path(), qlm_test::SpeechFiles::HostTrust::untrusted);
  QStringList variables = speech.variables();
  const auto trace = home.folder() / "frames.csv";
  variables << "QLM_RENDER_TRACE=" + qlm::fromPath(trace) << "QLM_WEB_HOST=web.example";
  RunningProgram program(home, variables);
  program.waitForWindow();
  RemoteDriver ui(program);

  DoorCount phoneCalls, pairings, assistantCalls;
  startListening(ui, home.folder().path());
  connectChurch(ui, church);
  auto phones = pairPhones(ui, phoneCount, phoneCalls, pairings);
  const std::uint16_t port = assistantPort(home.root() / "logs" / "quillmere.log");
  Every assistant(1s, [&] { (callReadTool(port) ? assistantCalls.answered : assistantCalls.failed) += 1; });

  ui.press("ctrl+o").type("Soak").press("Return");
  ui.click("console-go-live").press("space");
  qlm_bench::runFor(1s);
  ui.screenshot("soak-start");
  const std::size_t publishedBefore = church.count("live/publish");

  Operator operator_(ui, service.amazing_grace);
  std::vector<ProcessFigures> samples{sample(program.pid())};
  const auto start = Clock::now();
  // When Listen's recognition thread was last seen, and whether it was seen to end.
  auto recogniserSeen = start;
  bool recogniserEnded = false;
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
      if (hasThread(program.pid(), "qlm-listen-asr")) {
        recogniserSeen = Clock::now();
      } else if (!recogniserEnded) {
        recogniserEnded = true;
        fmt::print(stderr, "soak: Listen's recognition thread ended between {:.1f} and {:.1f} minutes in\n",
                   std::chrono::duration<double, std::ratio<60>>(recogniserSeen - start).count(),
                   std::chrono::duration<double, std::ratio<60>>(Clock::now() - start).count());
      }
    }
    // Spread the actions over the run, as an operator would, rather than racing through them.
    const auto due = [&] {
      return actionsPerMinute * std::chrono::duration<double, std::ratio<60>>(Clock::now() - start).count();
    };
    while (operator_.actions() > due() + 20 && Clock::now() < end) qlm_bench::runFor(50ms);
  }
  assistant.stop();
  const std::size_t published = church.count("live/publish") - publishedBefore;
  const auto dropped = std::ranges::count_if(phones, [](const auto& phone) { return phone->closed(); });
  std::vector<std::string> dropReasons;
  for (const auto& phone : phones)
    if (phone->closed()) dropReasons.push_back(phone->why());
  // What Listen shows on the console at the end, when the program is there to ask.
  int heard = 0;
  bool listening = false;
  if (!died) {
    try {
      ui.screenshot("soak-end");
      ui.click("mode-live");
      heard = static_cast<int>(ui.identifiers().filter(QRegularExpression("^heard-row-\\d+$")).size());
      listening = ui.waitFor("listen-pause-pill");
      // What the strip says in its place: why Listen stopped, in the program's own words.
      if (!listening) {
        const auto header = ui.find("heard-header");
        fmt::print(stderr, "soak: Listen is not listening; its strip says \"{}\"\n",
                   header ? qlm::utf8(header->text) : std::string("(no strip)"));
      }
    } catch (const std::exception& error) {
      fmt::print(stderr, "soak: the console did not answer at the end: {}\n", error.what());
    }
  }
  phones.clear();
  if (!dropReasons.empty()) fmt::print(stderr, "soak: a phone was closed: {}\n", dropReasons.front());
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
  const auto door = [&](const std::string& name, const DoorCount& count, double expected) {
    fmt::print("{:<64} {:>10d} answered, {} failed\n", area + ": " + name, count.answered.load(), count.failed.load());
    qlm_bench::report(area + ": " + name + " failed", count.failed, "", 0);
    qlm_bench::report(area + ": " + name + " answered", count.answered, "", expected, qlm_bench::Bound::at_least);
  };
  door("phones paired", pairings, phoneCount);
  door("phones' calls", phoneCalls, phoneCount - 1 + 0.9 * minutes * 30);
  door("assistant's read tool", assistantCalls, 0.9 * minutes * 60);
  qlm_bench::report(area + ": phones dropped", static_cast<double>(dropped), "", 0);
  fmt::print("{:<64} {:>10d} before going live\n", area + ": slides published", publishedBefore);
  qlm_bench::report(area + ": slides published to the church server", static_cast<double>(published), "", 1,
                    qlm_bench::Bound::at_least);
  qlm_bench::report(area + ": Listen still listening", listening ? 1 : 0, "", 1, qlm_bench::Bound::at_least);
  qlm_bench::report(area + ": suggestions heard in the silent room", heard, "", 0);
  if (published == 0) {
    // Why nothing reached the church: the program's own lines about it.
    for (const char* route : {"gatherings/pull", "songs/index", "live/log"})
      fmt::print(stderr, "soak: the church server was called on {} {} times\n", route, church.count(route));
    const auto log = home.root() / "logs" / "quillmere.log";
    const QString lines = std::filesystem::exists(log) ? qlm::qs(qlm_base::read_file(log)) : program.log();
    for (const QString& said : lines.split('\n'))
      if (said.contains("sync", Qt::CaseInsensitive) || said.contains("publish", Qt::CaseInsensitive))
        fmt::print(stderr, "{}\n", qlm::utf8(said));
  }
  if (exitCode != 0) fmt::print(stderr, "{}\n", qlm::utf8(program.log()).substr(0, 4000));
}
