/*
 * Answers requests about the engine as a whole by calling the library, its database and the live
 * engine, then filling a protobuf message. Settings take two forms: one typed record, whose gaps
 * are filled with defaults before it goes out, and loose key and value overrides, which are
 * checked as a batch before any is written. Changes that the running engine must know of are
 * passed on after the store has them. Long work such as a rescan is answered with a job id.
 */
#include "core/qlm-ffi/dispatch/engine_requests.h"

#include <fmt/format.h>

#include <map>

#include "core/include/quillmere.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/log.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/logo.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/document/codec.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/library/root_record.h"
#include "core/qlm-store/rescan/rescan.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;
using qlm_proto::to_wire;

constexpr std::uint32_t proto_version = 1;

pb::GetVersionResponse get_version(LiveDispatcher&, const pb::GetVersionRequest&) {
  pb::GetVersionResponse answer;
  answer.set_abi_version(QLM_ABI_VERSION);
  answer.set_doc_version(QLM_DOC_VERSION);
  answer.set_proto_version(proto_version);
  answer.set_version_string(std::string(version_string));
  return answer;
}

// Sends the transitions as clear_transitions_of works them out, not the raw saved record. The
// reset below uses the same function for the live engine.
void set_clear_transitions(pb::GetSettingsResponse& answer, const ClearTransitionSettings& saved) {
  const qlm_live::ClearTransitions transitions = clear_transitions_of(saved);
  *answer.mutable_clear_words_transition() = to_wire(transitions.clear_words);
  *answer.mutable_to_black_transition() = to_wire(transitions.to_black);
  *answer.mutable_logo_transition() = to_wire(transitions.logo);
}

// Each transition falls back on its own to the one of the default presentation theme. With only
// `words` saved, the answer has the saved words transition and the built-in background and next
// item ones.
void set_output_transitions(pb::GetSettingsResponse& answer, const OutputTransitionSettings& saved) {
  const auto built_in = qlm_domain::theme::resolve(qlm_domain::Theme::default_presentation());
  *answer.mutable_words_transition() = to_wire(saved.words.value_or(built_in.transition));
  *answer.mutable_background_transition() =
      to_wire(saved.background.value_or(built_in.background_transition));
  *answer.mutable_next_item_transition() = to_wire(saved.next_item.value_or(built_in.next_item_transition));
}

// The logo that is drawn may not be the configured one. With 7 configured and 3 drawn, logo 3 is
// sent and the missing flag is set; with none configured the flag stays false whatever is drawn.
void set_logo(pb::GetSettingsResponse& answer, const Logos& logos, qlm_domain::LogoId configured) {
  const std::optional<LogoItem> drawn = logos.drawn_logo(configured);
  if (drawn) *answer.mutable_logo() = logo_to_proto(logos, *drawn);
  answer.set_configured_logo_missing(configured && (!drawn || drawn->id != configured));
}

pb::GetSettingsResponse get_settings(LiveDispatcher& core, const pb::GetSettingsRequest&) {
  // Held in a local for the whole answer, because the settings store and the logos are both built
  // on it.
  const auto db = core.db();
  const SettingsStore store(*db);
  const SettingsReading stored = store.read();

  pb::GetSettingsResponse answer;
  for (const auto& [key, value] : store.overrides()) (*answer.mutable_settings())[key] = value;
  // An unreadable record does not fail the request: the error goes out beside the settings that
  // the reading holds. The text is cleaned first because a protobuf string must be valid UTF-8.
  if (stored.unreadable)
    answer.mutable_settings_unreadable()->set_error(qlm_base::clean_utf8(*stored.unreadable));
  set_clear_transitions(answer, stored.settings.clear_transitions);
  set_output_transitions(answer, stored.settings.output_transitions);
  set_logo(answer, Logos(core.library(), *db), stored.settings.logo);
  return answer;
}

