/*
 * Lends out the dispatcher under a shared lock, and turns exceptions from requests, settings and
 * the default translation into return values. Code that enters the gate keeps the lease for as
 * long as it uses the dispatcher; the functions that take a dispatcher lock nothing themselves.
 * Settings go straight to the store over the dispatcher's database, not through a request.
 */
#include "core/qlm-ffi/sync/library_port.h"

#include <fmt/format.h>

#include "core/qlm-base/error.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi::sync {

std::optional<Gate::Lease> Gate::enter() {
  std::shared_lock lock(mutex_);
  if (dispatcher_ == nullptr) return std::nullopt;
  return Lease(std::move(lock), dispatcher_);
}

// Blocks until the last lease is gone, so a thread that still holds one must not call it.
void Gate::close() {
  const std::unique_lock lock(mutex_);
  dispatcher_ = nullptr;
}

std::expected<pb::Response, Refused> call(LiveDispatcher& dispatcher, pb::Request request) {
  try {
    pb::Response response = dispatcher.call(request);
    // An error answer keeps its own status; a thrown exception falls back to `QLM_ERR_INTERNAL`.
    if (response.has_error()) return std::unexpected(Refused{response.error().message(), response.status()});
    return response;
  } catch (const std::exception& error) {
    return std::unexpected(Refused{error.what()});
  }
}

std::expected<SyncChoice, std::string> sync_settings(LiveDispatcher& dispatcher) {
  try {
    const auto settings = qlm_store::SettingsStore(*dispatcher.db()).get().sync;
    return SyncChoice{.publish_live = settings.publish_live, .server = settings.server.value_or("")};
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("the settings could not be used: {}", error.what()));
  }
}

std::expected<void, std::string> set_sync_settings(LiveDispatcher& dispatcher, const SyncChoice& choice) {
  try {
    qlm_store::SettingsStore(*dispatcher.db()).update([&](qlm_store::Settings& settings) {
      settings.sync.publish_live = choice.publish_live;
      // An empty address is stored as no value, which `sync_settings` reads back as "".
      settings.sync.server = choice.server.empty() ? std::nullopt : std::optional(choice.server);
    });
    return {};
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("the settings could not be used: {}", error.what()));
  }
}

qlm_store::JobRunner& io_pool(LiveDispatcher& dispatcher) { return dispatcher.io_pool(); }

std::optional<std::string> default_translation_code(LiveDispatcher& dispatcher) {
  try {
    return default_translation(dispatcher);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qlm_ffi::sync
