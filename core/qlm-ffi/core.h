// What stands behind the C interface's handle: one open library and everything that serves it.
// It is made and destroyed on the caller's thread; its members may be used from any.
#pragma once

#include <map>
#include <memory>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-domain/stage/output.h"
#include "core/qlm-ffi/assistant/assistant_apps.h"
#include "core/qlm-ffi/assistant/assistant_control.h"
#include "core/qlm-ffi/c_api/response_buffers.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/events/event_bus.h"
#include "core/qlm-ffi/remote_door/ble_bridge.h"
#include "core/qlm-ffi/remote_door/remote_control.h"
#include "core/qlm-ffi/sync/sync_control.h"
#include "core/qlm-store/library/instance_lock.h"
#include "core/qlm-store/library/library.h"

namespace qlm_ffi {

// The screen that each registered surface stands on: the engine's list of attached screens.
using ScreenTable = std::map<std::uint64_t, qlm_domain::ScreenIdentity>;

}  // namespace qlm_ffi

// The members start in this order and end in the opposite one, so the library stays locked until the
// last write and the bus outlives every publisher.
struct QlmCore {
  // `assistant_home` stands in for the user's home when the AI apps' settings are looked for.
  explicit QlmCore(const qlm_store::Library& library,
                   const std::optional<std::filesystem::path>& assistant_home = std::nullopt)
      : lock(qlm_store::LibraryLock::acquire(library.install_dir())),
        dispatcher(library, bus, build_settings),
        assistant{dispatcher.log(), dispatcher.events(),
                  qlm_ffi::agent_apps::find_places(
                      library.install_dir().parent_path() / "assistant" / "connected-apps", assistant_home)} {
  }

  // The maker's hosts and keys with the environment's overrides, read once here for every door.
  const qlm_base::BuildSettings build_settings = qlm_base::read_build_settings();
  qlm_store::LibraryLock lock;
  std::shared_ptr<qlm_ffi::EventBus> bus = std::make_shared<qlm_ffi::EventBus>();
  qlm_ffi::LiveDispatcher dispatcher;
  // The phone remote: its Bluetooth bridge and its owner, which the core's creation starts from the
  // settings and its destruction stops before the dispatcher goes.
  std::shared_ptr<qlm_ffi::remote_door::Ble> ble = std::make_shared<qlm_ffi::remote_door::Ble>();
  // The phone store belongs to this computer, not to one library: it is "remote" in the install base
  // that holds every library's per-install folder.
  qlm_ffi::remote_door::RemoteControl remote{dispatcher.log(),
                                             dispatcher.library().install_dir().parent_path() / "remote", bus,
                                             ble, build_settings.relay_address};
  // The assistant door: started from the settings with the core, shut before the autosave flush so
  // that a quit never waits out an operator's approval. The list of the AI apps it has connected
  // belongs to this computer, like the phone store.
  qlm_ffi::assistant::AssistantControl assistant;
  // Church sync: its memory is "sync" in this library's own install folder. Stopped first at
  // destruction, so that a request to the church's server in flight never holds up a quit.
  qlm_ffi::sync::SyncControl sync{dispatcher.log(), dispatcher.library().install_dir() / "sync", bus,
                                  build_settings.web_host};
  qlm_ffi::ResponseBuffers responses;
  qlm_base::Guarded<qlm_ffi::ScreenTable> screens;
};
