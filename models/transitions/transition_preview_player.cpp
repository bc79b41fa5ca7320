/*
 * Fetches preview pictures one at a time: ask hands a drawing to the work queue, and deliver
 * publishes the result and, while a playing lasts, sets a timer for the next ask. Show asks for
 * the instant 0 and starts no playing. Stop ends the playing, the timer and the current run
 * together, so a drawing still under way is dropped when it comes back.
 */
#include "models/transitions/transition_preview_player.h"

#include <algorithm>

#include "models/client/engine_picture.h"

namespace qlm {

int TransitionPreviewLayout::height(int width, int detailHeight) {
  // For a width of 640 the 16:9 height is 360; a detail height of 600 cuts that to 220, and one of
  // 400 leaves 20, which gives way to the minimum of 130.
  return std::max(minHeight, std::min(width * 9 / 16, detailHeight - reservedHeight));
}

bool TransitionPreviewPlayer::plays(const MotionSettings& motion) {
  return motion.mode == MotionMode::latest && motion.trigger == MotionTrigger::pointer;
}

void TransitionPreviewPlayer::show(const TransitionPreviewSubject& subject) {
  if (playing_ && playing_->subject == subject) return;
  stop();
  ask(subject, 0);
}

void TransitionPreviewPlayer::play(const TransitionPreviewSubject& subject, const MotionSettings& motion) {
  if (!plays(motion)) return show(subject);
  stop();
  playing_ = {subject, clock_.nowNs()};
  ask(subject, 0);
}

void TransitionPreviewPlayer::stop() {
  playing_.reset();
  nextFrame_.cancel();
  run_.invalidate();
}

void TransitionPreviewPlayer::shutDown() {
  stop();
  queue_.waitUntilIdle();
}

void TransitionPreviewPlayer::ask(const TransitionPreviewSubject& subject, std::uint64_t elapsedNs) {
  pb::RenderTransitionPreviewRequest request;
  request.set_moment(previewMoment(subject.row));
  *request.mutable_transition() = subject.pick.transition();
  request.set_elapsed_ns(elapsedNs);
  request.set_width(frameSize.width());
  request.set_height(frameSize.height());
  // The request is copied because this runs on the queue's thread, where ask may already have
  // returned.
  const auto draw = [&core = core_, request]() -> Result<Frame> {
    const auto answer = core.ask(request);
    if (!answer) return std::unexpected(answer.error());
    return Frame{decodePng(answer->png()), answer->finished(), answer->complete()};
  };
  queue_.run(this, run_.current(), draw, [this](const Result<Frame>& frame) { deliver(frame); });
}

void TransitionPreviewPlayer::deliver(const Result<Frame>& frame) {
  if (!frame || frame->isLast) playing_.reset();
  // Asking by the clock makes a slow engine skip frames instead of slowing the transition down.
  if (playing_) {
    // The callback reads playing_ without a test. That holds because stop cancels the timer when
    // it clears playing_, and deliver clears it before a timer is set.
    nextFrame_.start(frameGap, [this] { ask(playing_->subject, clock_.nowNs() - playing_->startedNs); });
  }
  if (!frame) return;
  notice = frame->isComplete ? std::nullopt : std::optional<QString>("Cover file missing");
  picture = frame->picture;
}

}  // namespace qlm
