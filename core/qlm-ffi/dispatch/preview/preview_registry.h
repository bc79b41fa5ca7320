// The renderer's preview callback, through which every preview, clip still and capture of the wall
// becomes pixels. Any thread; the callback runs on the caller's, with no lock held.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/include/quillmere.h"
#include "core/qlm-base/guarded.h"
#include "core/qlm-base/image/image.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_ffi {

struct PreviewBackend {
  QlmPreviewCallback render = nullptr;
  void* user = nullptr;
};

// What to draw, at the size of `output.resolution`.
struct RasterJob {
  const qlm_live::SceneSnapshot& scene;
  const qlm_live::PublishedOutput& output;
  std::uint64_t now = 0;
  // Leaves clear what nothing is drawn on, instead of black.
  bool transparent = false;
  // A picture that is read back at once and never kept is not compressed.
  bool kept = true;
};

class RasteriseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PreviewRegistry {
 public:
  // Replaces any earlier backend.
  void install(PreviewBackend backend) { backend_.exchange(backend); }
  [[nodiscard]] std::optional<PreviewBackend> get() const { return backend_.copy(); }

  // The backend's own pixels, whose colours are multiplied by their alpha. Throws RasteriseError.
  [[nodiscard]] qlm_base::Image rasterise_rgba(const RasterJob& job) const;
  // A PNG, whose alpha is straight. Throws RasteriseError.
  [[nodiscard]] std::string rasterise(const RasterJob& job) const;

 private:
  qlm_base::Guarded<std::optional<PreviewBackend>> backend_;
};

}  // namespace qlm_ffi
