// What comes of a live command: its reply, or why it failed. Plain values: any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/qlm-base/error.h"
#include "core/qlm-live/outputs/registry.h"

namespace qlm_live {

namespace reply {

struct Applied {
  // The scene that shows the change, or the current one when there was nothing to publish.
  std::uint64_t snapshot_seq = 0;
  std::optional<Position> position;
};

struct Outputs {
  std::vector<Output> outputs;
};

struct Screens {
  std::vector<ScreenIdentity> screens;
  std::optional<StandIn> stand_in;
};

struct Identified {
  // Numbered from 1.
  std::vector<std::pair<std::uint32_t, ScreenIdentity>> screens;
};

struct Configured {
  OutputId output;
};

struct Playback {
  PlaybackState playback;
  std::uint64_t snapshot_seq = 0;
};

}  // namespace reply

using Reply = std::variant<reply::Applied, reply::Outputs, reply::Screens, reply::Identified,
                           reply::Configured, reply::Playback>;

// Its text is a sentence for the operator. A refused command has changed nothing.
class LiveError : public qlm_base::Error {
 public:
  // The command did not reach the live thread, or its outcome did not come back.
  static LiveError queue_full();
  static LiveError not_running();
  static LiveError shut_down();
  static LiveError timed_out();

  // The live thread refused it.
  static LiveError not_implemented(std::string_view what);
  static LiveError frozen(std::string_view command);
  static LiveError slide_not_in_playlist();
  static LiveError not_showing_file(LayerKind layer);
  static LiveError no_such_item(std::uint32_t index, std::uint32_t count);
  static LiveError no_such_timer(TimerId timer);
  static LiveError no_such_output(OutputId output);
  static LiveError slots_exhausted();
  static LiveError screen_taken(std::string_view screen, std::string_view other);
  static LiveError id_seed();

  // Something threw while it was applied.
  static LiveError failed(std::string_view reason);

 private:
  using Error::Error;
};

using Outcome = std::expected<Reply, LiveError>;

}  // namespace qlm_live
