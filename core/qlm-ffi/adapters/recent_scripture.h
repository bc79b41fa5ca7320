// Keeps the list of scripture readings that reached the output, on the job runner. The dispatcher
// stops its jobs before it lets this go.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <variant>

#include "core/qlm-live/events.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/settings/settings.h"

namespace qlm_ffi {

class LiveDispatcher;

class RecentScripture {
 public:
  using Reading = std::variant<qlm_domain::ScriptureRef, qlm_domain::PassageId>;

  explicit RecentScripture(LiveDispatcher& core) : core_(core) {}

  // Returns at once. Any thread.
  void record(Reading reading);

  // Records a playlist's scripture row or a library passage as it comes on air. A reference that
  // is fired by itself is recorded by its handler, or each verse of its walk would be. Live thread only.
  void watch(const qlm_live::LiveStateChanged& state);

 private:
  using Program = std::tuple<qlm_domain::PlaylistId, std::optional<std::uint32_t>, qlm_live::SlideSource>;

  LiveDispatcher& core_;
  std::optional<Program> last_;
};

[[nodiscard]] google::protobuf::RepeatedPtrField<pb::RecentScripture> readings_pb(
    std::span<const qlm_store::RecentReading> readings);

}  // namespace qlm_ffi
