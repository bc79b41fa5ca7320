// Outputs and their screens, and what the stage displays among them are told.
#include "core/qlm-base/saturating.h"
#include "core/qlm-live/apply/apply.h"

namespace qlm_live {
namespace {

// With now at 5 s, TenSeconds ends at 15 s and ThirtySeconds at 35 s; UntilCleared has no end. The
// saturating sum keeps a very large clock value from wrapping round to an end in the past.
std::optional<std::uint64_t> end_of_hold(StageMessageHold hold, std::uint64_t now) {
  if (hold == StageMessageHold::UntilCleared) return std::nullopt;
  return qlm_base::saturating_add(now, (hold == StageMessageHold::TenSeconds ? 10 : 30) * second_ns);
}

}  // namespace

Reply apply(Air& air, command::ListOutputs) { return reply::Outputs{air.registry.outputs()}; }

Reply apply(Air& air, command::ListScreens) {
  return reply::Screens{air.registry.screens(), air.registry.stand_in()};
}

Reply apply(Air& air, const command::IdentifyScreens& order) {
  if (air.state.frozen) throw LiveError::frozen(order.name);
  reply::Identified numbered;
  std::uint32_t number = 0;
  // Numbers start at 1 and follow the registry's order, because the increment comes before the
  // use.
  for (const ScreenIdentity& screen : air.registry.screens()) numbered.screens.emplace_back(++number, screen);
  return numbered;
}

Reply apply(Air& air, const command::ConfigureOutput& order) {
  OutputId output = order.output;
  if (output) {
    air.registry.update(output, order.settings);
  } else if (air.ids) {
    output = air.registry.create(*air.ids, order.settings);
  } else {
    throw LiveError::id_seed();
  }
  air.publish_topology();
  // Carries the id back, which is how the sender learns the one just minted.
  return reply::Configured{output};
}

Reply apply(Air& air, const command::SetOutputRouting& order) {
  air.registry.set_routing(order.output, order.layers);
  return air.publish_topology();
}

Reply apply(Air& air, const command::RemoveOutput& order) {
  air.registry.remove(order.output);
  return air.publish_topology();
}

Reply apply(Air& air, const command::SetScreens& order) {
  // Publishes the topology only when the registry reports a change, so repeating the same list can
  // stay quiet.
  return air.registry.set_screens(order.screens, air.ids.get()) ? air.publish_topology() : air.unchanged();
}

Reply apply(Air& air, const command::SetWallClock& order) {
  if (const auto time = order.reading()) air.layout.set_wall_clock(*time);
  // The reading goes to the layout alone, so a clock tick publishes nothing by itself, whether it
  // was kept or dropped.
  return air.unchanged();
}

Reply apply(Air& air, const command::SendStageMessage& order) {
  // Replaces any earlier message together with its end, so the hold is counted afresh from now.
  air.state.stage_message = {order.text, air.now, end_of_hold(order.hold, air.now)};
  return air.publish_with_stage();
}

Reply apply(Air& air, command::ClearStageMessage) {
  if (!air.state.stage_message) return air.unchanged();
  air.state.stage_message.reset();
  return air.publish_with_stage();
}

Reply apply(Air& air, const command::LoadStageTheme& order) {
  air.layout.set_stage_theme(order.theme, {order.resolved, order.background_media_kind});
  return air.publish_with_stage();
}

}  // namespace qlm_live
