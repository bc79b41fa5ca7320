/*
 * Drives the cache through invented times and checks when a resource is fetched, retried, evicted,
 * trimmed or refused. The fixture runs the upload turn on the calling thread, so a step has
 * finished before its state is read. Resources come from an in-memory store that counts fetches,
 * and glyph pages are read back from GL to compare their texels. The last test bypasses the cache
 * and calls the texture factory directly.
 */
#include "render/resources/resource_cache.h"

#include <gmock/gmock.h>

#include "render/gl/gl_context.h"
#include "render/resources/texture_factory.h"
#include "render/tests/made_up_frames.h"

namespace qlm {
namespace {

using namespace qlm_test;

class Residency : public testing::Test {
 protected:
  // A frame asks for the resource at the time, and the upload thread then has its turn.
  ResourceState ask(std::uint64_t id, std::uint64_t atMs, std::uint32_t kind = QLM_RES_TEXTURE_RGBA8) {
    const QlmResourceReq request{id, kind};
    cache.beginFrame({&request, 1}, atMs * ms);
    cache.sweep(atMs * ms);
    cache.load(atMs * ms);
    return stateOf(id);
  }

  // The empty frame names no resource, so looking up a state does not renew it: in the eviction
  // test, 1 is looked up after 25 s and still goes at 30 s.
  ResourceState stateOf(std::uint64_t id) { return cache.beginFrame({}, 0)->stateOf(id); }

