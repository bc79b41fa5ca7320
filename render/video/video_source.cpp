#include "render/video/video_source.h"

#include <future>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/threads/thread.h"
#include "platform/log.h"
#include "platform/video/video_reader.h"
#include "platform/work_queue.h"
#include "render/video/playhead.h"

namespace qlm {
namespace {

constexpr std::uint64_t heldFrameLifetimeNs = 250'000'000;
// How long before the end of a loop the reader for its start is made ready.
constexpr std::uint64_t seamLeadNs = 500'000'000;

void logUnplayable(const std::filesystem::path& path, const MediaError& error) {
  switch (error.kind()) {
    case MediaError::Kind::missing: return logError("video file does not exist: {}", path.string());
    case MediaError::Kind::noTrack: return logError("no video track in {}", path.string());
    default: return logError("video {} cannot be played: {}", path.string(), error.what());
  }
}

struct SeamOpening {
  std::unique_ptr<VideoReader> reader;  // The reader of the lap before, reused when there is one.
  std::promise<std::unique_ptr<VideoReader>> ready;
};

}  // namespace

// The decoding thread's half of a source. It keeps two readers for a loop: while one plays out, the
// other is brought to the in point on the side, so that the seam costs nothing.
class VideoSource::Decoder {
 public:
  explicit Decoder(VideoSource& source)
      : source_(source), reader_(std::make_unique<VideoReader>(source.path_)) {
    const auto state = source_.state_.lock();
    state->mediaDurationNs = reader_->info().durationNs;
    if (state->cue) state->follow();
  }

  void step(const std::stop_token& stop) {
    auto state = source_.state_.lock();
    const auto hasWork = [&] { return state->cue && (state->queue.needsSeek() || state->queue.hasRoom()); };
    if (!source_.changed_.wait(state.unique_lock(), stop, hasWork)) return;
    const bool needsSeek = state->queue.needsSeek();
    const QlmVideoCue cue = state->queue.cue();
    const FrameQueue::Place target = state->queue.target();
    state.unique_lock().unlock();

    needsSeek ? seek(target) : decodeNext(cue);
    source_.changed_.notify_all();
  }

 private:
  void seek(FrameQueue::Place target) {
    reader_->seek(target.ns);
    DecodedFrame picture = reader_->next();
    lap_ = target.lap;
    // The picture stands for the whole stretch up to the target, even if the track starts later.
    if (picture) target.ns = std::min(target.ns, picture->ptsNs);
    const auto state = source_.state_.lock();
    if (std::exchange(isPositioned_, true)) ++state->telemetry.seeksTotal;
    state->queue.restart(std::move(picture), target);
  }

  void decodeNext(const QlmVideoCue& cue) {
    const bool loops = Playhead::loopSpan(cue) > 0;
    DecodedFrame picture = reader_->next();
    if (loops && (!picture || picture->ptsNs >= cue.out_point_ns)) return crossSeam(cue);
    if (!picture) return source_.state_.lock()->queue.markEnd();

    if (loops && cue.out_point_ns - picture->ptsNs < seamLeadNs) prepareSeam(cue);
    const FrameQueue::Place place{lap_, picture->ptsNs};
    source_.state_.lock()->queue.push(std::move(picture), place);
  }

  // The seam's reader is brought to the in point on a thread that serves every lap of this
  // source, rather than one made for each.
  void prepareSeam(const QlmVideoCue& cue) {
    if (seamReader_.valid()) return;
    auto opening = std::make_shared<SeamOpening>();
    opening->reader = std::move(spareReader_);
    seamReader_ = opening->ready.get_future();
    seamOpener_.post([opening, path = source_.path_, inNs = cue.in_point_ns] {
      try {
        if (!opening->reader) opening->reader = std::make_unique<VideoReader>(path);
        opening->reader->seek(inNs);
        opening->ready.set_value(std::move(opening->reader));
      } catch (...) {
        opening->ready.set_exception(std::current_exception());
      }
    });
    ++source_.state_.lock()->seamPreopens;
  }

  void crossSeam(const QlmVideoCue& cue) {
    try {
      if (seamReader_.valid()) spareReader_ = std::exchange(reader_, seamReader_.get());
    } catch (const MediaError& error) {
      logError("seam reader: {}", error.what());
    }
    // Costs nothing on a reader that is there already.
    reader_->seek(cue.in_point_ns);
    DecodedFrame picture = reader_->next();

    const auto state = source_.state_.lock();
    if (!picture) return state->queue.markEnd();
    ++state->loopsCompleted;
    state->queue.push(std::move(picture), {++lap_, cue.in_point_ns});
  }

  VideoSource& source_;
  std::unique_ptr<VideoReader> reader_;
  std::unique_ptr<VideoReader> spareReader_;
  std::future<std::unique_ptr<VideoReader>> seamReader_;
  std::int64_t lap_ = 0;
  bool isPositioned_ = false;
  // Last, so that it ends before the readers that its task may hold go.
  WorkQueue seamOpener_{"mg.video.seam"};
};

void VideoSource::State::follow() {
  queue.follow(Playhead::loopingToMediaEnd(*cue, mediaDurationNs), askedNs);
}

DecodedFrame VideoSource::State::show(DecodedFrame picture) {
  if (!picture) return nullptr;
  telemetry.driftNs = Playhead::circularDrift(picture->ptsNs, queue.target().ns, queue.cue());
  return shown = std::move(picture);
}

VideoSource::VideoSource(std::filesystem::path path)
    : path_(std::move(path)),
      thread_(
          qlm_base::start_thread("mg.video.decode", [this](const std::stop_token& stop) { decode(stop); })) {}

void VideoSource::decode(const std::stop_token& stop) {
  try {
    for (Decoder decoder(*this); !stop.stop_requested();) decoder.step(stop);
  } catch (const MediaError& error) {
    logUnplayable(path_, error);
  } catch (const std::exception& error) {
    logError("video {} stopped decoding: {}", path_.string(), error.what());
  }
  state_.lock()->hasGivenUp = true;
  changed_.notify_all();
}

DecodedFrame VideoSource::frame(const QlmVideoCue& cue, std::uint64_t now) {
  const auto state = state_.lock();
  if (qlm_base::saturating_sub(now, state->askedNs) > heldFrameLifetimeNs) state->shown = nullptr;
  // An output that runs a little behind another must not pull the playhead back.
  state->askedNs = std::max(state->askedNs, now);
  state->cue = cue;
  state->follow();
  changed_.notify_all();
  return state->show(state->queue.due());
}

DecodedFrame VideoSource::heldFrame() {
  const auto state = state_.lock();
  return state->show(state->shown);
}

DecodedFrame VideoSource::awaitFrame(const QlmVideoCue& cue, std::uint64_t now, std::uint64_t deadlineNs) {
  frame(cue, now);
  auto state = state_.lock();
  changed_.wait_until(state.unique_lock(), qlm_base::steady_time_of(deadlineNs),
                      [&] { return state->hasGivenUp || state->queue.isCaughtUp(); });
  return state->show(state->queue.due());
}

VideoSource::SeamReport VideoSource::seamReport() const {
  const auto state = state_.lock();
  return {path_.filename().string(), state->seamPreopens, state->loopsCompleted, state->telemetry.seeksTotal};
}

}  // namespace qlm
