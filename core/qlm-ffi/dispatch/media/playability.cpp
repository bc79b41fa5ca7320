// The shell opens each video as playback will, and reports what its decoder said. The engine judges.

#include <fmt/format.h>

#include <cmath>

#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/media/media_wire.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using Outcome = playability::Report::Outcome;
using Request = pb::ReportPlayabilityRequest;

// A refusal must come with words, because they are handed on to the judgement. Blank text is
// refused like an unknown outcome, before anything is read or stored.
Outcome outcome_of(const Request& request) {
  switch (request.outcome()) {
    case Request::OUTCOME_CHECKING: return Outcome::Checking;
    case Request::OUTCOME_OPENED: return Outcome::Opened;
    case Request::OUTCOME_REFUSED:
      if (!qlm_base::is_blank(request.refusal())) return Outcome::Refused;
      throw CommandError::invalid_arg("a refused video needs the decoder's reason in words");
    default:
      throw CommandError::invalid_arg(
          fmt::format("report_playability outcome {} is not checking, opened or refused", int{request.outcome()}));
  }
}

// The reported size counts only if both sides are set: 1920 by 0 falls back to the dimensions in
// the catalogue. A frame rate that is negative, infinite or not a number becomes 0.
playability::VideoFacts facts_of(const Request& request, const MediaItem& video) {
  const bool sized = request.width() != 0 && request.height() != 0;
  return {.codec = std::string(qlm_base::trim(request.codec())),
          .size = sized ? Dimensions{request.width(), request.height()} : video.dimensions,
          .frame_rate = std::isfinite(request.frame_rate()) ? std::max(0.0F, request.frame_rate()) : 0,
          .bit_depth = request.bit_depth()};
}

// Each outcome costs only the file access it needs. An opened video has its keyframe gap measured,
// and a refused one is sniffed for the codec in its container. That codec decides whether a
// conversion can be offered, so without one record_start turns the video down. A video still being
// checked needs neither.
playability::Playability judge_file(const std::filesystem::path& file, std::string_view mime, const playability::Report& report) {
  auto judged = playability::judge(report, report.outcome == Outcome::Opened ? playability::keyframe_gap_ns(file, mime) : std::nullopt);
  if (const auto video = report.outcome == Outcome::Refused ? media::sniff(file) : std::nullopt) judged.container_codec = video->codec;
  return judged;
}

pb::ReportPlayabilityResponse report_playability(LiveDispatcher& core, const Request& request) {
  const auto id = named_id<MediaId>(request.media());
  const Outcome outcome = outcome_of(request);
  const MediaItem video = media::get(*core.db(), id);
  if (video.kind != MediaKind::Video) {
    throw CommandError::invalid_arg(fmt::format("media {} is not a video, and only a video has a playability", id));
  }
  // Reads the video file, so it runs between two short holds of the index lock and not under one.
  const auto judged = judge_file(media::path_of(core.library(), video), video.ref.mime,
                                 {outcome, request.refusal(), facts_of(request, video)});
  playability::record(*core.db(), id, judged);
  // Read after the verdict is stored, because the answer combines both: an existing copy may
  // already clear what was just reported.
  const optimize::Optimize record = optimize::read(*core.db(), id);

  media::announce(*core.store_events(), id);
  // Built from the verdict in hand, without reading it back from the index.
  auto answer = touching<pb::ReportPlayabilityResponse>(id);
  *answer.mutable_playability() = wire_playability(judged, record, core.media().helper->available());
  return answer;
}

pb::ListPlayabilityPendingResponse list_playability_pending(LiveDispatcher& core, const pb::ListPlayabilityPendingRequest&) {
  pb::ListPlayabilityPendingResponse answer;
  // One hold covers the list and the row lookups, so an item cannot leave the catalogue between
  // being listed and having its path read.
  const auto db = core.db();
  for (const auto& [id, state] : playability::pending(*db)) {
    auto& row = *answer.add_media();
    row.set_media(id.value);
    row.set_path(qlm_base::display(media::path_of(core.library(), media::get(*db, id))));
    row.set_state(wire_state(state));
  }
  return answer;
}

}  // namespace

void add_playability_routes(Router& router) {
  router.add(report_playability);
  router.add(list_playability_pending);
}

}  // namespace qlm_ffi
