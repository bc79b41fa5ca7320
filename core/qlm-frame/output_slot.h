// One surface that the renderer draws on: its two frame buffers and its health. It locks itself;
// its render thread, the live thread's health drain and the main thread all call it.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "core/qlm-frame/eval/frame_slot.h"
#include "core/qlm-frame/health.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_frame {

class OutputSlot {
 public:
  OutputSlot(const QlmOutputInfo& info, std::optional<qlm_domain::ScreenIdentity> screen,
             std::optional<std::uint64_t> registered_ns);

  // QLM_ERR_BUSY while both frames are lent.
  QlmStatus acquire(const qlm_live::SceneSnapshot& scene, std::uint64_t target_present_ns,
                    const QlmFrame*& frame);
  // False, without waiting for the lock, for a frame that is not one of these two.
  bool release(const QlmFrame* frame);
  // Fails while a frame is lent. Afterwards nothing is lent again, not even to a render thread that
  // had already looked this slot up and would be left holding a freed frame.
  bool close();

  void presented(const Present& present);
  // Ends the health interval. Nothing is reported for a surface that shows no configured output.
  std::optional<qlm_live::RenderHealth> take_health(const qlm_live::SceneSnapshot& scene, std::uint64_t now);

 private:
  struct Buffer {
    FrameSlot contents;
    QlmFrame frame{};
    bool lent = false;
  };

  // The configured output that stands on this surface's screen, or null.
  [[nodiscard]] const qlm_live::PublishedOutput* resolve(const qlm_live::SceneSnapshot& scene) const;

  const std::uint64_t output_;
  const std::optional<qlm_domain::ScreenIdentity> screen_;

  std::mutex mutex_;
  std::array<Buffer, 2> buffers_;
  std::size_t last_ = 0;
  std::uint64_t seq_ = 0;
  bool closed_ = false;
  OutputHealth health_;
};

}  // namespace qlm_frame