  // Members are destroyed in reverse order, so the cache goes first, while the GL context and the
  // resources it was built on still exist.
  const std::unique_ptr<GlContext> context = makeHeadlessContext();
  MemoryResources resources;
  ResourceCache cache{resources};
};

TEST_F(Residency, APictureStillDecodingIsRetriedPromptlyAndNeverGivenUp) {
  resources.add(1, {.isUnresolved = true});
  EXPECT_EQ(ask(1, 100), ResourceState::unresolved);
  // Nine more asks without a picture turn the state overdue, yet one ask 100 ms after the last
  // finds the picture at once.
  for (std::uint64_t atMs = 1000; atMs <= 9000; atMs += 1000) ask(1, atMs);
  EXPECT_EQ(stateOf(1), ResourceState::overdue);
  resources.addPicture(1, {Qt::red});
  EXPECT_EQ(ask(1, 9100), ResourceState::resident);

  resources.add(2, {.isUnresolved = true});
  ask(2, 10'000);
  resources.addPicture(2, {Qt::red});
  EXPECT_EQ(ask(2, 10'016), ResourceState::resident);
  EXPECT_EQ(cache.counters(), (ResourceCache::Counts{.resident = 2, .uploaded = 2}));
}

TEST_F(Residency, AFailureIsRetriedOnceAndStartsAfreshAfterEviction) {
  for (const std::uint64_t atMs : {100, 2000, 2100, 5000, 9000})
    EXPECT_EQ(ask(1, atMs), ResourceState::failed);
  // Five asks over 8.9 s lead to two fetches: the first and a single retry.
  EXPECT_EQ(resources.fetches(1), 2);

  resources.addPicture(1, {Qt::red});
  // The failure was last asked for at 9 s, so after 30 s the sweep forgets it and the next ask
  // fetches anew.
  cache.sweep(39'000 * ms);
  EXPECT_EQ(ask(1, 39'001), ResourceState::resident);

  resources.addVideo(2, "");
  EXPECT_EQ(ask(2, 40'000, QLM_RES_VIDEO), ResourceState::unsupported);
  ask(2, 43'000, QLM_RES_VIDEO);
  // Unlike a failure, an unsupported video is not fetched again 3 s later.
  EXPECT_EQ(resources.fetches(2), 1);
}

TEST_F(Residency, EvictsOnlyWhatNoOutputNamesAnyMore) {
  resources.addPicture(1, {Qt::red});
  resources.add(2, {.kind = QLM_RES_AUDIO, .path = "/a.wav"});
  resources.add(3, {.kind = QLM_RES_AUDIO, .path = "/b.wav"});
  ask(1, 0);
  // Two outputs in lockstep, each with a medium of its own.
  for (std::uint64_t atMs = 0; atMs <= 20'000; atMs += 500) {
    ask(2, atMs, QLM_RES_AUDIO);
    ask(3, atMs, QLM_RES_AUDIO);
  }
  // Each frame names only one of the two sounds, so evicting whatever the latest frame omits would
  // show up here.
  EXPECT_EQ(cache.counters().evicted, 0);
  EXPECT_EQ(cache.audioURL(3), "/b.wav");

  // The sounds, last named at 20 s, are gone 5 s later; the picture, last named at 0, outlasts 25
  // s and goes at 30 s.
  cache.sweep(25'000 * ms);
  EXPECT_EQ(cache.audioURL(3), std::nullopt);
  EXPECT_EQ(stateOf(1), ResourceState::resident);
  cache.sweep(30'000 * ms);
  EXPECT_EQ(cache.counters(), (ResourceCache::Counts{.uploaded = 3, .evicted = 3}));
}

TEST_F(Residency, TrimsTheLongestUnusedFirst) {
  for (const std::uint64_t id : {1, 2, 3}) {
    resources.addPicture(id, {Qt::red});
    ask(id, id);
  }
  // The last uses are now 2, 3 and 4 ms for 2, 3 and 1, so 2 must go although 1 was loaded first.
  ask(1, 4);
  cache.trim(8, 0);
  EXPECT_EQ(stateOf(2), ResourceState::pending);
  EXPECT_EQ(cache.counters().resident, 2);
}

// A page let go lends its texture to the next new page of its size, which then shows its own texels
// and none of the page before; a page of another size gets a texture of its own.
TEST_F(Residency, AGlyphPageLetGoLendsItsTextureToTheNext) {
  cache.recycleGlyphPages(1);
  // Texels count up from the first: page(10, 4) holds 10 to 17 and page(50, 4) holds 50 to 57, so
  // a leftover texel cannot pass for a new one.
  const auto page = [](std::uint8_t first, int width) {
    std::vector<std::uint8_t> texels(std::size_t(width) * 2);
    for (std::size_t texel = 0; texel < texels.size(); ++texel) texels[texel] = first + texel;
    return MemoryResources::Resource{.kind = QLM_RES_GLYPH_ATLAS_R8, .size = {width, 2}, .bytes = texels};
  };
  const auto texels = [&](std::uint64_t id) {
    const auto snapshot = cache.beginFrame({}, 0);
    const Texture& texture = *snapshot->texture(id);
    texture.bind(0);
    std::vector<std::uint8_t> read(std::size_t(texture.size().width()) * texture.size().height());
    // Rows are packed without padding, since the vector has exactly width times height bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, read.data());
    return std::pair(texture.name(), read);
  };
  resources.add(1, page(10, 4));
  resources.add(2, page(50, 4));
  resources.add(3, page(90, 8));

  ASSERT_EQ(ask(1, 0, QLM_RES_GLYPH_ATLAS_R8), ResourceState::resident);
  const auto [firstName, firstTexels] = texels(1);
  cache.sweep(40'000 * ms);
  ASSERT_EQ(ask(2, 40'000, QLM_RES_GLYPH_ATLAS_R8), ResourceState::resident);
  const auto [secondName, secondTexels] = texels(2);
  EXPECT_EQ(secondName, firstName);
  EXPECT_EQ(secondTexels, page(50, 4).bytes);
  EXPECT_NE(secondTexels, firstTexels);

  cache.sweep(80'000 * ms);
  ASSERT_EQ(ask(3, 80'000, QLM_RES_GLYPH_ATLAS_R8), ResourceState::resident);
  const auto [thirdName, thirdTexels] = texels(3);
  EXPECT_NE(thirdName, firstName);
  EXPECT_EQ(thirdTexels, page(90, 8).bytes);
}

TEST_F(Residency, RefusesRecordsThatDoNotHoldTheirPicture) {
  const std::uint8_t bytes[12] = {};
  // The third record lacks bytes too but is refused for its dimensions, so those are checked
  // first. The last needs 2 x 2 x 4 = 16 bytes and has 12.
  const std::pair<QlmResourceData, const char*> records[] = {
      {{.kind = 9}, "resource kind 9 is not in this build's QlmResourceKind"},
      {{.kind = QLM_RES_VIDEO}, "QLM_RES_VIDEO is not uploaded as a texture here"},
      {{.kind = 1, .width = 16'385, .height = 1},
       "texture dimensions 16385x1 are outside what this backend uploads"},
      {{.kind = 1, .width = 2, .height = 2}, "the core served no bytes for a texture resource"},
      {{.kind = 1, .bytes = bytes, .len = 12, .width = 2, .height = 2},
       "the core served 12 bytes for a texture needing 16"},
  };
  for (const auto& [record, text] : records) {
    EXPECT_THAT([&] { return TextureFactory::make(record).name(); },
                testing::ThrowsMessage<ResourceError>(testing::StrEq(text)));
  }
}

}  // namespace
}  // namespace qlm
