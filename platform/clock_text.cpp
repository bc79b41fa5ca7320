/*
 * Turns nanoseconds into stopwatch text by whole-number division.
 */
#include "platform/clock_text.h"

#include "platform/strings.h"

namespace qlm {

QString clockText(std::uint64_t ns) {
  const std::uint64_t seconds = ns / nsPerSecond;
  const std::uint64_t minutes = seconds / 60;
  // For 299'999'999'999 ns, seconds is 299 and minutes 4: "4:59".
  if (minutes < 60) return qformat("{}:{:02}", minutes, seconds % 60);
  return qformat("{}:{:02}:{:02}", minutes / 60, minutes % 60, seconds % 60);
}

}  // namespace qlm
