// The buffers of one frame. They are allocated once, so filling them never allocates. Used by one
// thread at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/include/quillmere.h"

namespace qlm_frame {

enum class Overflow : std::uint8_t { None, Quads, Requests, Cues };

// The quads of the old background, drawn until the new one, `resource`, has a picture.
struct BackgroundHold {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint64_t resource = 0;
};

class FrameSlot {
 public:
  explicit FrameSlot(std::size_t quads = QLM_MAX_FRAME_QUADS, std::size_t requests = QLM_MAX_FRAME_RESOURCES,
                     std::size_t cues = QLM_MAX_FRAME_VIDEOS);
  FrameSlot(const FrameSlot&) = delete;
  FrameSlot& operator=(const FrameSlot&) = delete;

  // Empties everything but the clear colour.
  void reset();

  // Once a buffer is full, nothing more is taken until the next reset.
  void add(const QlmQuad& quad) { append(quads_, quad, Overflow::Quads); }
  void add(const QlmVideoCue& cue) { append(cues_, cue, Overflow::Cues); }
  // Each resource is listed once. `side` is its width and height, when known.
  void request(std::uint64_t resource, QlmResourceKind kind, std::uint32_t side = 0);

  [[nodiscard]] std::span<QlmQuad> quads() { return quads_; }
  [[nodiscard]] std::uint32_t quad_count() const { return static_cast<std::uint32_t>(quads_.size()); }
  [[nodiscard]] Overflow overflow() const { return overflow_; }

  // The record that the renderer reads. It points into this slot.
  [[nodiscard]] QlmFrame frame(std::uint64_t output, std::uint64_t seq,
                               std::uint64_t target_present_ns) const;

  std::array<float, 4> clear_color{0, 0, 0, 1};
  bool audio = false;
  bool audio_bars = false;
  BackgroundHold hold;

 private:
  template <typename Record>
  void append(std::vector<Record>& buffer, const Record& record, Overflow when_full) {
    if (overflow_ != Overflow::None) return;
    if (buffer.size() == buffer.capacity()) {
      overflow_ = when_full;
    } else {
      buffer.push_back(record);
    }
  }

  std::vector<QlmQuad> quads_;
  std::vector<QlmResourceReq> requests_;
  std::vector<QlmVideoCue> cues_;
  Overflow overflow_ = Overflow::None;
};

}  // namespace qlm_frame
