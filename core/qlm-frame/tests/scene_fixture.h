// A scene to build up layer by layer, with real laid-out words, and one 1080p output.
#pragma once

#include <gmock/gmock.h>

#include "core/qlm-live/state/snapshot.h"
#include "core/qlm-text/fonts/font_db.h"

namespace qlm_frame {

using namespace qlm_live;

class SceneFixture : public testing::Test {
 protected:
  // Wraps the laid-out words as the only entry of a new text scene, tagged with the element they
  // belong to. Repeated calls share one engine and one atlas.
  std::shared_ptr<const TextScene> words(std::string_view text, const TextStyle& style = {},
                                         std::uint32_t element = 0) {
    auto laid = qlm_text::AtlasLayout(engine_, atlas_)
                    .lay_out({.text = text, .style = style, .frame = whole_canvas}, {});
    return std::make_shared<const TextScene>(TextScene{
        {{.text = std::make_shared<const qlm_text::LaidOutText>(std::move(laid)), .element = element}}});
  }

  LayerPicture slide(std::string_view text, const TextStyle& style = {}) {
    return {.content = SlideContent{SlideId(1)}, .text = words(text, style)};
  }

  static LayerPicture file(std::uint64_t media, MediaKind kind, const PlaybackState& playback = {}) {
    return {.content = MediaContent{MediaId(media), playback}, .media_kind = kind};
  }

  // Assigns only the picture part of the slot, so fields the slot adds itself keep their values,
  // apart from opacity and visibility, which are set here. The reference points into scene, so a
  // test can adjust the layer further before it takes a snapshot.
  LayerSlot& show(LayerKind kind, LayerPicture picture) {
    LayerSlot& layer = scene.layers[kind];
    static_cast<LayerPicture&>(layer) = std::move(picture);
    layer.opacity = 1;
    layer.visible = true;
    return layer;
  }

  SceneSnapshot scene{.seq = 1};
  PublishedOutput output{.output = OutputId(1), .resolution = {1920, 1080}};

 private:
  qlm_text::LayoutEngine engine_{std::make_shared<qlm_text::FontDb>()};
  qlm_text::AtlasCache atlas_;
};

}  // namespace qlm_frame
