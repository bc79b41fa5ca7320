/*
 * Turns catalogue rows, playability verdicts and optimize records into the messages that the shell
 * receives. For a video, wire_media reads the record once and gives it to both the playability and
 * the optimize part, so the two agree within one message. Playability needs the record because a
 * copy or a decision to keep the file can clear a bad verdict. Nothing here writes to the index.
 */
#include "core/qlm-ffi/dispatch/media/media_wire.h"

#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;
using optimize::Optimize;
using optimize::Purpose;

// There is no default, so that a compiler can point out a state without a case. A value outside
// the enum would be undefined behaviour at the end.
pb::MediaOptimize::State wire_optimize_state(optimize::State state) {
  switch (state) {
    case optimize::State::None: return pb::MediaOptimize::STATE_NONE;
    case optimize::State::Optimizing: return pb::MediaOptimize::STATE_OPTIMIZING;
    case optimize::State::Optimized: return pb::MediaOptimize::STATE_OPTIMIZED;
    case optimize::State::Kept: return pb::MediaOptimize::STATE_KEPT;
  }
  std::unreachable();
}

}  // namespace

pb::MediaItem wire_media(const Library& library, Db& db, const media::ListedMedia& row, bool can_convert) {
  pb::MediaItem wire = qlm_proto::to_wire(row.item);
  wire.set_added_at(row.added_at);
  // Other kinds leave both parts unset, which differs from a video that was never checked: that
  // one carries the unchecked state.
  if (row.item.kind == qlm_domain::MediaKind::Video) {
    const Optimize record = optimize::read(db, row.item.id);
    *wire.mutable_playability() = wire_playability(playability::read(db, row.item.id), record, can_convert);
    *wire.mutable_optimize() = wire_optimize(library, record);
  }
  return wire;
}

pb::MediaPlayability::State wire_state(std::optional<playability::State> state) {
  if (!state) return pb::MediaPlayability::STATE_UNCHECKED;
  switch (*state) {
    case playability::State::Checking: return pb::MediaPlayability::STATE_CHECKING;
    case playability::State::Ready: return pb::MediaPlayability::STATE_READY;
    case playability::State::CantPlay: return pb::MediaPlayability::STATE_CANT_PLAY;
    case playability::State::MayStutter: return pb::MediaPlayability::STATE_MAY_STUTTER;
  }
  std::unreachable();
}

pb::MediaPlayability wire_playability(const std::optional<playability::Playability>& judged, const Optimize& record,
                                      bool can_convert) {
  pb::MediaPlayability wire;
  wire.set_state(wire_state(judged ? std::optional(judged->state) : std::nullopt));
  // Without a verdict there are no facts to send, so the remaining fields keep their defaults.
  if (!judged) return wire;
  wire.set_reason(judged->reason);
  wire.set_codec(judged->facts.codec);
  wire.set_width(judged->facts.size.width);
  wire.set_height(judged->facts.size.height);
  wire.set_frame_rate(judged->facts.frame_rate);
  wire.set_bit_depth(judged->facts.bit_depth);
  wire.set_keyframe_gap_ms(judged->keyframe_gap_ms);

  // The purpose has to match, because a verdict can change after a copy was made. A copy made
  // against stutter does not clear a video that now cannot play at all.
  const auto plays_copy = [&](Purpose purpose) { return record.uses_copy() && record.purpose == purpose; };
  if (judged->state == playability::State::MayStutter) {
    // Keeping the file as it is also settles a stutter. It does not settle the case below, where
    // the original cannot be shown.
    wire.set_stutter_cleared(record.state == optimize::State::Kept || plays_copy(Purpose::Optimize));
  } else if (judged->state == playability::State::CantPlay) {
    wire.set_cant_play_cleared(plays_copy(Purpose::Convert));
    // Needs a converter, a codec found in the container and a record in state None. Once a
    // conversion starts, the state is Optimizing and this turns false, though the verdict is still
    // CantPlay.
    wire.set_convertible(can_convert && judged->container_codec && record.state == optimize::State::None);
  }
  return wire;
}

pb::MediaOptimize wire_optimize(const Library& library, const Optimize& record) {
  pb::MediaOptimize wire;
  wire.set_state(wire_optimize_state(record.state));
  wire.set_progress(record.progress);
  // Sent in every state, so a path here is no sign that a copy is in use. The next field tells
  // that.
  wire.set_copy_path(qlm_base::display(optimize::copy_path(library, record)));
  wire.set_using_copy(record.uses_copy());
  wire.set_attempt(record.attempt);
  wire.set_purpose(record.purpose == Purpose::Convert ? pb::MediaOptimize::PURPOSE_CONVERT : pb::MediaOptimize::PURPOSE_OPTIMIZE);
  // The flag counts only while the work runs. One left set in a record that has ended is not
  // shown.
  wire.set_downloading_helper(record.state == optimize::State::Optimizing && record.downloading);
  wire.set_failure(record.failure);
  return wire;
}

pb::OptimizeTarget wire_target(const optimize::OptimizeTarget& target) {
  pb::OptimizeTarget wire;
  wire.set_width(target.size.width);
  wire.set_height(target.size.height);
  wire.set_frame_rate(target.frame_rate);
  wire.set_keyframe_interval_ms(target.keyframe_interval_ms);
  wire.set_keyframe_interval_frames(target.keyframe_interval_frames);
  wire.set_video_bitrate(target.video_bitrate);
  wire.set_audio_bitrate(target.audio_bitrate);
  return wire;
}

}  // namespace qlm_ffi
