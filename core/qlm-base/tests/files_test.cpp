/*
 * Tests file access on a real temporary directory, with faults injected at chosen steps to stand
 * for a full disk or a failing device. For atomic writes the point is what is left behind: after a
 * failure the old contents must still be there and no temporary file beside them. The remaining
 * tests cover how absence is told from failure, and a log that rotates by size and must not throw
 * when it cannot write.
 */
#include "core/qlm-base/files.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/log.h"
#include "tests/support/temp_dir.h"

namespace qlm_base {
namespace {

using namespace testing;
using qlm_test::TempDir;

TEST(AtomicWrite, AFailureAtAnyStepLeavesTheOldFileAndNoOther) {
  const TempDir dir;
  const auto target = dir.write("song", "old");
  // A failed flush is reported with the same verb as a failed write, so two steps share "write ".
  const std::pair<FileStep, const char*> steps[] = {{FileStep::create, "create "},
                                                    {FileStep::write, "write "},
                                                    {FileStep::sync, "write "},
                                                    {FileStep::rename, "replace "}};
  for (const auto& [failing, verb] : steps) {
    // The hook is asked at each step: 0 lets it go ahead and any other value is the errno it fails
    // with. The fault ends with this object, so the next round starts without it.
    const ScopedFileFault fault([&](FileStep step, const auto&) { return step == failing ? ENOSPC : 0; });
    EXPECT_THAT(
        [&] { write_atomic(target, "new"); },
        ThrowsMessage<FileError>(AllOf(StartsWith(verb + target.string()), HasSubstr("No space left"))));
    EXPECT_EQ(read_file(target), "old");
    EXPECT_THAT(list_directory(dir.path()), ElementsAre("song"));
  }
}

TEST(AtomicWrite, AFolderThatCannotBeFlushedDoesNotFailIt) {
  const TempDir dir;
  // Matches the flush of the directory itself, not that of the file in it, which still has to
  // succeed.
  const ScopedFileFault fault([&](FileStep step, const auto& path) {
    return step == FileStep::sync && path == dir.path() ? EINVAL : 0;
  });
  write_atomic(dir / "song", "new");
  EXPECT_EQ(read_file(dir / "song"), "new");
}

TEST(AtomicWrite, ABatchLandsWholeOrLeavesEveryFileAsItWas) {
  const TempDir dir;
  std::vector<AtomicWrite> files;
  // More than are flushed at once, in two folders, one of them replacing a file.
  for (int i = 0; i < 150; ++i) files.push_back({dir / (i % 2 == 0 ? "a" : "b") / fmt::format("{}", i), fmt::format("new {}", i)});
  make_directories(dir / "a");
  make_directories(dir / "b");
  (void)dir.write("b/7", "old");

  // A flush that fails for the hundredth file renames none of them.
  for (const FileStep failing : {FileStep::write, FileStep::sync}) {
    // File 99 is the hundredth, since counting starts at 0. The dot matters: "99." matches a name
    // that has something added after the target's name, not the target "99" itself.
    const ScopedFileFault fault([&](FileStep step, const auto& path) {
      return step == failing && path.filename().string().starts_with("99.") ? EIO : 0;
    });
    EXPECT_THROW(write_atomic_all(files), FileError);
    EXPECT_EQ(read_file(dir / "b/7"), "old");
    EXPECT_THAT(list_directory(dir / "a"), IsEmpty());
    // Being odd, both 7 and 99 go to folder b. Only the old "7" may remain there, so the temporary
    // files of the whole batch must be gone too.
    EXPECT_THAT(list_directory(dir / "b"), ElementsAre("7"));
  }

  write_atomic_all(files);
  for (const auto& file : files) EXPECT_EQ(read_file(file.target), file.bytes);
  // Each folder receives 75 files. "b/7" is replaced, not added, so a total above 150 would mean
  // that a temporary file was left.
  EXPECT_EQ(list_directory(dir / "a").size() + list_directory(dir / "b").size(), 150U);
}

TEST(Files, OnlyAMissingFileIsAbsence) {
  const TempDir dir;
  const auto file = dir.write("file", "x");
  EXPECT_EQ(file_info(dir / "missing"), std::nullopt);
  EXPECT_FALSE(remove_file(dir / "missing"));
  // Looking below a regular file fails with ENOTDIR, not ENOENT. Reporting that as absence would
  // hide a broken path, so it throws, as does reading a directory as a file.
  EXPECT_THROW((void)file_info(file / "below"), FileError);
  EXPECT_THROW((void)read_file_if_present(dir.path()), FileError);
  EXPECT_THROW(make_directories(file), FileError);
}

TEST(Files, ANulInAPathNeverNamesAnotherFile) {
  const TempDir dir;
  const auto file = dir.write("file", "x");
  // The explicit length keeps the NUL in the string. A system call would stop reading there and
  // see the path of `file`, deleting the wrong file.
  EXPECT_THROW(remove_file(file.string() + std::string("\0.tmp", 5)), FileError);
  EXPECT_TRUE(file_info(file));
}

TEST(Files, ReadingAPipeDoesNotWait) {
  const TempDir dir;
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(read_file(dir / "pipe"), "");
}

TEST(Log, AppendsLinesAndRotatesPastEightMebibytes) {
  const TempDir dir;
  const LogSink log(dir.path());
  const auto file = dir / "logs/quillmere.log";
  log.write(LogLevel{7}, "sync", "first");
  EXPECT_THAT(read_file(file), MatchesRegex("[0-9-]{10}T[0-9:]{8}\\.[0-9]{3}Z level=7 sync: first\n"));

  // At exactly 8 MiB the file is not yet past the limit, so the next line is still appended. That
  // line takes it over, and the one after finds it too large and rotates first.
  std::filesystem::resize_file(file, 8 * 1024 * 1024);
  log.info("", "still fits");
  EXPECT_THAT(list_directory(dir / "logs"), SizeIs(1));
  log.warn("agent", "moves it aside");
  EXPECT_THAT(read_file(dir / "logs/quillmere.log.1"), EndsWith(" info : still fits\n"));
  EXPECT_THAT(read_file(file), MatchesRegex("[^ ]+ warn agent: moves it aside\n"));

  // The sink's directory is a regular file here, so no log can be created below it.
  EXPECT_NO_THROW(LogSink(file).error("agent", "nowhere to go"));
}

}  // namespace
}  // namespace qlm_base