// Refuses by throwing. Values are compared exactly, so `On` is refused for `listen.cloud`, and a
// key not named here passes with any value.
void check_override(std::string_view key, std::string_view value) {
  // Overrides are stored under their key, so this one would land on the typed settings themselves.
  if (key == settings_key) {
    throw CommandError::invalid_arg(
        fmt::format("`{}` is the row the typed settings occupy and cannot be written as an override", key));
  }
  if (key == "listen.cloud" && value != "on" && value != "off") {
    throw CommandError::invalid_arg(fmt::format("`{}` is `on` or `off`, not `{}`", key, value));
  }
  if (key == "listen.sensitivity" && value != "low" && value != "normal" && value != "high") {
    throw CommandError::invalid_arg(fmt::format("`{}` is `low`, `normal` or `high`, not `{}`", key, value));
  }
}

// Every entry is checked before the first is written, so one bad value leaves the whole request
// without effect.
pb::SetSettingsResponse set_settings(LiveDispatcher& core, const pb::SetSettingsRequest& request) {
  // An ordered copy, so that entries are checked and written in key order.
  const std::map<std::string, std::string> entries(request.settings().begin(), request.settings().end());
  for (const auto& [key, value] : entries) check_override(key, value);

  const auto db = core.db();
  for (const auto& [key, value] : entries) SettingsStore(*db).set_override(key, value);
  // The running listener is told as well, once the value is stored, and only when the request
  // names this key.
  if (const auto cloud = entries.find("listen.cloud"); cloud != entries.end()) core.listen().cloud_setting(cloud->second);
  return {};
}

pb::ResetUnreadableSettingsResponse reset_unreadable_settings(LiveDispatcher& core,
                                                              const pb::ResetUnreadableSettingsRequest&) {
  pb::ResetUnreadableSettingsResponse answer;
  answer.set_reset(SettingsStore(*core.db()).reset_unreadable());
  // Only a reset that took place touches the live engine. It then gets an empty logo id and the
  // default clear transitions, in step with the settings just put back.
  if (answer.reset()) {
    load_logo(core, {});
    applied(core, qlm_live::command::LoadClearTransitions{clear_transitions_of({})});
  }
  return answer;
}

pb::GetCacheDirResponse get_cache_dir(LiveDispatcher& core, const pb::GetCacheDirRequest&) {
  pb::GetCacheDirResponse answer;
  answer.set_cache_dir(qlm_base::display(core.library().cache_dir()));
  return answer;
}

// Answers with the job's id; the rescan reports through the events object it is given.
pb::RescanLibraryResponse rescan_library(LiveDispatcher& core, const pb::RescanLibraryRequest&) {
  pb::RescanLibraryResponse answer;
  answer.set_job(start_rescan(core.library(), core.io_pool(), core.rescan_events()).value);
  return answer;
}

// "This is the same library, I moved it." The rescan that asked deleted nothing, so another must run.
pb::AdoptRootResponse adopt_moved_root(LiveDispatcher& core, const pb::AdoptRootRequest&) {
  // Must come before the rescan, which is to run against the adopted root.
  adopt_root(core.library(), *core.db());
  pb::AdoptRootResponse answer;
  // Calls the handler directly, so the caller gets the id of the new rescan to follow.
  answer.set_job(rescan_library(core, {}).job());
  return answer;
}

// The answer is filled from the library that minting returned, not from `core.library()`.
pb::MintNewIdentityResponse mint_new_identity(LiveDispatcher& core, const pb::MintNewIdentityRequest&) {
  const Library minted = core.library().mint_new_identity();
  core.supersede();

  pb::MintNewIdentityResponse answer;
  answer.set_library(minted.id().value);
  answer.set_root(qlm_base::display(minted.root()));
  return answer;
}

pb::LogResponse write_log(LiveDispatcher& core, const pb::LogRequest& request) {
  core.log().write(qlm_base::LogLevel{request.level()}, request.target(), request.message());
  return {};
}

}  // namespace

// The handlers are private to this file, so one that is not added here cannot be reached by a
// request.
void add_engine_routes(Router& router) {
  router.add(get_version);
  router.add(get_settings);
  router.add(set_settings);
  router.add(reset_unreadable_settings);
  router.add(get_cache_dir);
  router.add(rescan_library);
  router.add(adopt_moved_root);
  router.add(mint_new_identity);
  router.add(write_log);
}

}  // namespace qlm_ffi
