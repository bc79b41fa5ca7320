/*
 * Exercises the path a downloaded release takes: signing and checking a folder, unpacking a
 * tarball, staging it beside the running copy, and working out what kind of build a folder is. The
 * tests build real release folders and tarballs in a scratch tree, then damage one thing at a time
 * and compare the exact reason given. Failure cases also look at the disk afterwards, because a
 * refused release must leave no partial copy behind. The build-kind test mostly feeds made-up
 * facts to the decision and reads a real folder only at its end.
 */
#include "platform/update/installer.h"

#include <gmock/gmock.h>

#include "platform/update/build_detector.h"
#include "platform/update/release_manifest.h"
#include "platform/update/tests/release_fixture.h"
#include "platform/update/unpack.h"

namespace qlm::update {
namespace {

namespace fs = std::filesystem;
using namespace qlm_test::update;

// Gives a test its own scratch tree and signing key. Members are initialised in declaration order,
// so root must stay above apps and keys above key; the constructor's body runs after them and
// creates both folders at once.
class Releases : public testing::Test {
 protected:
  Releases() { fs::create_directories(apps); }
  ~Releases() override { fs::remove_all(root); }

  // The process id keeps test programs running side by side apart. Tests within one process reuse
  // the same path, so the destructor has to clear it before the next test starts.
  const fs::path root = fs::temp_directory_path() / ("qlm-releases-" + std::to_string(getpid()));
  const fs::path apps = root / "apps";
  const qlm_base::Ed25519KeyPair keys = freshKeys();
  const std::string key = keyText(keys);
};

TEST_F(Releases, AFolderIsGenuineOnlyWhenSignedAndWhole) {
  const fs::path folder = apps / "quillmere";
  makeRelease(folder, "2.0.0", "confirm", keys);
  EXPECT_EQ(whyNotGenuine(folder, key), std::nullopt);
  // The folder is untouched here and only the expected key differs, so the signature alone must
  // cause the refusal.
  EXPECT_EQ(whyNotGenuine(folder, keyText(freshKeys())),
            "the release's manifest isn't signed by this build's key");

  // Every case works on the same folder, so mend must restore exactly what spoil changed, mode
  // included, or the next case would report the previous fault. The "changed" case swaps in text
  // of the same length, so comparing sizes would not reveal it.
  const struct {
    std::string name;
    std::function<void()> spoil;
    std::function<void()> mend;
    std::string fault;
  } cases[] = {
      {"extra file", [&] { writeFile(folder / "bin/extra", "x"); }, [&] { fs::remove(folder / "bin/extra"); },
       "bin/extra is not in the manifest"},
      {"changed", [&] { writeFile(folder / "lib/libquillmere.so", "library 2.0.1"); },
       [&] { writeFile(folder / "lib/libquillmere.so", "library 2.0.0"); },
       "lib/libquillmere.so has other content"},
      {"mode", [&] { fs::permissions(folder / "lib/libquillmere.so", fs::perms(0755)); },
       [&] { fs::permissions(folder / "lib/libquillmere.so", fs::perms(0644)); },
       "lib/libquillmere.so has another mode"},
      {"missing", [&] { fs::rename(folder / "share/quillmere/stand-in", root / "kept"); },
       [&] { fs::rename(root / "kept", folder / "share/quillmere/stand-in"); },
       "share/quillmere/stand-in is missing"},
      {"relinked",
       [&] {
         // A symlink can't be created over an existing name, hence the removal first. From lib,
         // "../.." leads to apps, one level above the release.
         fs::remove(folder / "lib/up");
         fs::create_directory_symlink("../..", folder / "lib/up");
       },
       [&] {
         fs::remove(folder / "lib/up");
         fs::create_directory_symlink("..", folder / "lib/up");
       },
       "lib/up is not the link the manifest lists"},
  };
  for (const auto& c : cases) {
    c.spoil();
    EXPECT_EQ(whyNotGenuine(folder, key), c.fault) << c.name;
    c.mend();
    // Proves that the mend worked, so the next case starts from a genuine folder.
    EXPECT_EQ(whyNotGenuine(folder, key), std::nullopt) << c.name;
  }
  // The link's own path counts from the release's root, and its target is resolved from the folder
  // that holds the link: ".." from lib is the root itself, still inside, while "../.." is one step
  // too far.
  EXPECT_TRUE(linkStaysInside("lib/up", ".."));
  EXPECT_FALSE(linkStaysInside("lib/up", "../.."));
  EXPECT_FALSE(linkStaysInside("a", "/etc"));
  // From a/b, two steps up reach the root, and x/../y then comes down to y, so a target may
  // contain ".." as long as it doesn't pass the root.
  EXPECT_TRUE(linkStaysInside("a/b/c", "../../x/../y"));
}

TEST_F(Releases, StagesASignedTarballBesideTheRunningFolder) {
  const fs::path running = apps / "quillmere";
  makeRelease(running, "1.0.0", "confirm", keys);
  makeRelease(root / "made", "2.0.0-beta.1", "confirm", keys);
  writeTarball(root / "good.tar.zst", entriesOf(root / "made", "quillmere-2.0.0-beta.1"));
  const UpdateInstaller installer(running, root / "handoff", key);
  // The staged folder is a hidden sibling of the running one, named from the version.
  EXPECT_EQ(installer.stagedPath("2.0.0-beta.1"), apps / ".quillmere-2.0.0-beta.1");

  // Poses as the remains of an interrupted attempt. unpackRelease creates its destination with
  // mkdir, which fails on an existing folder, so the remains have to be cleared before unpacking.
  fs::create_directories(apps / ".quillmere-2.0.0-beta.1" / "left-over");
  const auto staged = installer.stage(root / "good.tar.zst", "2.0.0-beta.1");
  // Must be an ASSERT: the lines below dereference the result.
  ASSERT_TRUE(staged) << staged.error();
  EXPECT_EQ(*staged, apps / ".quillmere-2.0.0-beta.1");
  EXPECT_EQ(whyNotGenuine(*staged, key), std::nullopt) << "an earlier attempt's copy is replaced";
  EXPECT_TRUE(fs::is_symlink(*staged / "lib/up"));

  // The tarball is intact and signed with the right key, but its manifest says 2.0.0-beta.1.
  // Asking for 2.0.0 must therefore fail, and the folder for 2.0.0 must not remain.
  EXPECT_EQ(installer.stage(root / "good.tar.zst", "2.0.0").error(),
            "The download isn't Quillmere 2.0.0. Nothing changed.");
  EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0"));
  // Shares the running folder with the first installer, so both stage to the same path. The failed
  // attempt is expected to leave nothing there, not even the good copy staged above.
  const UpdateInstaller stranger(running, root / "handoff", keyText(freshKeys()));
  EXPECT_EQ(stranger.stage(root / "good.tar.zst", "2.0.0-beta.1").error(),
            "The download isn't signed by Harrowdeen. Nothing changed.");
  EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0-beta.1"));
  EXPECT_EQ(installer.stage(root / "missing.tar.zst", "2.0.0").error(),
            "The download couldn't be opened. Nothing changed.");
  // Nowhere to write beside the running copy: the copy fails, not the download.
  writeFile(root / "not-a-folder", "x");
  // The parent of the running folder is a regular file, so no sibling can be created. The tarball
  // is the good one, which is why the message differs from that for an unreadable download;
  // UnpackError::notWritten carries this distinction.
  const UpdateInstaller stuck(root / "not-a-folder" / "quillmere", root / "handoff", key);
  EXPECT_EQ(stuck.stage(root / "good.tar.zst", "2.0.0-beta.1").error(),
            "Quillmere couldn't copy 2.0.0-beta.1 beside itself. Nothing changed.");
}

TEST_F(Releases, RefusesAHostileTarballAndWritesNothingOutsideIt) {
  makeRelease(root / "made", "2.0.0", "confirm", keys);
  const auto good = entriesOf(root / "made", "q");
  // Each entry breaks one rule of unpackInto, and fault is the exact reason expected, quoting the
  // entry's name as stored in the tarball.
  const struct {
    std::string name;
    TarEntry entry;
    std::string fault;
  } cases[] = {
      {"climbs", {.name = "q/../escaped", .content = "x"}, "q/../escaped climbs out of the release"},
      {"deep climb",
       {.name = "q/bin/../../escaped", .content = "x"},
       "q/bin/../../escaped climbs out of the release"},
      {"absolute", {.name = "/tmp/escaped", .content = "x"}, "/tmp/escaped is an absolute path"},
      {"outward link",
       {.name = "q/bin/out", .type = AE_IFLNK, .content = "../../escaped"},
       "q/bin/out links outside the release"},
      {"absolute link",
       {.name = "q/bin/out", .type = AE_IFLNK, .content = "/etc/passwd"},
       "q/bin/out links outside the release"},
      {"device",
       {.name = "q/bin/null", .type = AE_IFCHR},
       "q/bin/null is neither a file, a folder nor a link"},
      {"pipe", {.name = "q/bin/pipe", .type = AE_IFIFO}, "q/bin/pipe is neither a file, a folder nor a link"},
      {"set-id", {.name = "q/bin/root", .mode = 04755, .content = "x"}, "q/bin/root has a set-id bit"},
      {"hard link",
       {.name = "q/bin/hard", .content = "/etc/passwd", .hardLink = true},
       "q/bin/hard is a hard link"},
      {"second folder",
       {.name = "other/file", .content = "x"},
       "other/file lies outside the release's folder"},
  };
  const UpdateInstaller installer(apps / "quillmere", root / "handoff", key);
  for (const auto& c : cases) {
    auto entries = good;
    // The top folder q/ stays first, so it is already settled as the release's folder when the bad
    // entry arrives; "other/file" is judged against it. Entries unpacked earlier also give the
    // clean-up something to remove.
    entries.insert(entries.begin() + 3, c.entry);
    writeTarball(root / "bad.tar.zst", entries);
    const auto unpacked = unpackRelease(root / "bad.tar.zst", root / "out");
    ASSERT_FALSE(unpacked) << c.name;
    EXPECT_EQ(unpacked.error().reason, c.fault) << c.name;
    EXPECT_FALSE(unpacked.error().notWritten) << c.name;
    // Also a precondition of the next round, since unpackRelease needs a destination that doesn't
    // exist.
    EXPECT_FALSE(fs::exists(root / "out")) << c.name;
    // With the top folder dropped, "q/../escaped" would become out/../escaped, which is this path.
    EXPECT_FALSE(fs::exists(root / "escaped")) << c.name;
    EXPECT_EQ(installer.stage(root / "bad.tar.zst", "2.0.0").error(),
              "The download couldn't be opened. Nothing changed.")
        << c.name;
    EXPECT_FALSE(fs::exists(apps / ".quillmere-2.0.0")) << c.name;
  }
  writeFile(root / "junk.tar.zst", "not a tarball at all");
  EXPECT_FALSE(unpackRelease(root / "junk.tar.zst", root / "out"));
}

TEST_F(Releases, TellsTheBuildKindFromWhereAndWhatTheFolderIs) {
  // The baseline that decideBuild calls direct; the cases below alter a copy of it.
  const BuildFacts mine{.folder = "/home/ann/apps/quillmere",
                        .releaseFolder = true,
                        .signedByMaker = true,
                        .parentWritable = true,
                        .readOnly = false};
  // Works on a copy, so a change made for one expectation can't leak into the next.
  const auto with = [&](auto change) {
    BuildFacts facts = mine;
    change(facts);
    return decideBuild(facts);
  };
  EXPECT_EQ(decideBuild(mine), BuildKind::direct);
  EXPECT_EQ(with([](BuildFacts& f) { f.folder = "/usr/local/quillmere"; }), BuildKind::direct);
  // /usr belongs to the store while /usr/local, one line up, does not, so the narrower place has
  // to win over the wider one.
  EXPECT_EQ(with([](BuildFacts& f) { f.folder = "/usr/lib/quillmere"; }), BuildKind::store);
  // A system location outranks the release-folder test: without a release folder the build is
  // still store here, yet dev under the home folder below.
  EXPECT_EQ(with([](BuildFacts& f) {
              f.folder = "/usr";
              f.releaseFolder = false;
            }),
            BuildKind::store);
  EXPECT_EQ(with([](BuildFacts& f) { f.releaseFolder = false; }), BuildKind::dev) << "a build tree";
  EXPECT_EQ(with([](BuildFacts& f) { f.signedByMaker = false; }), BuildKind::dev);
  // The signature outranks the place: a signed folder at /tmp/q is notInstalled, an unsigned one
  // there is dev.
  EXPECT_EQ(with([](BuildFacts& f) {
              f.signedByMaker = false;
              f.folder = "/tmp/q";
            }),
            BuildKind::dev);
  for (const char* place : {"/media/usb/quillmere", "/run/media/ann/usb/q", "/mnt/q", "/tmp/q"}) {
    EXPECT_EQ(with([&](BuildFacts& f) { f.folder = place; }), BuildKind::notInstalled) << place;
  }
  // Places are matched by whole path components; a plain text prefix would take /tmpfiles for
  // /tmp.
  EXPECT_EQ(with([](BuildFacts& f) { f.folder = "/tmpfiles/q"; }), BuildKind::direct);
  EXPECT_EQ(with([](BuildFacts& f) { f.parentWritable = false; }), BuildKind::notInstalled);
  EXPECT_EQ(with([](BuildFacts& f) { f.readOnly = true; }), BuildKind::notInstalled);

  // Facts read from a real folder: the manifest's signature decides, and no file is hashed.
  makeRelease(apps / "quillmere", "1.0.0", "confirm", keys);
  const BuildFacts read = gatherFacts(apps / "quillmere", key);
  EXPECT_TRUE(read.releaseFolder);
  EXPECT_TRUE(read.signedByMaker);
  EXPECT_TRUE(read.parentWritable);
  EXPECT_FALSE(gatherFacts(apps / "quillmere", keyText(freshKeys())).signedByMaker);
  // apps merely contains a release folder and isn't one itself.
  EXPECT_FALSE(gatherFacts(apps, key).releaseFolder);
}

}  // namespace
}  // namespace qlm::update
