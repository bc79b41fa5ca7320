// A real engine whose audience output is the test desktop's second screen. Main thread only.
#pragma once

#include "render/output/output_host.h"
#include "render/preview/metal_preview.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/outputs/audience_screen.h"

namespace qlm_test {

struct OnAir {
  OnAir() {
    qlm::MetalPreview::registerWith(core.handle());
    host.start();
    auto configure = message<pb::ConfigureOutputRequest>(
        "kind: OUTPUT_KIND_AUDIENCE canvas_fit: CANVAS_FIT_CONTAIN audio: true");
    configure.mutable_screen()->set_edid_hash(audience.hashBytes());
    configure.mutable_screen()->mutable_position()->set_x(audience.positionX);
    configure.mutable_screen()->mutable_size()->set_width(audience.widthPixels);
    configure.mutable_screen()->mutable_size()->set_height(audience.heightPixels);
    // A new library may have made its audience output on that screen already, and a screen shows one output.
    for (const pb::Output& output : core.call<pb::ListOutputsRequest>().outputs()) {
      if (output.screen().edid_hash() == configure.screen().edid_hash()) configure.set_output(output.id());
    }
    core.call(configure);
  }

  std::uint64_t import(const std::filesystem::path& file) const {
    pb::ImportMediaRequest request;
    request.add_source_paths(file);
    return core.call(request).imported().at(0).media();
  }

  // `fields` are further ones of the playlist item's media reference.
  void playBackground(std::uint64_t media, const std::string& fields = "end: END_ACTION_LOOP") const {
    const auto item =
        message<pb::PlaylistItem>("media { media: {} layer: LAYER_KIND_BACKGROUND " + fields + " }", media);
    core.call<pb::SetLivePlaylistRequest>("playlist: {}", add_playlist(core, "Service", {item}));
    core.call<pb::GoToRequest>();
  }

  void showSlide(std::uint64_t show, int index) const {
    core.call<pb::ShowSlideRequest>("document { show: {} } slide_index: {} layer: LAYER_KIND_SLIDE", show,
                                    index);
  }

  // `transition` is a Transition in text format.
  void useTransition(const std::string& transition) const {
    core.call<pb::ConfigureOutputTransitionsRequest>(
        fmt::format("words {{ {0} }} background {{ {0} }} next_item {{ {0} }}", transition));
  }

  qlm::OutputStats stats() const { return host.stats(audience.displayID).value(); }

  TestCore core;
  const qlm::ScreenIdentity audience = audienceIdentity();
  qlm::OutputHost host{core.handle()};
};

}  // namespace qlm_test
