// How much longer a budget of real time stretches in a sanitizer build.
#pragma once

namespace qlm_test {

// Every step of an instrumented program is several times slower, and at its end the leak checker
// reads the whole heap; a test that holds the program to a time the operator would notice allows
// this much more there. A plain build keeps the budget as it stands.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QLM_TEST_SANITIZED 1
#endif
#endif
#ifdef QLM_TEST_SANITIZED
inline constexpr int sanitizer_slowdown = 3;
#else
inline constexpr int sanitizer_slowdown = 1;
#endif

}  // namespace qlm_test
