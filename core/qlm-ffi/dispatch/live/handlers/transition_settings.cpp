// The installation's own transitions: those of the clearing controls, and the base of every take's.
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;

// A field that is left unset chooses the built-in transition.
std::optional<qlm_domain::Transition> chosen(std::string_view field, bool is_set,
                                             const pb::Transition& wire) {
  // The has_ flag is passed in because an unset protobuf message field still reads as an empty
  // message, which could not be told apart from a transition that was sent. Conversion runs only
  // for a field that was set.
  return is_set ? std::optional(convert(wire, field)) : std::nullopt;
}

// The three settings are replaced as a group. A request that sets only the logo also puts
// clear_words and to_black back to the built-in transition.
pb::ConfigureClearTransitionsResponse configure_clear_transitions(
    LiveDispatcher& core, const pb::ConfigureClearTransitionsRequest& request) {
  const ClearTransitionSettings transitions{
      chosen("clear_words", request.has_clear_words(), request.clear_words()),
      chosen("to_black", request.has_to_black(), request.to_black()),
      chosen("logo", request.has_logo(), request.logo())};
  // Saved before the live engine is told, so if the command below fails, the request fails but the
  // new setting is already stored.
  SettingsStore(*core.db()).update([&](Settings& settings) { settings.clear_transitions = transitions; });
  applied(core, qlm_live::command::LoadClearTransitions{clear_transitions_of(transitions)});
  return {};
}

pb::ConfigureOutputTransitionsResponse configure_output_transitions(
    LiveDispatcher& core, const pb::ConfigureOutputTransitionsRequest& request) {
  const OutputTransitionSettings transitions{
      chosen("words", request.has_words(), request.words()),
      chosen("background", request.has_background(), request.background()),
      chosen("next_item", request.has_next_item(), request.next_item())};
  SettingsStore(*core.db()).update([&](Settings& settings) { settings.output_transitions = transitions; });
  // No command carries these to the live engine. They reach it inside resolved playlists, so the
  // published and held ones are resolved afresh.
  resolve_again_everywhere(core);
  return {};
}

}  // namespace

void add_transition_setting_routes(Router& router) {
  router.add(configure_clear_transitions);
  router.add(configure_output_transitions);
}

}  // namespace qlm_ffi
