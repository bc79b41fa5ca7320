/*
 * Checks how a model manifest is parsed and validated, and how files on disk decide whether an
 * entry counts as installed. Manifest::parse yields either a manifest or an error sentence, so the
 * failure tests are tables of JSON text and expected sentence. The fixture at the end builds a
 * model folder by hand, with file, pin and unpacked members, and asks entry_installed and
 * role_installed about it. The exact wording of the errors is part of what is tested, so rewording
 * one means changing its table.
 */
#include "core/qlm-listen/models/manifest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/qlm-base/files.h"
#include "tests/support/temp_dir.h"

namespace qlm_listen::models {
namespace {

// Has the shape of a SHA-256 digest, 64 lowercase hex digits, but is not the hash of any file
// written here.
const std::string digest(64, 'a');

// A manifest of one speech entry whose fields the caller writes.
std::string with_entry(std::string_view entry_fields) {
  // The fixed part ends in a comma, so the caller must pass at least one field, without braces. No
  // size, digest or waiver is set here, so the caller's fields decide which of those rules
  // applies.
  return R"({"schema": 1, "pinned": "today", "files": [{"model": "vad", "role": "speech", "file": "vad.onnx",
    "url": "https://example.invalid/vad.onnx", "licence": "MIT", )" +
         std::string(entry_fields) + "}]}";
}

TEST(Manifest, TheBuiltInListParsesWithItsSizesAndWaivesTheRetrievalModelThisBuildHasNoDigestFor) {
  const auto parsed = Manifest::parse(Manifest::bundled_text());
  ASSERT_TRUE(parsed) << parsed.error();
  const Manifest manifest = Manifest::bundled();
  // The count, the order of the entries and the byte total below are tied to the built-in list, so
  // changing that list means changing them too.
  ASSERT_EQ(manifest.files.size(), 3U);
  EXPECT_EQ(manifest.pinned, "2026-10-16");
  EXPECT_EQ(manifest.files[0].file, "silero_vad.onnx");
  EXPECT_EQ(manifest.files[1].extract,
            (std::vector<std::string>{"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"}));
  EXPECT_EQ(manifest.group_size(Role::speech), 487813909U);
  const Entry& retrieval = manifest.files[2];
  EXPECT_EQ(retrieval.role, Role::retrieval);
  // No digest was configured for this build, so the entry says why it has none.
  EXPECT_TRUE(retrieval.waived());
  EXPECT_TRUE(retrieval.waiver.has_value());
  // A waived entry has no size to add, so its group totals zero.
  EXPECT_EQ(manifest.group_size(Role::retrieval), 0U);
}

TEST(Manifest, AManifestMayBeWrittenAsArraysAndARoleAsAnObject) {
  // In array form the position gives the meaning: model, role, file, url, size, sha256, licence,
  // extract, waiver, note. A reordering of the fields would break manifests written this way. The
  // null in ninth place is an absent waiver.
  const auto parsed = Manifest::parse(
      R"([1, "x", [["vad", {"speech": null}, "vad.onnx", "https://h/v", 10, ")" + digest +
      R"(", "MIT", ["a"], null, "n"]]])");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->files[0].size, 10U);
  EXPECT_EQ(parsed->files[0].extract, std::vector<std::string>{"a"});
  EXPECT_EQ(parsed->files[0].note, "n");
}

