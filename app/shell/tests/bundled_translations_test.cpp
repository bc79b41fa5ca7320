/*
 * Tests how shipped translations are copied to the operator's shelf, using real files in a
 * temporary folder. Each test puts some bytes on the shelf, calls stage() and compares the whole
 * Outcome, so a file listed under a second heading fails it as well. What happens to a shelved
 * file turns on its hash: the current one, a superseded one or one the manifest does not know.
 */
#include "app/shell/launch/bundled_translations.h"

#include <gtest/gtest.h>

#include "core/qlm-base/file_faults.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "tests/support/temp_dir.h"

namespace qlm {
namespace {

using namespace qlm_base;
using BundledTranslations::Outcome;
using Names = std::vector<std::string>;

// One translation is shipped with the bytes "new", and the manifest names "old" as its superseded
// version. The file with the upper-case extension should not turn up in an outcome.
class Staging : public testing::Test {
 protected:
  Staging() {
    folder.write("shipped/kjv.qlmbible", "new");
    folder.write("shipped/notes.QLMBIBLE", "ignored");
    describe({{"current", digest("new")}, {"superseded", {digest("old")}}});
  }

  static std::string digest(std::string_view bytes) { return to_hex(sha256(bytes)); }

  // Replaces the whole manifest, so a test can leave out a field or change the format.
  void describe(const Json& entry, int format = 1) {
    folder.write("shipped/provenance.json",
                 Json{{"format", format}, {"files", {{"kjv.qlmbible", entry}}}}.dump());
  }

  Outcome stage() { return BundledTranslations::stage(folder / "shipped", folder / "Library"); }
  Outcome stageOnAFullDisk() {
    // Fails the write steps for as long as it lives, which is until this call returns.
    const ScopedFileFault full(
        [](FileStep step, const auto&) { return step == FileStep::write ? ENOSPC : 0; });
    return stage();
  }

  void shelve(std::string_view bytes) { folder.write("Library/bibles/kjv.qlmbible", bytes); }
  std::string shelved(const std::string& suffix = "") {
    return read_file(folder / ("Library/bibles/kjv.qlmbible" + suffix));
  }

  qlm_test::TempDir folder;
  const Names kjv{"kjv.qlmbible"};
};

TEST_F(Staging, CopiesWhatIsMissingOnceAndLeavesTheOperatorsOwn) {
  EXPECT_EQ(stage(), Outcome{.staged = kjv});
  EXPECT_EQ(stage(), Outcome{.alreadyCurrent = kjv});
  // These bytes match neither hash, so they count as the operator's.
  shelve("mine");
  EXPECT_EQ(stage(), Outcome{.leftAlone = kjv});
  EXPECT_EQ(shelved(), "mine");
}

TEST_F(Staging, KeepsASupersededFileBesideTheNewOneAndNeverOverwritesIt) {
  shelve("old");
  EXPECT_EQ(stage(), Outcome{.upgraded = kjv});
  EXPECT_EQ(shelved(), "new");
  // The old file is kept under the first eight hex digits of its own hash.
  EXPECT_EQ(shelved(".superseded-" + digest("old").substr(0, 8)), "old");
  // The same old bytes need the same kept name, which is now taken, so staging fails and the shelf
  // stays as it is.
  shelve("old");
  EXPECT_EQ(stage(), Outcome{.failed = kjv});
  EXPECT_EQ(shelved(), "old");
}

TEST_F(Staging, AnInterruptedCopyLeavesTheShelfAsItWas) {
  EXPECT_EQ(stageOnAFullDisk(), Outcome{.failed = kjv});
  // An empty listing shows that no half-written file was left behind either.
  EXPECT_EQ(list_directory(folder / "Library/bibles"), Names());
  shelve("old");
  EXPECT_EQ(stageOnAFullDisk(), Outcome{.failed = kjv});
  EXPECT_EQ(shelved(), "old");
  EXPECT_EQ(stage(), Outcome{.upgraded = kjv});
}

TEST_F(Staging, StagesOnlyWhatAReadableManifestDescribes) {
  folder.write("shipped/web.qlmbible", "undescribed");
  const Names both{"kjv.qlmbible", "web.qlmbible"};
  EXPECT_EQ(stage(), (Outcome{.staged = kjv, .failed = {"web.qlmbible"}}));
  // An entry without its superseded list is not enough, even for a hash that matches.
  describe({{"current", digest("new")}});
  EXPECT_EQ(stage(), Outcome{.failed = both});
  describe({{"current", digest("new")}, {"superseded", Json::array()}}, 2);
  EXPECT_EQ(stage(), Outcome{.failed = both});
  // A shipped folder that does not exist gives an empty outcome, not a failure.
  EXPECT_EQ(BundledTranslations::stage(folder / "nowhere", folder / "Library"), Outcome());
}

}  // namespace
}  // namespace qlm
