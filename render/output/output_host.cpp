/*
 * Brings the open outputs in line with the admitted screens. Qt's screen signals schedule a pass
 * of `reconcile`, which closes outputs whose screen has gone or changed mode, then opens those
 * that are lacking. A new output gets a slot, a window and a driver, and is registered with the
 * core before its loop starts; closing stops the loop before it unregisters. The session lives
 * from `start` to `stop`, the upload thread and its cache as long as the host.
 */
#include "render/output/output_host.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/qlm-base/clock.h"
#include "platform/log.h"
#include "render/audio/audio_sink.h"
#include "render/diagnostics/process_sampler.h"
#include "render/diagnostics/trace_writer.h"
#include "render/output/output_driver.h"
#include "render/render_error.h"

namespace qlm {
namespace {

// Plugging in a screen is announced several times over.
constexpr Seconds screenSettleTime{0.25};
constexpr std::chrono::seconds sampleInterval{1};

// Whether an output that is open on `before` can stay open on `after`.
bool isSameMode(const ScreenIdentity& before, const ScreenIdentity& after) {
  // The tuples hold references into `before` and `after`, so nothing is copied. Name and position
  // are left out: a screen that only moves keeps its output, while a change from 60000 to 59940
  // mHz reopens it.
  const auto mode = [](const ScreenIdentity& screen) {
    return std::tie(screen.edidHash, screen.widthPixels, screen.heightPixels, screen.refreshMillihertz,
                    screen.scale);
  };
  return mode(before) == mode(after);
}

}  // namespace

// The resource cache that all outputs share, and the thread that fills it.
class OutputHost::Uploads {
 public:
  explicit Uploads(QlmCore* core)
      : provider_(core), thread_("mg.upload", [this] {
          auto context = gl.makeContext();
          if (!context) throw RenderMetalError::noMetalDevice();
          return context;
        }) {
    // Built here and not in the initialiser list, because the cache takes the provider and a
    // callback to the thread, and both members are declared after it.
    cache.emplace(provider_, [this] { thread_.wake(); });
    thread_.setChore([this] {
      cache->sweep(qlm_base::now_ns());
      return cache->load(qlm_base::now_ns());
    });
  }

  ~Uploads() {
    // The chore uses the cache, so it is withdrawn before the cache is reset. Left to the order of
    // the members, the cache would be destroyed after the thread and the provider it was built on.
    thread_.setChore({});
    thread_.run([this] { cache.reset(); });
  }

  const GlShareGroup gl;
  std::optional<ResourceCache> cache;

 private:
  CoreResourceProvider provider_;
  GlThread thread_;
};

// Members are destroyed from the bottom up: `observer` goes first and takes the screen connections
// with it, then the pending pass, and the audio sink last.
struct OutputHost::Session {
  explicit Session(const ResourceCache& cache)
      : audio([&cache](std::uint64_t id) { return cache.audioURL(id); }) {}

  AudioSink audio;
  std::unique_ptr<TraceWriter> trace = TraceWriter::fromEnvironment();
  std::unique_ptr<ProcessSampler> sampler = ProcessSampler::fromEnvironment(sampleInterval);
  Timer pendingReconcile;
  QObject observer;
};

OutputHost::OutputHost(QlmCore* core)
    : core_(core), registry_(core), uploads_(std::make_unique<Uploads>(core)) {}

OutputHost::~OutputHost() {
  if (session_) stop();
}

void OutputHost::start() {
  if (session_) return;
  session_ = std::make_unique<Session>(*uploads_->cache);
  observeScreens();
  reconcile();
}

void OutputHost::stop() {
  while (!outputs_.empty()) close(outputs_.begin()->first);
  // The drivers refer to the audio sink and the trace writer, so the session goes after the last
  // output is closed.
  session_.reset();
  registry_.retryHeldBack();
  if (stuckOutputCount() > 0)
    logError("{} output(s) are still registered in core at shutdown", stuckOutputCount());
}

void OutputHost::observeScreens() {
  const QObject* observer = &session_->observer;
  for (const QScreen* screen : QGuiApplication::screens()) observe(*screen);
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, observer,
                   [this] { scheduleReconcile(); });
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, observer, [this](const QScreen* screen) {
    observe(*screen);
    scheduleReconcile();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, observer, [this](const QScreen* screen) {
    // Left showing, the window would be moved over the operator's console.
    if (OutputWindow* orphan = window(displayIdOf(*screen))) orphan->hide();
    scheduleReconcile();
  });
}

void OutputHost::observe(const QScreen& screen) {
  const auto follow = [&](auto change) {
    QObject::connect(&screen, change, &session_->observer, [this] { scheduleReconcile(); });
  };
  follow(&QScreen::geometryChanged);
  follow(&QScreen::refreshRateChanged);
  follow(&QScreen::logicalDotsPerInchChanged);
}

// Needs a session. The callers are connections that end with `session_->observer`, so they cannot
// fire after `stop`.
void OutputHost::scheduleReconcile() {
  session_->pendingReconcile.start(screenSettleTime, [this] { reconcile(); });
}

void OutputHost::reapplyScreenFilter() {
  if (session_) reconcile();
}