TEST(Manifest, EachBrokenRuleHasItsOwnSentence) {
  // A valid size and digest, so the extract case gets past those checks and fails on the member
  // name alone.
  const std::string sized = R"("size": 5, "sha256": ")" + digest + "\"";
  struct Case {
    std::string text;
    std::string error;
  };
  // Each text should break one rule, or show which is reported first: the a:b entry also has a
  // blank url, yet its name is what gets reported. Blank means whitespace too, as in the waiver of
  // three spaces and the url that JSON decodes to a tab.
  const std::vector<Case> cases{
      {R"({"schema": 2, "pinned": "", "files": []})", "schema 2 is not 1"},
      {R"({"schema": 1, "pinned": "", "files": []})", "the manifest lists no files"},
      {with_entry(R"("size": 5)"), "vad.onnx: size and sha256 are both set or both null"},
      {with_entry(R"("size": 5, "sha256": ")" + std::string(64, 'A') + "\""),
       "vad.onnx: sha256 is not 64 lowercase hex digits"},
      {with_entry(R"("size": 0, "sha256": ")" + digest + "\""), "vad.onnx: size is zero"},
      {with_entry(R"("waiver": "   ")"), "vad.onnx: no size or digest, and no waiver"},
      {with_entry(sized + R"(, "extract": ["../up"])"), "vad.onnx: an extract member is not a plain name"},
      {R"({"schema": 1, "pinned": "", "files": [{"model": "..", "role": "speech", "file": "v", "url": "u",
         "licence": "MIT", "waiver": "w"}]})",
       "v: model and file must be plain names"},
      {R"({"schema": 1, "pinned": "", "files": [{"model": "m", "role": "speech", "file": "a:b", "url": " ",
         "licence": "MIT", "waiver": "w"}]})",
       "a:b: model and file must be plain names"},
      {R"({"schema": 1, "pinned": "", "files": [{"model": "m", "role": "speech", "file": "f", "url": "\t",
         "licence": "MIT", "waiver": "w"}]})",
       "f: no url"},
      {R"({"schema": 1, "pinned": "", "files": [{"model": "m", "role": "retrieval", "file": "f", "url": "u",
         "licence": "MIT", "waiver": "w"}]})",
       "the manifest lists no speech model"},
      // Two faulty entries: only the first is named.
      {R"({"schema": 1, "pinned": "", "files": [{"model": "m", "role": "speech", "file": "one", "url": "u",
         "licence": " ", "waiver": "w"}, {"model": "m", "role": "speech", "file": "two", "url": " ",
         "licence": "MIT", "waiver": "w"}]})",
       "one: no licence"},
  };
  for (const Case& each : cases) {
    const auto parsed = Manifest::parse(each.text);
    // Stops here if the text parsed, because a successful result has no error to read.
    ASSERT_FALSE(parsed) << each.text;
    EXPECT_EQ(parsed.error(), each.error) << each.text;
  }
}

TEST(Manifest, FaultsOfTheJsonItselfSayWhereTheyAre) {
  struct Case {
    std::string text;
    std::string error;
  };
  // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit number holds. It is refused
  // as a wrong type before the rule that the schema must be 1 is reached.
  const std::vector<Case> cases{
      {"  ", "EOF while parsing a value"},
      {R"({"schema": 1, "pinned": "", "files": []} x)", "trailing characters"},
      {with_entry(R"("waiver": "w", "sha1": "x")"), "unknown field `sha1` at line 1 column 44"},
      {R"({"schema": 1, "pinned": "", "files": [{"model": "m", "role": "Speech", "file": "f", "url": "u",
         "licence": "MIT", "waiver": "w"}]})",
       "unknown variant `Speech`, expected `speech` or `retrieval` at line 1 column 62"},
      {with_entry(R"("size": 1.5, "sha256": null, "waiver": "w")"), "invalid type: a floating-point number"},
      {with_entry(R"("size": -1, "sha256": null, "waiver": "w")"), "invalid type: an integer"},
      {with_entry(R"("extract": null, "waiver": "w")"), "invalid type: null, expected an array of strings"},
      {R"({"schema": 1, "pinned": "",
  "files": [{"role": "speech"}]})",
       "missing field `model` at line 2 column 13"},
      {R"({"schema": 4294967296, "pinned": "", "files": []})", "invalid type: an integer"},
  };
  for (const Case& each : cases) {
    const auto parsed = Manifest::parse(each.text);
    ASSERT_FALSE(parsed) << each.text;
    // Only the beginning is compared, since several cases leave out the position; the next check
    // makes sure that one is given.
    EXPECT_TRUE(parsed.error().starts_with(each.error)) << parsed.error();
    EXPECT_TRUE(parsed.error().contains("line")) << parsed.error();
  }
  // Kept out of the table because this message is exactly these words, with no position, and would
  // fail the check for a line.
  EXPECT_EQ(Manifest::parse(R"({"schema": 1, "schema": 1, "pinned": "", "files": []})").error(),
            "duplicate field `schema`");
}

