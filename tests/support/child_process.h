// Whether a test may start a program of its own with QProcess.
#pragma once

namespace qlm_test {

// Qt starts the child with a clone that ThreadSanitizer cannot follow, and the sanitizer then
// aborts the whole test program. Tests that need QProcess skip themselves in that build; the desktop
// tests' own programs start with `ChildProgram` (tests/support/app), over posix_spawn, which works there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QLM_TEST_QPROCESS_ABORTS 1
#endif
#endif
#ifdef QLM_TEST_QPROCESS_ABORTS
inline constexpr bool can_start_with_qprocess = false;
#else
inline constexpr bool can_start_with_qprocess = true;
#endif

}  // namespace qlm_test