// Closing comes first, so that a screen moved to another connector finds its output id free.
void OutputHost::reconcile() {
  // First, so that a display whose old registration is let go now can reopen in this same pass.
  registry_.retryHeldBack();
  // `openOutputs` returns copies, so `close` can erase from `outputs_` during the loop.
  for (const ScreenIdentity& before : openOutputs()) {
    const QScreen* screen = screenOfDisplay(before.displayID);
    if (screen == nullptr || !screenFilter(*screen)) {
      logInfo("screen {} went away; closing its output", before.displayID);
      close(before.displayID);
    } else if (const ScreenIdentity after = ScreenIdentity::read(*screen); !isSameMode(before, after)) {
      logInfo("display {} changed: {}x{}@{} -> {}x{}@{}; reopening its output", before.displayID,
              before.widthPixels, before.heightPixels, before.refreshMillihertz, after.widthPixels,
              after.heightPixels, after.refreshMillihertz);
      // The loop below finds no output for this display and opens one in the new mode, unless the
      // registration was held back.
      close(before.displayID);
    }
  }

  for (QScreen* screen : QGuiApplication::screens()) {
    if (!screenFilter(*screen)) continue;
    const ScreenIdentity identity = ScreenIdentity::read(*screen);
    if (const auto output = outputs_.find(identity.displayID); output != outputs_.end()) {
      output->second.identity = identity;
      output->second.window->showOn(*screen);
    } else if (!registry_.isHeldBack(identity.displayID)) {
      open(*screen, identity);
    }
  }
  refreshPlacements();
  reconciled.emit();
}

// The engine starts timing an output when it is registered, so the shaders are made ready first.
void OutputHost::open(QScreen& screen, const ScreenIdentity& identity) {
  // Only looked up here; `add` is what claims the slot, so a return before it has none to give
  // back.
  const auto slot = registry_.lowestFreeSlot();
  if (!slot) return logError("no free output slot for display {}; 64 is the limit", identity.displayID);

  // The driver keeps a reference to the window. It stays valid when `output` moves into the map,
  // because only the pointers move, and on destruction the driver, declared later, goes first.
  Output output{identity, *slot, std::make_unique<OutputWindow>(screen, placement(screen))};
  try {
    const OutputDriver::Services services{core_,           uploads_->gl, *uploads_->cache,
                                          session_->audio, mirror_,      session_->trace.get()};
    output.driver = std::make_unique<OutputDriver>(services, *output.window, identity, *slot);
  } catch (const std::exception& error) {
    return logError("could not start a render thread for display {}: {}", identity.displayID, error.what());
  }
  if (!registry_.add(identity, *slot)) return;

  output.driver->setClearColorOverride(clearColorOverride_);
  session_->audio.outputOpened(*slot, output.driver->levels());
  output.window->showOn(screen);
  output.driver->start();
  running_.lock()->push_back(output.driver.get());
  outputs_.emplace(identity.displayID, std::move(output));
  logInfo("output {:x} slot {} on display {} \"{}\": {}x{} @ {} mHz, scale {:f}, edid_hash {}",
          identity.outputID(), *slot, identity.displayID, identity.name, identity.widthPixels,
          identity.heightPixels, identity.refreshMillihertz, identity.scale, identity.hexHash());
}

// The display must be in `outputs_`, as the extracted entry is used without a check. The local
// `output` keeps the window and the driver alive until the last step is done.
void OutputHost::close(std::uint32_t displayID) {
  const Output output = std::move(outputs_.extract(displayID).mapped());
  // Off the list first, so that later calls of `sceneChanged` do not reach a driver that is
  // stopping.
  std::erase(*running_.lock(), output.driver.get());
  // Every acquired frame has been released when this returns, so the figures read next are final
  // and unregistering comes after the last release.
  output.driver->stop();
  finalStats_[displayID] = output.driver->stats();
  session_->audio.outputClosed(output.slot);
  registry_.remove(displayID);
}

void OutputHost::sceneChanged() {
  for (OutputDriver* driver : *running_.lock()) driver->sceneChanged();
}

void OutputHost::refreshPlacements() {
  for (const auto& [displayID, output] : outputs_) {
    if (const QScreen* screen = screenOfDisplay(displayID)) output.window->setPlacement(placement(*screen));
  }
}

void OutputHost::setClearColorOverride(std::optional<ClearColor> colour) {
  clearColorOverride_ = colour;
  for (const auto& [displayID, output] : outputs_) output.driver->setClearColorOverride(colour);
}

std::vector<ScreenIdentity> OutputHost::openOutputs() const {
  std::vector<ScreenIdentity> identities;
  for (const auto& [displayID, output] : outputs_) identities.push_back(output.identity);
  return identities;
}

// If several open screens share a hash, the lowest display id wins, by the order of the map.
std::optional<std::uint64_t> OutputHost::openOutput(std::string_view edidHash) const {
  for (const auto& [displayID, output] : outputs_) {
    if (output.identity.hashBytes() == edidHash) return output.identity.outputID();
  }
  return std::nullopt;
}

OutputWindow* OutputHost::window(std::uint32_t displayID) const {
  const auto output = outputs_.find(displayID);
  return output != outputs_.end() ? output->second.window.get() : nullptr;
}

std::optional<OutputStats> OutputHost::stats(std::uint32_t displayID) const {
  if (const auto output = outputs_.find(displayID); output != outputs_.end())
    return output->second.driver->stats();
  if (const auto closed = finalStats_.find(displayID); closed != finalStats_.end()) return closed->second;
  return std::nullopt;
}

bool OutputHost::audioIsOn(std::uint32_t displayID) const {
  const auto output = outputs_.find(displayID);
  // An open output implies a session, since `stop` closes them all before it drops the session;
  // hence no check.
  return output != outputs_.end() && session_->audio.audioIsOn(output->second.slot);
}

std::vector<VoiceReport> OutputHost::audioVoiceReports() const {
  return session_ ? session_->audio.voiceReports() : std::vector<VoiceReport>();
}

std::optional<std::string> OutputHost::audioOutputDeviceName() const {
  return session_ ? session_->audio.outputDeviceName() : std::nullopt;
}

std::vector<VideoSource::SeamReport> OutputHost::videoSeamReports() const {
  return uploads_->cache->videoSeamReports();
}

}  // namespace qlm
