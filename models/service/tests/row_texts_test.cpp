/*
 * Checks the meta line and the video countdown on hand-built items, with the clock passed in as a
 * number.
 */
#include "models/service/row_texts.h"

#include <gtest/gtest.h>

#include "tests/support/qt_test.h"

namespace qlm::ServiceRowText {
namespace {

constexpr std::uint64_t second = 1'000'000'000;

TEST(ServiceRowText, TheMetaLineLeavesOutWhatAnItemLacks) {
  ServiceListItemNode song{.kind = pb::ITEM_KIND_SONG};
  EXPECT_EQ(metaText(song, {}), "Song");
  song.slides.resize(6);
  song.source.mutable_song()->set_max_lines(1);
  EXPECT_EQ(metaText(song, {}), "Song · 1 line · 6");
  // The item has one slide, yet no count follows the word.
  EXPECT_EQ(metaText({.kind = pb::ITEM_KIND_MEDIA, .slides = {{}}}, {}), "Media");
}

TEST(ServiceRowText, OnlyThisItemsVideoCountsDown) {
  const ServiceListItemNode item{.kind = pb::ITEM_KIND_MEDIA, .mediaId = 7};
  // The other video stands first in the layers, so taking the first playhead found would fail.
  const VideoPlayhead other{.media = 8, .endNs = 90 * second};
  const VideoPlayhead own{.media = 7, .playing = true, .endNs = 40 * second};
  const auto playhead = onAirPlayhead(item, {{.kind = pb::LAYER_KIND_SLIDE, .playhead = other},
                                             {.kind = pb::LAYER_KIND_BACKGROUND, .playhead = own}});
  // The video ends at 40 s: one nanosecond before 30 s more than ten seconds remain, at 30 s
  // exactly ten, with 30/40 played.
  EXPECT_FALSE(videoMeta(item, {}, playhead, 30 * second - 1)->isSoon);
  EXPECT_TRUE(videoMeta(item, {}, playhead, 30 * second)->isSoon);
  EXPECT_EQ(videoMeta(item, {}, playhead, 30 * second)->fraction, 0.75);
}

}  // namespace
}  // namespace qlm::ServiceRowText
