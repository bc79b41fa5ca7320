/*
 * Exercises the download, verification, unpacking and clean-up of the converter program against a
 * test server. tar_bz2 builds an archive in memory, and the fixture's serve publishes it and
 * returns a Pin whose size and SHA-256 come from the same bytes, so a mismatch arises only when a
 * test changes the served body afterwards. Installs land in the fixture's temporary folder under
 * ffmpeg-helper, in a folder named after the first 16 hex digits of the archive's hash. The last
 * test checks which of those folders a sweep leaves.
 */
#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/qlm-base/files.h"
#include "core/qlm-ffi/dispatch/media/convert/helper.h"
#include "core/qlm-packs/install/shelf_files.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/temp_dir.h"

namespace qlm_test {
namespace {

namespace fs = std::filesystem;
using qlm_packs::helper::Downloaded;
using qlm_packs::helper::Pin;

struct Entry {
  std::string path;
  std::string content;
  unsigned type = AE_IFREG;
  std::string link;
};

// A tar archive compressed with bzip2, as the download host publishes the converter.
std::string tar_bz2(const std::vector<Entry>& entries) {
  std::string bytes;
  archive* writer = archive_write_new();
  archive_write_add_filter_bzip2(writer);
  archive_write_set_format_pax_restricted(writer);
  // libarchive hands its finished output to this callback, with &bytes as the user pointer, so
  // bytes must outlive the writer. Returning size says that the whole block was taken.
  archive_write_open(
      writer, &bytes, nullptr,
      [](archive*, void* out, const void* data, size_t size) -> la_ssize_t {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
        return static_cast<la_ssize_t>(size);
      },
      nullptr);
  for (const Entry& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.path.c_str());
    archive_entry_set_filetype(entry, item.type);
    // No execute bit is stored, so a program that starts after unpacking did not get that
    // permission from the archive.
    archive_entry_set_perm(entry, 0644);
    if (!item.link.empty()) archive_entry_set_symlink(entry, item.link.c_str());
    archive_entry_set_size(entry, item.type == AE_IFREG ? static_cast<la_int64_t>(item.content.size()) : 0);
    archive_write_header(writer, entry);
    if (item.type == AE_IFREG) archive_write_data(writer, item.content.data(), item.content.size());
    archive_entry_free(entry);
  }
  // Closing pushes the last compressed blocks through the callback, so bytes is complete only
  // after it.
  archive_write_close(writer);
  archive_write_free(writer);
  return bytes;
}

constexpr std::string_view program_path = "quillmere-ffmpeg-9.1-linux-x86_64/ffmpeg";
// Names /bin/sh by its full path and uses the shell's own echo, so it needs no PATH lookup. It
// writes one line to each output stream.
const std::string converter = "#!/bin/sh\necho \"converter $*\"\necho 'a line of log' >&2\n";

class ConverterDownload : public testing::Test {
 protected:
  // A second call replaces the archive at the same address, while a Pin returned earlier still
  // describes the older bytes.
  Pin serve(const std::string& archive) {
    host.server.route("/ffmpeg-helper/1/linux-x86_64/quillmere-ffmpeg-9.1-linux-x86_64.tar.bz2", net::Reply{.body = archive});
    return {.url = host.server.url("/ffmpeg-helper/1/linux-x86_64/quillmere-ffmpeg-9.1-linux-x86_64.tar.bz2"),
            .size = archive.size(), .sha256 = qlm_packs::install::hex_digest(archive), .program = std::string(program_path)};
  }
  std::size_t asked() const { return host.server.count("/ffmpeg-helper/1/linux-x86_64/quillmere-ffmpeg-9.1-linux-x86_64.tar.bz2"); }

  net::PackHost host;
  // Overridden, like the next one, so that the environment the tests are started from does not
  // decide which converter is found.
  net::ScopedEnvironment path{"PATH", ""};
  net::ScopedEnvironment local{"QLM_FFMPEG_HELPER", ""};
  TempDir folder;
  std::atomic<bool> cancel = false;
};

TEST_F(ConverterDownload, AConversionDownloadsProvesUnpacksAndRunsTheConverter) {
  const Pin pin = serve(tar_bz2({{std::string(program_path), converter}, {"quillmere-ffmpeg-9.1-linux-x86_64/LICENSE", "GPL"}}));
  const qlm_ffi::InstalledFfmpeg helper(Downloaded(pin, std::nullopt), folder.path());
  EXPECT_TRUE(helper.available());

  std::vector<std::pair<std::uint64_t, std::uint64_t>> steps;
  const fs::path program = helper.ensure({}, [&](std::uint64_t done, std::uint64_t total) { steps.emplace_back(done, total); });
  EXPECT_EQ(program, folder / "ffmpeg-helper" / pin.sha256.substr(0, 16) / program_path);
  using Step = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(steps.front(), Step(0, pin.size));
  EXPECT_EQ(steps.back(), Step(pin.size, pin.size));
  // Two steps up, past the archive's own top folder, is the folder named after the hash. Its
  // marker holds the full digest, not just the 16 digits of the name.
  EXPECT_EQ(qlm_base::read_file(program.parent_path().parent_path() / ".verified"), pin.sha256);

  std::vector<std::string> lines;
  qlm_ffi::Helper::run(program, {"-i", "in.mkv"}, {}, [&](qlm_ffi::Helper::Stream, std::string_view line) {
    lines.emplace_back(line);
  });
  EXPECT_THAT(lines, testing::UnorderedElementsAre("converter -i in.mkv", "a line of log"));

  // Installed once: the next conversion asks nobody.
  EXPECT_EQ(helper.ensure({}, {}), program);
  EXPECT_EQ(asked(), 1U);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "ffmpeg-helper"), fs::directory_iterator()), 1)
      << "no staging folder is left";
}

