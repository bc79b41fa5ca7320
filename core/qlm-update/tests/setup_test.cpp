/*
 * Checks how the build settings turn into an UpdateSetup, and how the fetch functions treat
 * addresses and local files. The setup tests go through setup_with and look at the resulting feed
 * addresses, key and flags. The fetch tests use addresses that are refused before any connection,
 * and files in a temporary folder, so no server is needed.
 */
#include "core/qlm-update/setup.h"

#include <gmock/gmock.h>

#include <fstream>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/version.h"
#include "core/qlm-update/fetch.h"

namespace qlm_update {
namespace {

// An empty key stands for the compiled one, which is how a test asks for a setup whose key is not
// overridden.
UpdateSetup setup_with(std::string feed, std::string rehearsal = "", std::string key = "") {
  qlm_base::BuildSettings build;
  build.download_base = "https://downloads.example/q/";
  build.update_feed = std::move(feed);
  build.update_rehearsal = std::move(rehearsal);
  build.update_key = key.empty() ? qlm_base::compiled_build_settings().update_key : key;
  return UpdateSetup::from(build);
}

TEST(UpdateSetup, ReadsTheFeedAndRehearsalFromTheEnvironmentOnlyTogether) {
  // A feed of nothing but spaces counts as no feed. The rehearsal flag and the other key are then
  // ignored although both are given, and the addresses come from download_base.
  const UpdateSetup production = setup_with("   ", "1", "other");
  EXPECT_EQ(production.feed.latest, "https://downloads.example/q/desktop/linux/latest.json");
  EXPECT_EQ(production.feed.beta, "https://downloads.example/q/desktop/linux/beta.json");
  EXPECT_FALSE(production.feed.allow_plain);
  EXPECT_FALSE(production.rehearsal);
  EXPECT_FALSE(production.key_overridden);
  EXPECT_EQ(production.version, qlm_base::version_text);
  EXPECT_EQ(production.timeout, std::chrono::seconds(60));

  const struct {
    std::string feed;
    std::string latest;
    std::string beta;
  } feeds[] = {
      {" http://127.0.0.1:9/feed/// ", "http://127.0.0.1:9/feed/latest.json",
       "http://127.0.0.1:9/feed/beta.json"},
      {"file:///srv/one.json", "file:///srv/one.json", "file:///srv/one.json"},
      {"https://h/LISTING.JSON", "https://h/LISTING.JSON/latest.json", "https://h/LISTING.JSON/beta.json"},
  };
  for (const auto& f : feeds) {
    const UpdateSetup setup = setup_with(f.feed, "0", "another key");
    EXPECT_EQ(setup.feed.latest, f.latest);
    EXPECT_EQ(setup.feed.beta, f.beta);
    EXPECT_TRUE(setup.feed.allow_plain);
    EXPECT_TRUE(setup.rehearsal) << "any value, even 0, rehearses";
    EXPECT_EQ(setup.key, "another key");
    EXPECT_TRUE(setup.key_overridden);
  }
  // A rehearsal value of spaces counts as unset, unlike "0" above.
  EXPECT_FALSE(setup_with("https://h/f", " ").rehearsal);
  // An unconfigured host leaves the feed empty, so that nothing is asked of anybody.
  qlm_base::BuildSettings empty;
  EXPECT_EQ(UpdateSetup::from(empty).feed.latest, "");
}

TEST(Fetch, NamesLocalFilesAndRefusesAddressesItDoesNotRead) {
  // The host part may be empty or "localhost". Before a drive letter the leading slash goes too,
  // so /C:/x becomes C:/x.
  EXPECT_EQ(fetch::file_path("file:///path/to/installer"), "/path/to/installer");
  EXPECT_EQ(fetch::file_path("file://localhost/path/to/installer"), "/path/to/installer");
  EXPECT_EQ(fetch::file_path("file:///C:/x"), "C:/x");
  EXPECT_EQ(fetch::file_path("file://"), std::nullopt);
  EXPECT_EQ(fetch::file_path("https://h/x"), std::nullopt);

  const auto refusal = [](std::string_view url, bool plain) {
    const auto read = fetch::read_capped(url, plain, 10, std::chrono::seconds(5));
    return read ? std::string("read") : read.error().text;
  };
  // The text is about the address and not about a failed connection, so the refusal comes first.
  // The scheme is compared as written, which is why HTTPS in capitals is refused as well.
  EXPECT_EQ(refusal("http://127.0.0.1:9/x", false), "the address isn't one this build reads");
  EXPECT_EQ(refusal("HTTPS://127.0.0.1:9/x", false), "the address isn't one this build reads");
  EXPECT_EQ(refusal("file:///etc/hostname", false), "the address isn't one this build reads");
  // With plain addresses allowed the scheme passes, and the empty path is what fails.
  EXPECT_EQ(refusal("file://", true), "the address isn't a file");
}

TEST(Fetch, TellsAMissingFileFromAMissingFolderAndCapsWhatItReads) {
  const auto folder = std::filesystem::temp_directory_path() / ("qlm-fetch-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto missing =
      fetch::read_capped("file://" + (folder / "listing.json").string(), true, 10, std::chrono::seconds(5));
  ASSERT_FALSE(missing);
  // A missing file in an existing folder has a kind of its own. If the folder is missing too, as
  // in the next read, the kind is other, so callers can tell the two apart.
  EXPECT_EQ(missing.error().kind, fetch::FetchError::Kind::missing);
  EXPECT_THAT(missing.error().text,
              testing::StartsWith((folder / "listing.json").string() + ": No such file"));
  const auto no_folder =
      fetch::read_capped("file:///missing-qlm-folder/listing.json", true, 10, std::chrono::seconds(5));
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().kind, fetch::FetchError::Kind::other);

  const auto file = folder / "body";
  // The cap is inclusive: 65536 bytes are read whole, and 65537 are an error instead of a
  // shortened body.
  for (const std::size_t size : {65'536U, 65'537U}) {
    {
      // The inner block closes the stream, so the bytes are in the file before it is read.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << std::string(size, 'x');
    }
    const auto read = fetch::read_capped("file://" + file.string(), true, 65'536, std::chrono::seconds(5));
    if (size == 65'536U) {
      ASSERT_TRUE(read);
      EXPECT_EQ(read->size(), size);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().text, "more than 65536 bytes arrived");
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qlm_update
