/*
 * Runs real programs through command_line, which answers their first output line trimmed, or
 * nothing when that line is blank, the program fails or it is missing.
 */
#include <gtest/gtest.h>

#include "core/qlm-ffi/remote_door/command_line.h"

namespace qlm_ffi::remote_door {
namespace {

TEST(CommandLine, AnswersTheFirstLineTrimmedOrNothing) {
  EXPECT_EQ(command_line("printf", {"  Hall Mac \\nsecond\\n"}), "Hall Mac");
  EXPECT_EQ(command_line("printf", {" \\n"}), std::nullopt);
  EXPECT_EQ(command_line("printf", {"\\377\\n"}), std::nullopt);
  EXPECT_EQ(command_line("false", {}), std::nullopt);
  // A line was printed, yet exit status 3 discards it.
  EXPECT_EQ(command_line("sh", {"-c", "echo name; exit 3"}), std::nullopt);
  EXPECT_EQ(command_line("no-such-program-for-quillmere", {}), std::nullopt);
}

}  // namespace
}  // namespace qlm_ffi::remote_door