TEST(Manifest, AWaivedEntryIsValidAddsNothingAndIsNeverInstalled) {
  const qlm_test::TempDir base;
  const auto parsed = Manifest::parse(with_entry(R"("waiver": "not published")"));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->group_size(Role::speech), 0U);
  EXPECT_FALSE(entry_installed(base.path(), parsed->files[0]));
  // A waived entry is not skipped when its role is judged: it keeps the whole role from being
  // installed.
  EXPECT_FALSE(role_installed(base.path(), *parsed, Role::speech));
  // Spaces are allowed in a plain name.
  EXPECT_TRUE(is_plain_name("my model.onnx"));
}

class Installed : public testing::Test {
 protected:
  void SetUp() override { qlm_base::make_directories(folder); }

  // The pin is a hidden file beside the model, named after it, and holds the digest the file was
  // accepted with.
  void pin(std::string_view text) { qlm_base::write_atomic(folder / ".vad.onnx.pin", text); }

  qlm_test::TempDir base;
  // Built from base, so it must stay declared after it.
  std::filesystem::path folder = model_dir(base.path(), "vad");
  // Size 4 matches the text 1234 that the first test writes.
  Entry entry{.model = "vad", .file = "vad.onnx", .url = "u", .size = 4, .sha256 = digest, .licence = "MIT"};
};

TEST_F(Installed, TheFileOfThePinnedLengthAndAnAgreeingPinMakeAnEntryInstalled) {
  EXPECT_EQ(model_dir(base.path(), "vad"), base.path() / "listen" / "vad");
  qlm_base::write_atomic(folder / "vad.onnx", "1234");
  // The length is right, but without a pin the file does not count.
  EXPECT_FALSE(entry_installed(base.path(), entry));
  pin(digest + "\n");
  // The text 1234 does not hash to this digest, so the check compares the pin with the entry and
  // does not hash the model again. The newline after the digest is tolerated.
  EXPECT_TRUE(entry_installed(base.path(), entry));
  pin(std::string(64, 'A'));
  EXPECT_FALSE(entry_installed(base.path(), entry));
  pin(digest);
  // The pin agrees again, but three bytes are not the pinned four.
  qlm_base::write_atomic(folder / "vad.onnx", "123");
  EXPECT_FALSE(entry_installed(base.path(), entry));

  Manifest manifest{.files = {entry}};
  // The file is still one byte short, so the role that holds the entry is not installed. The other
  // role has no entry at all, and an empty role does not count as installed either.
  EXPECT_FALSE(role_installed(base.path(), manifest, Role::speech));
  EXPECT_FALSE(role_installed(base.path(), manifest, Role::retrieval));
}

TEST_F(Installed, MembersCountWhenTheyAreNonEmptyRegularFilesOrLinksToThem) {
  entry.extract = {"a.onnx", "tokens.txt"};
  pin(digest);
  // One byte is enough for a member, although the entry's size is 4.
  qlm_base::write_atomic(folder / "a.onnx", "x");
  qlm_base::write_atomic(base.path() / "elsewhere", "tokens");
  std::filesystem::create_symlink(base.path() / "elsewhere", folder / "tokens.txt");
  // No archive is looked for, and members are not held to the archive's length.
  EXPECT_TRUE(entry_installed(base.path(), entry));

  std::filesystem::remove(folder / "tokens.txt");
  // A directory with the right name must not pass for a member.
  std::filesystem::create_directory(folder / "tokens.txt");
  EXPECT_FALSE(entry_installed(base.path(), entry));
  std::filesystem::remove(folder / "tokens.txt");
  qlm_base::write_atomic(folder / "tokens.txt", "");
  EXPECT_FALSE(entry_installed(base.path(), entry));
}

}  // namespace
}  // namespace qlm_listen::models
