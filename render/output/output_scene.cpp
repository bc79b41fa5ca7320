/*
 * Reduces a scene to the values that decide its picture and compares them with those of the last
 * scene remembered. An OutputScene only refers to its frame and its residency snapshot, so
 * remember copies the quads and the revision, and looksLike needs nothing of the earlier scene to
 * exist still.
 */
#include "render/output/output_scene.h"

#include <algorithm>

#include "render/lent_frame.h"

namespace qlm {
namespace {

bool isSameQuad(const QlmQuad& a, const QlmQuad& b) {
  using std::ranges::equal;
  return a.resource == b.resource && a.opacity == b.opacity && a.blend == b.blend && a.shader == b.shader &&
         a.mask == b.mask && equal(a.transform, b.transform) && equal(a.uv, b.uv) &&
         equal(a.color, b.color) && equal(a.params, b.params);
}

}  // namespace

SceneMemory::Conditions SceneMemory::conditionsOf(const OutputScene& scene) {
  const QlmFrame& frame = scene.frame;
  // Levels count only when a quad draws audio bars. Otherwise they are zeroed on both sides, so
  // that changing sound does not make a scene without bars look new.
  const bool showsLevels = std::ranges::count(quadsOf(frame), QLM_SHADER_AUDIO_BARS, &QlmQuad::shader) > 0;
  return {scene.resources.revision,
          {frame.hold_resource, frame.hold_first, frame.hold_count},
          showsLevels ? scene.levels : AudioLevelBytes{},
          scene.clearColor,
          scene.surface.exposures};
}

bool SceneMemory::looksLike(const OutputScene& scene) const {
  return conditions_ == conditionsOf(scene) && videos_.showsSameAs(scene.videos) &&
         std::ranges::equal(quads_, quadsOf(scene.frame), isSameQuad);
}

void SceneMemory::remember(const OutputScene& scene) {
  const std::span quads = quadsOf(scene.frame);
  quads_.assign(quads.begin(), quads.end());
  videos_ = scene.videos;
  conditions_ = conditionsOf(scene);
}

}  // namespace qlm