TEST_F(ConverterDownload, ATamperedArchiveIsRefusedAndHostileEntriesWriteNothingOutside) {
  const std::string archive = tar_bz2({{std::string(program_path), converter}});
  Pin pin = serve(archive);
  std::string tampered = archive;
  // One changed bit in the middle keeps the length equal to the pin's size, so the size cannot
  // give the change away and the hash has to.
  tampered[tampered.size() / 2] ^= 1;
  host.server.route("/ffmpeg-helper/1/linux-x86_64/quillmere-ffmpeg-9.1-linux-x86_64.tar.bz2", net::Reply{.body = tampered});
  const Downloaded refusing(pin, std::nullopt);
  const auto refused = refusing.ensure(folder.path(), cancel, {});
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().what(), testing::StartsWith("the converter did not download: its SHA-256 is "));

  const fs::path outside = folder / "outside";
  // The entries before the program try to write elsewhere: up through "..", by an absolute path,
  // and by a link followed by a file of the same name, which would create outside if the link were
  // followed. The program comes last, so the install must get past them and still succeed.
  const Pin hostile = serve(tar_bz2({{"../outside", "escaped"},
                                     {(folder / "absolute").native(), "escaped"},
                                     {"quillmere-ffmpeg-9.1-linux-x86_64/link", "", AE_IFLNK, outside.native()},
                                     {"quillmere-ffmpeg-9.1-linux-x86_64/link", "through the link"},
                                     {std::string(program_path), converter}}));
  const auto program = Downloaded(hostile, std::nullopt).ensure(folder.path(), cancel, {});
  ASSERT_TRUE(program) << program.error().what();
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(folder / "absolute"));
  EXPECT_FALSE(fs::exists(folder / "ffmpeg-helper" / "outside"));
  EXPECT_FALSE(fs::is_symlink(program->parent_path() / "link"));

  const Pin lacking = serve(tar_bz2({{"other/ffmpeg", converter}}));
  EXPECT_EQ(std::string(Downloaded(lacking, std::nullopt).ensure(folder.path(), cancel, {}).error().what()),
            fmt::format("the converter did not unpack: {} is not in it", program_path));
  EXPECT_EQ(std::string(Downloaded(Pin{.url = "x", .size = 1, .sha256 = std::string(64, '0'), .program = "p"}, std::nullopt)
                            .ensure(folder.path(), cancel, {})
                            .error()
                            .what()),
            "no converter for this computer: its archive is not published yet");
}

TEST_F(ConverterDownload, SweepingKeepsTheCurrentVersionAndAnotherProcesssDownload) {
  const Pin pin = serve(tar_bz2({{std::string(program_path), converter}}));
  const Downloaded helper(pin, std::nullopt);
  ASSERT_TRUE(helper.ensure(folder.path(), cancel, {}));
  const fs::path helpers = folder / "ffmpeg-helper";
  // A process that still runs is installing; one that has ended left its download behind.
  const pid_t alive = fork();
  // The child only waits for a signal, which keeps its process id in use during the sweep.
  if (alive == 0) {
    pause();
    _exit(0);
  }
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  // Reaping frees the process id; until then the ended child would be a zombie, which still looks
  // alive to kill(pid, 0).
  waitpid(ended, nullptr, 0);
  // The third name has the 16 digits of a version folder but belongs to another hash than the
  // pin's.
  for (const auto& name : {fmt::format(".download-{}", alive), fmt::format(".download-{}", ended), std::string("0123456789abcdef")}) {
    fs::create_directories(helpers / name / "tree");
  }
  qlm_base::write_atomic(helpers / "stray", "x");
  helper.sweep(folder.path());
  // Has to come before the last sweep, which must find no running owner for the download that is
  // left.
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);

  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(helpers)) left.push_back(entry.path().filename());
  EXPECT_THAT(left, testing::UnorderedElementsAre(pin.sha256.substr(0, 16), fmt::format(".download-{}", alive)));
  Downloaded(std::nullopt, std::nullopt).sweep(folder.path());
  EXPECT_TRUE(fs::is_empty(helpers)) << "without a pin everything goes";
}

}  // namespace
}  // namespace qlm_test
