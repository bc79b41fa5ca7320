/*
 * Converts a video to a playable copy on a background thread, one thread per media item. The
 * worker obtains the converter program, runs it, verifies the copy and, if that calls for it, runs
 * a second pass that encodes. Progress and the outcome go into the item's database record, which
 * is written only while it still belongs to this attempt. Stopping works through the thread's stop
 * token, and a conversion that is stopped, fails or loses its record discards its copy.
 */
#include "core/qlm-ffi/dispatch/media/convert/conversions.h"

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-ffi/dispatch/media/copies.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/video/convert.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using convert::ConvertRoute;
using convert::Verdict;
using optimize::Optimize;

// An unknown total gives 0 instead of a division by zero, and overshoot is capped: 150 of 100
// gives 1.
float fraction(std::uint64_t done, std::uint64_t total) {
  return total == 0 ? 0 : static_cast<float>(std::min(static_cast<double>(done) / static_cast<double>(total), 1.0));
}

class Conversion {
 public:
  Conversion(LiveDispatcher& core, const MediaItem& video, Optimize started, std::stop_token stop)
      : core_(core),
        id_(video.id),
        started_(std::move(started)),
        source_(media::path_of(core.library(), video)),
        copy_(optimize::copy_path(core.library(), started_)),
        duration_ns_(video.duration_ns),
        stop_(std::move(stop)) {}

  void run() {
    try {
      make_copy();
      // The order matters: a stopped run must not be recorded as finished, and a copy whose record
      // was refused has no owner, so it is discarded too.
      if (stop_.stop_requested() || !record(started_.finished(media_on_air(core_, id_)))) media::discard_file(copy_);
    } catch (const std::exception& failure) {
      media::discard_file(copy_);
      // After a stop the exception is dropped, since a cancelled conversion is not a failed one.
      if (!stop_.stop_requested()) record(started_.reset(qlm_base::clean_utf8(failure.what())));
    }
  }

 private:
  void make_copy() {
    // The file is examined again here, as it may have changed since it was catalogued.
    const auto video = media::sniff(source_);
    if (!video) throw ConvertError("its header no longer names a video core can convert");
    const auto program = core_.media().helper->ensure(
        stop_, [this](std::uint64_t done, std::uint64_t total) { publish(true, fraction(done, total)); });
    const auto target = optimize::target(video->size, video->frame_rate);
    // A stopped pass returns nothing, which does not equal the verdict, so no second pass begins.
    if (pass(program, convert::route_for(video->codec), target) == Verdict::NeedsEncoding) {
      pass(program, ConvertRoute::Encode, target);
    }
  }

  // Nothing when it was stopped.
  std::optional<Verdict> pass(const std::filesystem::path& program, ConvertRoute route, const optimize::OptimizeTarget& target) {
    publish(false, 0);
    Helper::run(program, convert::args(route, source_, copy_, target), stop_, std::bind_front(&Conversion::hear, this));
    // The helper returns normally when stopped, so the copy may be partial and must not reach the
    // verification.
    if (stop_.stop_requested()) return std::nullopt;
    const auto verdict = convert::verify(copy_, route);
    if (!verdict) throw ConvertError(verdict.error());
    return *verdict;
  }

  // Called on the conversion's own thread from within the helper's run, so the duration needs no
  // lock. Progress arrives in microseconds: 2,500,000 becomes 2.5 s in nanoseconds, and of a 10 s
  // video that is 0.25. While the duration is unknown, progress stays at 0.
  void hear(Helper::Stream stream, std::string_view line) {
    if (stream == Helper::Stream::Log) {
      if (duration_ns_ == 0) duration_ns_ = convert::duration_ns(line).value_or(0);
    } else if (const auto done_us = convert::progress_us(line)) {
      publish(false, fraction(qlm_base::saturating_mul(*done_us, 1000), duration_ns_));
    }
  }

  void publish(bool downloading, float progress) {
    const std::pair state{downloading, progress_step(progress)};
    if (state == published_) return;
    Optimize running = started_;
    running.downloading = downloading;
    running.progress = progress;
    // Remembered only when written, so a step that failed to be stored is tried again at the next
    // report.
    if (record(running)) published_ = state;
  }

  // False when a cancel or a newer start has taken the record, or it could not be written.
  bool record(const Optimize& next) {
    bool written = false;
    media::passing_over_failure([&] {
      const auto db = core_.db();
      if (!optimize::read(*db, id_).is_running(optimize::Purpose::Convert, started_.attempt)) return;
      optimize::write(*db, id_, next);
      written = true;
    });
    // Announced outside the block above, when its database handle has been released.
    if (written) media::announce(*core_.store_events(), id_);
    return written;
  }

  LiveDispatcher& core_;
  const MediaId id_;
  // Must stay declared before the copy's path, which is worked out from it during construction.
  const Optimize started_;
  const std::filesystem::path source_;
  const std::filesystem::path copy_;
  // The catalogue seldom knows it for these containers; then the converter's log says.
  std::uint64_t duration_ns_;
  const std::stop_token stop_;
  std::pair<bool, int> published_{false, 0};
};

}  // namespace

void Conversions::start(LiveDispatcher& core, const MediaItem& video, const Optimize& started) {
  const auto running = running_.lock();
  // Erasing asks the old thread to stop and joins it, so its copy is discarded before the new
  // attempt begins. Assignment alone would start the new thread first and join the old one
  // afterwards. The worker refers to the core, which must outlive it, but holds its own copies of
  // the rest.
  running->erase(video.id);
  (*running)[video.id] = {started.attempt, qlm_base::start_thread("qlm-convert", [&core, video, started](std::stop_token stop) {
                            Conversion(core, video, started, std::move(stop)).run();
                          })};
}

void Conversions::cancel(MediaId id, std::uint32_t attempt) {
  const auto running = running_.lock();
  // The attempt must match: a late cancel for attempt 3 leaves attempt 4 running. Erasing joins
  // the thread while the map stays locked.
  if (const auto found = running->find(id); found != running->end() && found->second.attempt == attempt) running->erase(found);
}

}  // namespace qlm_ffi
