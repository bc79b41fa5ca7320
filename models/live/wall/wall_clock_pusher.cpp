/*
 * Sends the time of day to core once on start() and again at every tick. The outcome of each push
 * is kept in isFailing_ and decides which handler the next one carries.
 */
#include "models/live/wall/wall_clock_pusher.h"

#include "platform/log.h"

namespace qlm {

WallClockPusher::WallClockPusher(CoreClient& core, Scheduler& scheduler)
    : onFailureOnset([](const CommandRefusal& refusal) {
        logWarning("the stage clock stopped reaching core: {}", refusal.message);
      }),
      core_(core),
      clock_(scheduler),
      tick_(scheduler) {}

void WallClockPusher::start() {
  push(clock_.wallNow());
  tick_.repeat(interval, [this] { push(clock_.wallNow()); });
}

void WallClockPusher::push(const QDateTime& now) {
  const QTime time = now.time();
  pb::SetWallClockRequest request;
  request.set_hour(time.hour());
  request.set_minute(time.minute());
  request.set_second(time.second());
  // The old value picks the handler before the new one is stored: a failure after a failure gets
  // an empty handler, and one success makes the next failure heard again.
  isFailing_ = !core_.ask(request, isFailing_ ? RefusalHandler() : onFailureOnset);
}

}  // namespace qlm
