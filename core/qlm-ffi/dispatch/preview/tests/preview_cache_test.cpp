/*
 * Exercises the on-disk picture cache directly, without an engine: how entry names are written and
 * parsed, what eviction removes, and how simultaneous writers behave. Each test has its own
 * temporary folder, and all entries belong to one song.
 */
#include "core/qlm-ffi/dispatch/preview/cache/preview_cache.h"

#include <gmock/gmock.h>

#include <thread>

#include "core/qlm-base/text/text.h"
#include "tests/support/temp_dir.h"

namespace qlm_ffi {
namespace {

using testing::ElementsAre;

constexpr qlm_store::DocumentKey song{qlm_store::DocKind::Song, 42};

EntryName entry(std::uint32_t slide) { return {slide, 640, 360, {0xab}}; }

TEST(PreviewCache, OnlyItsOwnNamesAreEntries) {
  const std::string name = entry(3).file_name();
  EXPECT_EQ(name, "3_640x360_ab" + std::string(62, '0') + ".png");
  EXPECT_EQ(EntryName::parse(name), entry(3));
  // Each pair spoils one part of a valid name: upper-case hex, a digest one digit short, a wrong
  // separator, a temporary file's ending and a negative slide.
  for (const auto& [part, damage] :
       {std::pair{"ab", "AB"}, {"ab", "a"}, {"x", "-"}, {".png", ".png.7.tmp"}, {"3_", "-3_"}}) {
    EXPECT_FALSE(EntryName::parse(qlm_base::replace_all(name, part, damage))) << damage;
  }
}

TEST(PreviewCache, EvictsTheLeastRecentlyUsedAndNothingForeign) {
  const qlm_test::TempDir root;
  // It lies in the song's own folder and is larger than the whole budget of 800 bytes, so counting
  // it would upset the evictions below.
  const auto foreign = root.write("qlmsong-42/notes.txt", std::string(5000, 'x'));
  PreviewCache cache(root.path(), {}, 800);
  for (std::uint32_t slide = 0; slide < 4; ++slide) cache.store(song, entry(slide), std::string(200, 'p'));
  EXPECT_TRUE(cache.lookup(song, entry(0)));
  cache.store(song, entry(4), std::string(200, 'p'));
  // Five entries make 1000 bytes. Dropping slide 1 alone would leave exactly 800, yet slide 2 goes
  // too, so eviction continues below the limit. The lookup saved slide 0.
  EXPECT_THAT(cache.entries(song), ElementsAre(entry(0), entry(3), entry(4)));

  cache.store(song, entry(5), std::string(801, 'p'));
  EXPECT_FALSE(cache.lookup(song, entry(5)));
  // A picture of exactly the budget is kept, at the cost of the others; one byte more is not.
  cache.store(song, entry(6), std::string(800, 'p'));
  EXPECT_THAT(cache.entries(song), ElementsAre(entry(6)));
  cache.clear();
  EXPECT_THAT(cache.entries(song), ElementsAre());
  EXPECT_TRUE(exists(foreign));
}

TEST(PreviewCache, WritersOfOneEntryNeverLeaveItTorn) {
  const qlm_test::TempDir root;
  PreviewCache cache(root.path(), {});
  const std::string png(100'000, 'p');
  std::vector<std::jthread> writers;
  for (int writer = 0; writer < 4; ++writer) {
    writers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        cache.store(song, entry(0), png);
        EXPECT_EQ(cache.lookup(song, entry(0)).value_or("").size(), png.size());
      }
    });
  }
}

}  // namespace
}  // namespace qlm_ffi
