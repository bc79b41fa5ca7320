// The C entry points through which a renderer borrows frames and resources. Those of every refresh go
// straight to the frame registry: they take no dispatcher lock and allocate nothing.

#include <fmt/format.h>

#include <ranges>

#include "core/qlm-base/scope_guard.h"
#include "core/qlm-ffi/c_api/boundary.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-frame/frame_registry.h"
#include "core/qlm-live/outputs/screen_matching.h"

using namespace qlm_ffi;
using qlm_domain::ScreenIdentity;

namespace {

qlm_frame::FrameRegistry& frames_of(QlmCore* core) { return *core->dispatcher.frames(); }

ScreenIdentity identity_of(const QlmScreenRecord& record, qlm_domain::Dimensions size = {}) {
  ScreenIdentity identity{.name = text_of(record.name), .position = {record.x, record.y}, .size = size};
  // The hash is copied only when the record says it has one. Otherwise it stays unset, so whatever
  // bytes the field holds cannot pass for a screen's hash.
  if (record.has_edid_hash != 0) identity.edid_hash = std::to_array(record.edid_hash);
  return identity;
}

// Never waits for the live thread.
void publish_screens(QlmCore& core, const ScreenTable& screens) {
  const auto attached = screens | std::views::values;
  // Sends the whole table each time, not the change, so the engine needs no earlier message to
  // know which screens are attached.
  const auto sent = core.dispatcher.live().engine.sender().send(
      qlm_live::command::SetScreens{{attached.begin(), attached.end()}});
  if (!sent)
    throw QlmError(sent.error().kind(), fmt::format("publish the screen topology: {}", sent.error().what()));
}

}  // namespace

QlmStatus qlm_output_register(QlmCore* core, const QlmOutputInfo* info, const QlmScreenRecord* screen) {
  return guarded_entry("qlm_output_register", [&] {
    require_argument(core && info, "null argument in qlm_output_register");
    refuse_on_event_thread("qlm_output_register called from event thread");
    require_argument(screen != nullptr, "null screen identity in qlm_output_register");

    // The record gives the name, position and hash; the size comes from the output's own info.
    const ScreenIdentity identity = identity_of(*screen, {info->width, info->height});
    // Held until the list has been sent. Two threads registering at once would otherwise be able
    // to send their lists in the wrong order and leave the engine with the older one.
    const auto screens = core->screens.lock();
    // The registry decides first. When it refuses, its status goes back as it is, and the screen
    // table still holds what it held before.
    if (const QlmStatus status = frames_of(core).output_register(*info, identity); status != QLM_OK)
      return status;
    // Left registered after a failure, the output would make every retry busy.
    qlm_base::ScopeGuard roll_back([&] {
      // Undoes both steps while the table's lock is still held, because the guard is declared
      // after the lock and so ends before it.
      screens->erase(info->output);
      frames_of(core).output_unregister(info->output);
    });
    screens->insert_or_assign(info->output, identity);
    publish_screens(*core, *screens);
    // Reached only when the list has been sent. If publish_screens throws, this line is skipped
    // and the guard takes the output out again.
    roll_back.dismiss();
    return QLM_OK;
  });
}

QlmStatus qlm_output_unregister(QlmCore* core, std::uint64_t output) {
  return guarded_entry("qlm_output_unregister", [&] {
    require_argument(core != nullptr, "null core in qlm_output_unregister");
    refuse_on_event_thread("qlm_output_unregister called from event thread");

    const auto screens = core->screens.lock();
    // An output that the registry will not let go keeps its row in the table, and no new list is
    // sent.
    if (const QlmStatus status = frames_of(core).output_unregister(output); status != QLM_OK) return status;
    screens->erase(output);
    publish_screens(*core, *screens);
    return QLM_OK;
  });
}

QlmStatus qlm_frame_acquire(QlmCore* core, std::uint64_t output, std::uint64_t target_present_ns,
                            const QlmFrame** out) {
  return guarded_entry("qlm_frame_acquire", [&] {
    require_argument(core && out, "null argument in qlm_frame_acquire");
    // The registry's status is passed on unchanged. There is no succeed() here, so a good acquire
    // does not itself clear an earlier error.
    return frames_of(core).frame_acquire(output, target_present_ns, *out);
  });
}

void qlm_frame_release(QlmCore* core, const QlmFrame* frame) {
  // Has no status to answer with, so a null core or frame is simply ignored.
  if (core && frame) frames_of(core).frame_release(frame);
}

void qlm_frame_presented(QlmCore* core, std::uint64_t output, std::uint64_t seq, std::uint64_t presented_ns,
                         std::uint32_t dropped, std::uint32_t gpu_us, std::uint32_t decode_us) {
  if (core) frames_of(core).frame_presented(output, {seq, presented_ns, dropped, gpu_us, decode_us});
}

QlmStatus qlm_resource_get(QlmCore* core, std::uint64_t resource, QlmResourceData* out) {
  return guarded_entry("qlm_resource_get", [&] {
    require_argument(out != nullptr, "null out in qlm_resource_get");
    require_argument(core != nullptr, "null core in qlm_resource_get");
    qlm_frame::ResourceTable& resources = *frames_of(core).resources();
    const auto lent = resources.resource_get(resource);
    if (!lent) {
      // A miss is answered without throwing, so the text must be stored by hand. The registry is
      // asked a second time, for the reason.
      set_last_error(resources.resource_detail(resource));
      return QLM_ERR_NOT_FOUND;
    }
    *out = *lent;
    return QLM_OK;
  });
}

void qlm_resource_release(QlmCore* core, std::uint64_t resource) {
  if (core) frames_of(core).resources()->resource_release(resource);
}

QlmStatus qlm_preview_register(QlmCore* core, QlmPreviewCallback backend, void* user) {
  return guarded_entry("qlm_preview_register", [&] {
    refuse_on_event_thread("qlm_preview_register called from event thread");
    require_argument(backend != nullptr, "null callback in qlm_preview_register");
    require_argument(core != nullptr, "null core in qlm_preview_register");
    // The backend is registered before the thumbnails are resumed, since that work needs it.
    core->dispatcher.previews().register_backend({backend, user});
    // Only now can a video have one.
    core->dispatcher.media().upkeep.resume_thumbnails(*core->dispatcher.db());
    return succeed();
  });
}

QlmStatus qlm_screen_resolve(const QlmScreenRecord* saved, const QlmScreenRecord* candidates,
                             std::uint32_t count, std::int32_t* out_index) {
  return guarded_entry("qlm_screen_resolve", [&] {
    require_argument(saved && out_index, "null argument in qlm_screen_resolve");
    // A null list is fine when count is 0: the span is empty, and the search runs over no screens.
    require_argument(candidates || count == 0, "null candidate list in qlm_screen_resolve");

    std::vector<ScreenIdentity> attached;
    // Keeps the caller's order, because the index found in this list is handed back as an index
    // into candidates. With two candidates and a match on the second, *out_index becomes 1.
    for (const QlmScreenRecord& record : std::span(candidates, count))
      attached.push_back(identity_of(record));
    const auto index = qlm_live::resolve_screen(identity_of(*saved), attached);
    // No match is a plain answer here: *out_index is not written and no sentence is stored for it.
    // This entry point takes no core at all.
    if (!index) return QLM_ERR_NOT_FOUND;
    *out_index = static_cast<std::int32_t>(*index);
    return QLM_OK;
  });
}
