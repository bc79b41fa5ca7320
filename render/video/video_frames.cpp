/*
 * Picks one picture per cued video and keeps it with the source's drift and seek count, so that a
 * frame is drawn and measured from the same choice. The two public ways of choosing share one loop
 * and differ only in whether they wait. Comparing with the choices of the frame before tells
 * whether anything changed and how many seeks were made.
 */
#include "render/video/video_frames.h"

#include <algorithm>

#include "core/qlm-base/saturating.h"
#include "render/lent_frame.h"
#include "render/video/video_source.h"

namespace qlm {

// A video that is cued twice follows its first cue.
template <class Choose>
VideoFrames VideoFrames::choose(const QlmFrame& frame, const ResidencySnapshot& resources,
                                Choose pictureFor) {
  VideoFrames frames;
  for (const QlmVideoCue& cue : cuesOf(frame)) {
    VideoSource* source = resources.videoSource(cue.resource);
    // Videos without a source, repeats and those beyond the fixed array are passed over.
    if (source == nullptr || frames.find(cue.resource) != nullptr || frames.count_ == frames.choices_.size())
      continue;
    DecodedFrame picture = pictureFor(*source, cue);
    // Read after the picture is chosen, since choosing is what moves the source to this cue.
    const VideoSource::Telemetry telemetry = source->telemetry();
    frames.choices_[frames.count_++] = {cue.resource, std::move(picture), telemetry.driftNs,
                                        telemetry.seeksTotal};
  }
  return frames;
}

VideoFrames VideoFrames::due(const QlmFrame& frame, const ResidencySnapshot& resources, std::uint64_t now) {
  return choose(frame, resources, [&](VideoSource& source, const QlmVideoCue& cue) {
    // Asking for the frame comes first because it also decides whether the old picture is still
    // held.
    DecodedFrame picture = source.frame(cue, now);
    // Behind a hold it is the old background that bridges the wait.
    return picture || cue.resource == frame.hold_resource ? picture : source.heldFrame();
  });
}

VideoFrames VideoFrames::awaited(const QlmFrame& frame, const ResidencySnapshot& resources, std::uint64_t now,
                                 std::uint64_t deadlineNs) {
  return choose(frame, resources, [&](VideoSource& source, const QlmVideoCue& cue) {
    return source.awaitFrame(cue, now, deadlineNs);
  });
}

const VideoFrames::Choice* VideoFrames::find(std::uint64_t resource) const {
  const auto found = std::ranges::find(choices(), resource, &Choice::resource);
  return found == choices().end() ? nullptr : &*found;
}

DecodedFrame VideoFrames::pictureOf(std::uint64_t resource) const {
  const Choice* choice = find(resource);
  return choice != nullptr ? choice->picture : nullptr;
}

bool VideoFrames::showsSameAs(const VideoFrames& other) const {
  // Pictures are compared by pointer and in cue order, so equal pixels in another buffer count as
  // a change.
  return std::ranges::equal(choices(), other.choices(), {}, &Choice::picture, &Choice::picture);
}

VideoTelemetry VideoFrames::telemetrySince(const VideoFrames& previous) const {
  VideoTelemetry telemetry;
  for (const Choice& choice : choices()) {
    // A video new to this frame adds no seeks, as there is no earlier total to subtract.
    if (const Choice* before = previous.find(choice.resource)) {
      telemetry.seeks += qlm_base::saturating_sub(choice.seeksTotal, before->seeksTotal);
    }
    if (!choice.picture) continue;
    telemetry.decodedOnCPU = true;  // The reader uses no hardware decoder.
    // The size decides and the sign is kept: -60 ms wins over 20 ms.
    if (choice.driftNs && (!telemetry.driftNs || std::abs(*choice.driftNs) > std::abs(*telemetry.driftNs))) {
      telemetry.driftNs = choice.driftNs;
    }
  }
  return telemetry;
}

}  // namespace qlm
