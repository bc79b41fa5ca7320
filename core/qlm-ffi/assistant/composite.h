// The finishing of a screenshot of the application's windows. The shell's capture leaves the preview
// panes empty, since they are drawn on the GPU; the composite fills each with the engine's own frame
// of the output it mirrors, outlines the interactive elements of an annotated snapshot with their
// "[n]" labels, and notes what it could not draw. With nothing to draw the shell's PNG comes back as
// it was. Runs on the calling thread and holds no lock; pure but for the frames it asks for.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qlm-base/image/image.h"
#include "core/qlm-net/ui/snapshot.h"

namespace qlm_ffi::assistant {

// A frame of an output at a size in pixels as PNG bytes, or why there is none, in words.
using FrameSource = std::function<std::expected<std::string, std::string>(
    std::uint64_t output, std::uint32_t width, std::uint32_t height)>;

// A frame asked for a pane is at most this many pixels on a side.
inline constexpr std::uint32_t max_pane_frame = 2560;

struct Composed {
  std::string png;
  std::vector<std::string> notes;
};

struct Composite {
  // The top-left of the pictured rectangle in window points, and pixels per point.
  double origin_x = 0;
  double origin_y = 0;
  std::uint32_t scale = 1;
  // Whether the assistant may see the outputs (it holds Run the playlist).
  bool outputs_allowed = false;

  struct Labels {
    const std::vector<qlm_net::ui_snapshot::HandleSpot>& handles;
    std::uint64_t window_token = 0;
  };

  [[nodiscard]] std::expected<Composed, std::string> draw(
      const std::string& png, const FrameSource& frames,
      const std::vector<qlm_net::ui_snapshot::PreviewPane>& panes, std::optional<Labels> labels) const;
};

// A pane as the notes name it: `@e4 preview "Program"` when a handle printed it, else `preview "Program"`.
[[nodiscard]] std::string named(const qlm_net::ui_snapshot::PreviewPane& pane,
                                const std::vector<qlm_net::ui_snapshot::HandleSpot>& handles);

// A PNG as straight RGBA, or why it cannot be read.
[[nodiscard]] std::expected<qlm_base::Image, std::string> decode_canvas(std::string_view png);

}  // namespace qlm_ffi::assistant
