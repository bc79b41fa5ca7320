/*
 * Lists the files that a scene names, so that they can be made ready. add_picture gathers a
 * picture's own file and those placed on it as stills or clips; media_demand applies it to stage
 * backgrounds, layers and pictures still fading out, then sorts and removes repeats.
 */
#include "core/qlm-live/state/media_demand.h"

#include <algorithm>
#include <tuple>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-live/state/snapshot.h"

namespace qlm_live {
namespace {

void add_picture(const LayerPicture& picture, std::vector<MediaDemand>& demand) {
  if (const MediaContent* content = picture.media()) demand.push_back({content->media, picture.media_kind});
  if (!picture.graphics) return;
  for (const PlacedDrawable& drawable : picture.graphics->drawables) {
    qlm_base::match(
        drawable.kind, [](const PlacedRect&) {},
        [&](const PlacedPicture& still) { demand.push_back({still.media, MediaKind::Image}); },
        [&](const PlacedClip& clip) { demand.push_back({clip.media, MediaKind::Video}); });
  }
}

}  // namespace

std::vector<MediaDemand> media_demand(const SceneSnapshot& scene) {
  std::vector<MediaDemand> demand;
  if (scene.logo) demand.push_back({scene.logo->media, MediaKind::Image});
  if (scene.slide_audio) demand.push_back({scene.slide_audio->media, MediaKind::Audio});
  for (const auto& [output, background] : scene.stage_backgrounds) {
    add_picture({.content = background.content, .media_kind = background.media_kind}, demand);
  }
  for (const LayerSlot& slot : scene.layers) {
    add_picture(slot, demand);
    if (slot.transition) add_picture(slot.transition->outgoing, demand);
  }

  // A known kind gives false for !one.kind and so sorts before an unknown one. File 4 as Image and
  // file 4 of unknown kind remain two entries, in that order.
  std::ranges::sort(demand, {},
                    [](const MediaDemand& one) { return std::tuple(one.media, !one.kind, one.kind); });
  // unique drops only neighbours, so the sort must come first.
  demand.erase(std::unique(demand.begin(), demand.end()), demand.end());
  return demand;
}

}  // namespace qlm_live
