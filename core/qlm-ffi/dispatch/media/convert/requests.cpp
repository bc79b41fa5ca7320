// A video in a container that this computer refuses is made into an MP4 by the engine itself. The
// shell only shows what the item's record says.

#include <fmt/format.h>

#include <system_error>

#include "core/qlm-ffi/dispatch/media/copies.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using optimize::Optimize;
using optimize::Purpose;

// Only builds the refusal; the caller throws it. `what` completes the sentence, as in "media … is
// not converting".
CommandError is_not(MediaId id, std::string_view what) {
  return CommandError::invalid_arg(fmt::format("media {} is not {}", id, what));
}

// One hold of the index lock, `db`, spans the checks and the write in start_copy, so two requests
// for the same video cannot both pass. It ends on return, before the caller starts the thread or
// announces anything.
Optimize record_start(LiveDispatcher& core, const MediaItem& video) {
  if (video.kind != MediaKind::Video) throw is_not(video.id, "a video, so there is nothing to convert");
  const auto db = core.db();
  const auto judged = playability::read(*db, video.id);
  if (!judged || judged->state != playability::State::CantPlay) throw is_not(video.id, "Can't play on this computer");
  if (!judged->container_codec) throw is_not(video.id, "a video core can convert");
  if (!core.media().helper->available()) {
    throw CommandError::busy("this build has no converter for this computer").with_code("convert.unavailable");
  }
  // Optimizing and Optimized refuse here whatever purpose they were recorded for, because a video
  // has one record for both kinds of copy. None and Kept pass.
  const optimize::State state = optimize::read(*db, video.id).state;
  if (state == optimize::State::Optimizing) throw media_busy(video.id, "is already converting");
  if (state == optimize::State::Optimized) throw media_busy(video.id, "is already converted; Use original first");
  return start_copy(core.library(), *db, video, Purpose::Convert, optimize::target(judged->facts.size, judged->facts.frame_rate));
}

// Changes the record only and touches no file. A running optimize is refused, since the purpose
// must be Convert.
Optimize record_cancel(Db& db, MediaId id) {
  const Optimize running = optimize::read(db, media::get(db, id).id);
  if (!running.is_running(Purpose::Convert)) throw is_not(id, "converting");
  optimize::write(db, id, running.reset());
  return running.reset();
}

pb::ConvertMediaResponse convert_media(LiveDispatcher& core, const pb::ConvertMediaRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const MediaItem video = media::get(*core.db(), id);
  const Optimize started = record_start(core, video);
  try {
    // The record is already written as running at this point, so the conversion starts with an
    // attempt that the index knows.
    core.media().conversions.start(core, video, started);
  } catch (const std::system_error& fault) {
    // Without this the record would stay Optimizing with no thread behind it, and each later
    // request would be refused as already converting.
    record_cancel(*core.db(), id);
    throw StoreError::io("start the convert thread", fault.what());
  }
  return announced<pb::ConvertMediaResponse>(core, id, started);
}

pb::CancelConvertResponse cancel_convert(LiveDispatcher& core, const pb::CancelConvertRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  // The lock lives only for this statement, so it is free again before the conversion is told and
  // the change announced.
  const Optimize cancelled = record_cancel(*core.db(), id);
  core.media().conversions.cancel(id, cancelled.attempt);
  return announced<pb::CancelConvertResponse>(core, id, cancelled);
}

}  // namespace

void add_convert_routes(Router& router) {
  router.add(convert_media);
  router.add(cancel_convert);
}

}  // namespace qlm_ffi
