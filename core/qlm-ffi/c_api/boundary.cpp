/*
 * Turns exceptions into C statuses and keeps the sentence that goes with them in a buffer of the
 * calling thread. A throw inside an entry point's body reaches report_current_exception, which
 * stores the text through set_last_error and picks the status through c_status. A body that ends
 * in succeed() empties the buffer instead. Since each thread has its own buffer, a caller must
 * read the error on the thread that got the failure.
 */
#include "core/qlm-ffi/c_api/boundary.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_bus.h"

namespace qlm_ffi {
namespace {

constexpr std::size_t max_error_bytes = 4096;

// A plain array has no destructor, so it still stands when a core is closed from an exit handler.
thread_local std::array<char, max_error_bytes + 1> last_error_text{};

QlmStatus c_status(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::invalid_argument: return QLM_ERR_INVALID_ARG;
    case ErrorKind::not_found: return QLM_ERR_NOT_FOUND;
    case ErrorKind::io: return QLM_ERR_IO;
    case ErrorKind::corrupt: return QLM_ERR_CORRUPT;
    case ErrorKind::version: return QLM_ERR_VERSION;
    case ErrorKind::busy: return QLM_ERR_BUSY;
    case ErrorKind::internal: return QLM_ERR_INTERNAL;
    case ErrorKind::unimplemented: return QLM_ERR_UNIMPLEMENTED;
    case ErrorKind::pending: return QLM_ERR_PENDING;
    case ErrorKind::superseded: return QLM_ERR_SUPERSEDED;
  }
  return QLM_ERR_INTERNAL;
}

}  // namespace

void set_last_error(std::string_view text) {
  // Without a NUL, find gives npos and substr keeps the whole text. The cut to 4096 bytes leaves
  // the array's last byte for the terminator.
  const std::string clean = qlm_base::clean_utf8(text.substr(0, text.find('\0')));
  *std::ranges::copy(qlm_base::truncate_utf8(clean, max_error_bytes), last_error_text.begin()).out = '\0';
}

QlmStatus succeed() {
  last_error_text.front() = '\0';
  return QLM_OK;
}

// The address stays the same for the thread's life, but the next failure or succeed() on that
// thread overwrites the text.
const char* last_error() { return last_error_text.data(); }

QlmStatus report_current_exception(std::string_view place) {
  try {
    // Rethrows the exception being handled so that it can be sorted by type. With none in flight,
    // this would end the process.
    throw;
  } catch (const qlm_base::Error& error) {
    set_last_error(error.what());
    return c_status(error.kind());
  } catch (...) {
    set_last_error(fmt::format("panic inside {}", place));
    return QLM_ERR_INTERNAL;
  }
}

void require_argument(bool is_usable, const char* complaint) {
  if (!is_usable) throw QlmError(ErrorKind::invalid_argument, complaint);
}

void refuse_on_event_thread(const char* complaint) {
  if (EventBus::on_event_thread()) throw QlmError(ErrorKind::busy, complaint);
}

std::string text_of(const char* text) { return text ? qlm_base::clean_utf8(text) : std::string(); }

}  // namespace qlm_ffi
