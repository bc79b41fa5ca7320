// The C entry points that join the shell's Bluetooth door to the phone remote's links.

#include <fmt/format.h>

#include "core/qlm-ffi/c_api/boundary.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/errors.h"

using namespace qlm_ffi;

namespace {

// Builds the complaint only once the check has failed. Thrown inside guarded_entry, it reaches the
// caller as QLM_ERR_BUSY.
void refuse_on_event_thread_in(std::string_view entry_point) {
  if (EventBus::on_event_thread()) {
    throw QlmError(ErrorKind::busy, fmt::format("{} called from the event thread", entry_point));
  }
}

[[noreturn]] void no_such_link() { throw QlmError(ErrorKind::not_found, "no such Bluetooth link"); }

}  // namespace

QlmStatus qlm_ble_register(QlmCore* core, QlmBleSendCallback send, void* user) {
  return guarded_entry("qlm_ble_register", [&] {
    refuse_on_event_thread_in("qlm_ble_register");
    require_argument(core != nullptr, "null core in qlm_ble_register");
    core->remote.ble_register(send, user);
    return succeed();
  });
}

QlmStatus qlm_ble_open(QlmCore* core, std::uint32_t largest_write, std::uint64_t* out_link) {
  return guarded_entry("qlm_ble_open", [&] {
    refuse_on_event_thread_in("qlm_ble_open");
    // Both pointers are checked before the bridge is asked, so no link is opened whose number
    // could not be handed back. When ble_open throws, *out_link keeps its old value.
    require_argument(core != nullptr && out_link != nullptr, "null argument in qlm_ble_open");
    *out_link = core->remote.ble_open(largest_write);
    return succeed();
  });
}

QlmStatus qlm_ble_receive(QlmCore* core, std::uint64_t link, const std::uint8_t* chunk, std::uint64_t len) {
  // The event-thread check belongs to register and open, which go through core->remote. Receive,
  // close and resize talk to the bridge directly and make no such check.
  return guarded_entry("qlm_ble_receive", [&] {
    require_argument(core != nullptr, "null core in qlm_ble_receive");
    require_argument(len == 0 || chunk != nullptr, "null chunk in qlm_ble_receive");
    std::string bytes;
    // A null chunk is accepted with a length of 0, so the pointer is read only when there are
    // bytes behind it.
    if (len != 0) bytes.assign(reinterpret_cast<const char*>(chunk), len);
    if (!core->ble->receive(link, std::move(bytes))) no_such_link();
    return succeed();
  });
}

QlmStatus qlm_ble_close(QlmCore* core, std::uint64_t link) {
  return guarded_entry("qlm_ble_close", [&] {
    require_argument(core != nullptr, "null core in qlm_ble_close");
    // Unlike receive and resize, this looks at no result, so it has no not-found answer of its own
    // for an unknown link.
    core->ble->close(link);
    return succeed();
  });
}

QlmStatus qlm_ble_resize(QlmCore* core, std::uint64_t link, std::uint64_t largest_write) {
  return guarded_entry("qlm_ble_resize", [&] {
    require_argument(core != nullptr, "null core in qlm_ble_resize");
    if (!core->ble->resize(link, static_cast<std::uint32_t>(largest_write))) no_such_link();
    return succeed();
  });
}
