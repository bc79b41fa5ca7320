/*
 * Fills and hands out the buffers of one frame. The capacity reserved at construction is the limit
 * that append() checks, so the vectors never grow and their storage stays in place. The first
 * buffer to overflow closes the slot to further records until reset().
 */
#include "core/qlm-frame/eval/frame_slot.h"

#include <algorithm>

namespace qlm_frame {

FrameSlot::FrameSlot(std::size_t quads, std::size_t requests, std::size_t cues) {
  quads_.reserve(quads);
  requests_.reserve(requests);
  cues_.reserve(cues);
}

void FrameSlot::reset() {
  // Clearing a vector keeps its capacity, and with it the limit.
  quads_.clear();
  requests_.clear();
  cues_.clear();
  overflow_ = Overflow::None;
  audio = false;
  audio_bars = false;
  hold = {};
}

void FrameSlot::request(std::uint64_t resource, QlmResourceKind kind, std::uint32_t side) {
  // The first request for a resource settles its kind and size. A repeat returns here, so it
  // cannot overflow a full list.
  if (std::ranges::find(requests_, resource, &QlmResourceReq::resource) != requests_.end()) return;
  append(requests_, {.resource = resource, .kind = kind, .width = side, .height = side}, Overflow::Requests);
}

QlmFrame FrameSlot::frame(std::uint64_t output, std::uint64_t seq, std::uint64_t target_present_ns) const {
  return {.output = output,
          .seq = seq,
          .target_present_ns = target_present_ns,
          .quad_count = quad_count(),
          .quads = quads_.data(),
          .resource_count = static_cast<std::uint32_t>(requests_.size()),
          .resources = requests_.data(),
          .video_count = static_cast<std::uint32_t>(cues_.size()),
          .videos = cues_.data(),
          .clear_color = {clear_color[0], clear_color[1], clear_color[2], clear_color[3]},
          .audio = audio,
          .hold_first = hold.first,
          .hold_count = hold.count,
          .hold_resource = hold.resource};
}

}  // namespace qlm_frame
