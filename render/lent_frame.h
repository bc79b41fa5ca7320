// A frame borrowed from the engine, and views of its arrays. It stays on the thread that took it.
#pragma once

#include <expected>
#include <memory>
#include <span>

#include "core/include/quillmere.h"

namespace qlm {

// Hands the frame back to the core that lent it, so the core must outlive every LentFrame. A null
// pointer never gets here, as unique_ptr skips its deleter then.
struct ReturnFrame {
  QlmCore* core;
  void operator()(const QlmFrame* frame) const { qlm_frame_release(core, frame); }
};

using LentFrame = std::unique_ptr<const QlmFrame, ReturnFrame>;

[[nodiscard]] inline std::expected<LentFrame, QlmStatus> acquireFrame(QlmCore* core, std::uint64_t output,
                                                                      std::uint64_t targetPresentNs) {
  const QlmFrame* frame = nullptr;
  const QlmStatus status = qlm_frame_acquire(core, output, targetPresentNs, &frame);
  // An OK status with no frame is also a failure, and the error then holds QLM_OK. Callers should
  // test the result itself, not the status.
  if (status != QLM_OK || frame == nullptr) return std::unexpected(status);
  return LentFrame(frame, {core});
}

// A null array gives an empty span whatever the count says. The span is valid only while the frame
// is held.
[[nodiscard]] inline std::span<const QlmQuad> quadsOf(const QlmFrame& frame) {
  return {frame.quads, frame.quads != nullptr ? frame.quad_count : 0};
}

[[nodiscard]] inline std::span<const QlmResourceReq> requestsOf(const QlmFrame& frame) {
  return {frame.resources, frame.resources != nullptr ? frame.resource_count : 0};
}

[[nodiscard]] inline std::span<const QlmVideoCue> cuesOf(const QlmFrame& frame) {
  return {frame.videos, frame.videos != nullptr ? frame.video_count : 0};
}

}  // namespace qlm
