// What every C entry point does at its edge: no exception gets out, and a failure becomes a status
// and the calling thread's last error.
#pragma once

#include <string>
#include <string_view>

#include "core/include/quillmere.h"

namespace qlm_ffi {

// Keeps at most 4096 bytes of whole characters, up to the first NUL.
void set_last_error(std::string_view text);
// Clears the last error and answers QLM_OK.
QlmStatus succeed();
[[nodiscard]] const char* last_error();

// Call inside a catch block: stores the exception's sentence and answers its status. One that is
// not a qlm_base::Error is a fault of the engine, reported as "panic inside {place}".
QlmStatus report_current_exception(std::string_view place);

// Runs an entry point's body, which returns a status or throws.
template <typename Body>
QlmStatus guarded_entry(std::string_view entry_point, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return report_current_exception(entry_point);
  }
}

// Throw QlmError with the complaint: when the argument check fails, or on the event thread.
void require_argument(bool is_usable, const char* complaint);
void refuse_on_event_thread(const char* complaint);

// A C string as valid UTF-8; null is the empty text.
[[nodiscard]] std::string text_of(const char* text);

}  // namespace qlm_ffi
