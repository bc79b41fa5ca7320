// The C entry points for a core's life, its requests and its events.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/log.h"
#include "core/qlm-ffi/c_api/boundary.h"
#include "core/qlm-ffi/core.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-store/open/autosave.h"

using namespace qlm_ffi;

namespace {

// Paths keep their bytes: a folder's name need not be UTF-8 here.
std::filesystem::path path_argument(const char* path, std::string_view name) {
  // Building a path from a null pointer is undefined, so null is refused first, with the
  // argument's name in the complaint.
  if (path == nullptr) throw QlmError(ErrorKind::invalid_argument, fmt::format("{} is null", name));
  return path;
}

// With `home_in_install_base`, the AI apps whose settings the assistant changes are looked for in
// the install base's "assistant-home" rather than in the user's home.
template <typename InstallBase>
QlmCore* create_core(std::string_view entry_point, const char* library_root, InstallBase install_base,
                     std::uint32_t abi_version, bool home_in_install_base) {
  // Stays null when the version check, a path, the library or the constructor fails. The status of
  // guarded_entry is dropped because the caller gets a pointer; the reason is in qlm_last_error.
  QlmCore* core = nullptr;
  guarded_entry(entry_point, [&] {
    // Comes before the paths are looked at or the library is opened, so a shell built for another
    // ABI touches no files.
    if (abi_version != QLM_ABI_VERSION) {
      throw QlmError(ErrorKind::version,
                     fmt::format("ABI mismatch: shell compiled for {}, library provides {}", abi_version,
                                 qlm_abi_version()));
    }
    const std::filesystem::path root = path_argument(library_root, "library_root");
    // The base arrives as a callable so that it runs inside the guard: what it throws, such as the
    // complaint about a null install_base, becomes the last error too.
    const std::filesystem::path base = install_base();
    std::optional<std::filesystem::path> assistant_home;
    if (home_in_install_base) assistant_home = base / "assistant-home";
    core = new QlmCore(qlm_store::Library::open(root, base), assistant_home);
    // The three doors start only after the constructor has finished, since each is given the
    // running dispatcher.
    core->assistant.start_from_settings(core->dispatcher);
    core->remote.start_from_settings(core->dispatcher);
    core->sync.start_from_settings(core->dispatcher);
    return succeed();
  });
  return core;
}

// Each lost document becomes "kind id: error", and the entries are joined with "; " into the one
// sentence that the last error can hold.
std::string lost_edits_text(const std::vector<qlm_store::SaveFailure>& lost) {
  std::vector<std::string> entries;
  for (const auto& [key, error] : lost) {
    entries.push_back(fmt::format("{} {}: {}", qlm_store::info_of(key.kind).name, key.id, error));
  }
  return fmt::format(
      "qlm_core_destroy: {} dirty document(s) could not be written and their edits are lost: {}", lost.size(),
      fmt::join(entries, "; "));
}

pb::Request decode_request(const std::uint8_t* bytes, std::uint64_t length) {
  pb::Request request;
  // The protobuf parser takes its length as an int. A length of 2147483648 does not fit a 32-bit
  // int and would turn negative in the cast, so it is refused before the parser sees it.
  if (!std::in_range<int>(length) || !request.ParseFromArray(bytes, static_cast<int>(length))) {
    throw QlmError(ErrorKind::invalid_argument,
                   fmt::format("undecodable request: these {} bytes are not a Request", length));
  }
  return request;
}

}  // namespace

std::uint32_t qlm_abi_version() { return QLM_ABI_VERSION; }

QlmCore* qlm_core_create(const char* library_root, std::uint32_t abi_version) {
  return create_core("qlm_core_create", library_root, qlm_store::install_base, abi_version, false);
}

QlmCore* qlm_core_create_in(const char* library_root, const char* install_base, std::uint32_t abi_version) {
  return create_core(
      "qlm_core_create_in", library_root, [=] { return path_argument(install_base, "install_base"); },
      abi_version, true);
}

