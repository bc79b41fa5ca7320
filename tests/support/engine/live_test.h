// The fixture of the live requests' tests.
#pragma once

#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "tests/support/engine/library_test.h"
#include "tests/support/engine/test_screen.h"

namespace qlm_test {

class LiveTest : public LibraryTest {
 protected:
  // Puts a playlist live and takes its first slide.
  std::uint64_t start(const std::vector<pb::PlaylistItem>& items) const {
    const std::uint64_t id = add_playlist(core, "Sunday", items);
    core.call<pb::SetLivePlaylistRequest>("playlist: {}", id);
    next();
    return id;
  }
  std::uint64_t start_show(const std::vector<std::string>& slides) const {
    return start({show_item(add_show(core, "Notices", slides))});
  }
  pb::NextResponse next() const { return core.call<pb::NextRequest>(); }

  // A stage theme that shows one token and nothing else.
  std::uint64_t stage_theme(std::string_view token, std::uint64_t id = 0) const {
    return core
        .call<pb::UpsertThemeRequest>(
            "theme { id: {} name: 'Band' kind: THEME_KIND_STAGE stage_elements { role: TEXT_ROLE_LYRICS "
            "content { dynamic { {} { } } } } }",
            id, token)
        .theme();
  }

  // Both wait for what is queued to be applied.
  pb::GetLiveStateResponse state() const {
    core.call<pb::ListOutputsRequest>();
    return core.call<pb::GetLiveStateRequest>();
  }
  qlm_live::SharedSnapshot scene() const {
    core.call<pb::ListOutputsRequest>();
    return live().engine.snapshot()->load_full();
  }

  // The first box of a layer's slide.
  qlm_live::ElementKey box_on(qlm_domain::LayerKind layer = qlm_domain::LayerKind::Slide) const {
    const auto text = scene()->layers[layer].text;
    return text ? text->elements.at(0).key : qlm_live::ElementKey{};
  }

  qlm_ffi::LiveServices& live() const { return core.handle()->dispatcher.live(); }
};

}  // namespace qlm_test