void qlm_core_destroy(QlmCore* core) {
  guarded_entry("qlm_core_destroy", [&] {
    // A refusal leaves the core untouched and still owned by the caller. The function returns
    // nothing, so only the last error tells.
    refuse_on_event_thread("qlm_core_destroy called from event thread");
    if (core == nullptr) return QLM_OK;
    // Takes ownership before the first step that can throw, so the core is deleted however the
    // body ends, lost edits included.
    const std::unique_ptr<QlmCore> owned(core);
    core->ble->set_callback({});
    core->sync.stop();
    core->assistant.shut();
    core->remote.stop();
    // Flushes after sync, the assistant and the remote have been stopped, so that the last write
    // comes after their work.
    const auto lost = core->dispatcher.flush_autosave();
    // Unwinding deletes the core before guarded_entry's handler runs, so the sentence about lost
    // edits is stored last and the core's own shutdown cannot overwrite it.
    if (!lost.empty()) throw QlmError(ErrorKind::io, lost_edits_text(lost));
    return succeed();
  });
}

QlmStatus qlm_core_call(QlmCore* core, const std::uint8_t* request, std::uint64_t len, QlmBuf* out) {
  pb::Response response;
  // The call has two guarded stages. An unknown exception while decoding or handling is reported
  // as "panic inside dispatcher", one while encoding the answer as "panic inside qlm_core_call".
  const QlmStatus answered = guarded_entry("dispatcher", [&] {
    refuse_on_event_thread("qlm_core_call called from event thread");
    require_argument(core && out && request && len != 0, "null argument or empty request");
    const pb::Request decoded = decode_request(request, len);
    // The phone remote's, the assistant's and church sync's own kinds never reach the dispatcher.
    if (remote_door::RemoteControl::answers(decoded)) {
      response = core->remote.call(core->dispatcher, decoded);
    } else if (assistant::AssistantControl::answers(decoded)) {
      response = core->assistant.call(core->dispatcher, decoded);
    } else if (sync::SyncControl::answers(decoded)) {
      response = core->sync.call(core->dispatcher, decoded);
    } else {
      response = core->dispatcher.call(decoded);
    }
    // The last error is not cleared yet; succeed() does that once the answer has been encoded as
    // well.
    return QLM_OK;
  });
  // A failed request returns before any buffer is made, so *out is left alone and there is nothing
  // to release.
  if (answered != QLM_OK) return answered;
  // A fault from here on is the entry point's own, not the handler's.
  return guarded_entry("qlm_core_call", [&] {
    *out = core->responses.hand_out(response);
    return succeed();
  });
}

void qlm_buf_release(QlmCore* core, QlmBuf buffer) {
  // An empty response is handed out as a zero buffer that has no entry in the table, so a length
  // of 0 needs no release.
  if (core != nullptr && buffer.len != 0) core->responses.release(buffer.data);
}

QlmStatus qlm_core_subscribe(QlmCore* core, QlmEventCallback callback, void* user, std::uint64_t* out_id) {
  return guarded_entry("qlm_core_subscribe", [&] {
    refuse_on_event_thread("qlm_core_subscribe called from event thread");
    require_argument(core && callback && out_id, "null argument in subscribe");
    *out_id = core->bus->subscribe(callback, user);
    return succeed();
  });
}

QlmStatus qlm_core_unsubscribe(QlmCore* core, std::uint64_t id) {
  return guarded_entry("qlm_core_unsubscribe", [&] {
    refuse_on_event_thread("called from event thread");
    require_argument(core != nullptr, "null core");
    core->bus->unsubscribe(id);
    return succeed();
  });
}

const char* qlm_last_error() { return last_error(); }

void qlm_log(QlmCore* core, std::uint32_t level, const char* target, const char* message) {
  if (core == nullptr || message == nullptr) return;
  // A null target becomes the empty text through text_of, while a null message has already ended
  // the call.
  core->dispatcher.log().write(qlm_base::LogLevel{level}, text_of(target), text_of(message));
}

std::uint64_t qlm_now_ns() { return qlm_base::now_ns(); }
