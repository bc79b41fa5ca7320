/*
 * Checks where thumbnails come from, how requests for them are shared and cached, and what is
 * shown while a new one is made. A request answers at once with what is at hand and starts the
 * work for the rest, so the tests ask, wait until the loader is idle and ask again. Pictures of
 * one plain colour show which file, or which second of a video, was decoded. Cache keys show
 * whether two answers are the same image and not merely equal ones.
 */
#include <atomic>

#include "models/media/editor/media_filmstrip_frames.h"
#include "tests/support/colour_match.h"
#include "tests/support/models/media_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::LooksLike;

QColor middleOf(const QImage& image) {
  // A null image gives an invalid colour, so a missing picture fails the comparison instead of
  // reading outside the image.
  return image.isNull() ? QColor() : image.pixelColor(image.rect().center());
}

class Thumbnails : public MediaTest {
 protected:
  // The first request starts the decoding and its answer is dropped; the second reads what was
  // kept.
  static QImage settled(MediaThumbnailLoader& loader, const std::function<QImage()>& ask) {
    ask();
    EXPECT_TRUE(eventually([&] { return loader.isIdle(); }));
    return ask();
  }
  QImage settled(const MediaRow& row, int maxPixel) {
    return settled(thumbnails, [&] { return thumbnails.picture(row, maxPixel); });
  }
};

TEST_F(Thumbnails, ComeFromTheEnginesFileOnlyWhenSmallAndFitTheirSize) {
  MediaRow tall = rowOf(picture("tall.png", "red", 600, 1200));
  // The engine's file is blue and the original red, so the colour tells which one was used: the
  // engine's at 512, the original at 600.
  tall.thumbnailPath = "stand-in.png";
  qlm_test::make_picture(toPath(qs(engine.call<pb::GetCacheDirRequest>().cache_dir())) / "stand-in.png",
                         "blue");
  EXPECT_THAT(middleOf(settled(tall, 512)), LooksLike(Qt::blue));
  EXPECT_THAT(middleOf(settled(tall, 600)), LooksLike(Qt::red));
  // The original measures 600 by 1200. Its longer side is brought to 600, and the width follows to
  // 300.
  EXPECT_EQ(settled(tall, 600).size(), QSize(300, 600));

  const MediaRow clip = rowOf(video("stream.mp4"));
  EXPECT_THAT(middleOf(settled(clip, 960)), LooksLike(Qt::green)) << "the frame at one second";
  // The clip changes colour with time: green at one second, blue at 2.5 s.
  EXPECT_THAT(middleOf(settled(thumbnails, [&] { return thumbnails.scrubFrame(clip, 2500_ms, 960); })),
              LooksLike(Qt::blue));
}

TEST_F(Thumbnails, OneDecodeServesEveryCallerThatIsStillThere) {
  const MediaRow row = rowOf(picture("sunrise.png"));
  std::vector<qint64> arrived;
  const auto note = [&](const QImage& image) { arrived.push_back(image.cacheKey()); };
  auto gone = std::make_unique<QObject>();
  // Three requests for one picture come from two objects, and the one between is destroyed before
  // the answer arrives.
  for (const QObject* caller : {static_cast<QObject*>(&deck), gone.get(), static_cast<QObject*>(&deck)}) {
    EXPECT_TRUE(thumbnails.thumbnail(row, 960, caller, note).isNull());
  }
  gone.reset();
  ASSERT_TRUE(eventually([&] { return thumbnails.isIdle(); }));
  const qint64 cached = thumbnails.thumbnail(row, 960, &deck, note).cacheKey();
  // The deck asked twice and is told twice, the destroyed caller not at all. Both calls bring the
  // very image that is in the cache.
  EXPECT_THAT(arrived, testing::ElementsAre(cached, cached));
}

TEST_F(Thumbnails, AFailureIsRememberedUntilForgottenAndAnOldPictureBridgesTheWait) {
  const MediaRow row = rowOf(picture("sunrise.png"));
  const auto file = toPath(thumbnails.url(row));
  // The row still names the file, so the decoding starts and is then refused.
  std::filesystem::remove(file);
  int refusalCount = 0;
  thumbnails.thumbnail(row, 960, &deck, [](const QImage&) { ADD_FAILURE(); });
  thumbnails.whenRefused(row, 960, &deck, [&] { ++refusalCount; });
  ASSERT_TRUE(eventually([&] { return refusalCount == 1; }));

  // The file is back, but the refusal is remembered, so the picture stays null until forget is
  // called.
  qlm_test::make_picture(file, "red");
  EXPECT_TRUE(settled(row, 960).isNull());
  thumbnails.forget();
  EXPECT_THAT(middleOf(settled(row, 960)), LooksLike(Qt::red));

  std::filesystem::remove(file);
  qlm_test::make_picture(file, "blue");
  thumbnails.forget();
  // Asked without waiting: after forget the old red picture is still handed out, while the blue
  // one is being decoded.
  EXPECT_THAT(middleOf(thumbnails.picture(row, 960)), LooksLike(Qt::red));
  EXPECT_THAT(middleOf(settled(row, 960)), LooksLike(Qt::blue));
}

TEST_F(Thumbnails, AFastScrollKeepsToTheBudgetAndEndsWithTheNewestPicture) {
  // A 160 by 90 picture at 4 bytes a pixel takes 57,600 bytes, and the budget holds 200 of them,
  // fewer than the 500 of one screenful.
  constexpr qsizetype pictureBytes = 160 * 90 * 4;
  MediaThumbnailLoader small(thumbnails.libraryRoot(), std::nullopt, 200 * pictureBytes);
  MediaRow row = rowOf(picture("sunrise.png"));
  for (int screenful = 0; screenful < 3; ++screenful) {
    for (int tile = 0; tile < 500; ++tile) {
      // A new id makes each request a different picture for the cache, although all read the same
      // file.
      ++row.media;
      std::ignore = small.picture(row, 512);
    }
    ASSERT_TRUE(eventually([&] { return small.isIdle(); }));
    // The last picture asked for must survive the squeeze, as it is the one in view.
    EXPECT_FALSE(small.picture(row, 512).isNull());
  }
  // The budget is filled exactly, neither exceeded nor left half empty by the eviction.
  EXPECT_EQ(small.cachedBytes(), 200 * pictureBytes);
}

// A view's places change size with its window: the picture shaped for the old size is never handed
// out for the new, the decoded picture bridges the wait without being decoded again, and a file
// changed on disk is shaped afresh once the loader forgets.
TEST_F(Thumbnails, AShapedPictureIsMadeForEachShapeFromTheKeptPictureAndFollowsTheFile) {
  const MediaRow row = rowOf(picture("sunrise.png", "red", 320, 180));
  const auto file = toPath(thumbnails.url(row));
  // Atomic, so the count holds on whichever thread the shaping runs.
  std::atomic<int> shapings = 0;
  const auto shapeTo = [&](QSize size) {
    return [&shapings, size](const QImage& picture) {
      ++shapings;
      return picture.scaled(size);
    };
  };
  const auto shaped = [&](const QString& key, QSize size) {
    return thumbnails.shapedPicture(row, 960, key, shapeTo(size));
  };
  const auto settledShape = [&](const QString& key, QSize size) {
    std::ignore = shaped(key, size);
    EXPECT_TRUE(eventually([&] { return thumbnails.isIdle(); }));
    return shaped(key, size);
  };

  // Nothing is decoded yet, so there is neither a shape nor a kept picture to offer.
  EXPECT_EQ(shaped("small", {64, 36}), std::nullopt);
  EXPECT_TRUE(thumbnails.keptPicture(row, 960).isNull());
  const auto small = settledShape("small", {64, 36});
  ASSERT_TRUE(small);
  EXPECT_EQ(small->image.size(), QSize(64, 36));
  EXPECT_EQ(small->from, QSize(320, 180));
  EXPECT_THAT(middleOf(small->image), LooksLike(Qt::red));
  EXPECT_EQ(thumbnails.keptPicture(row, 960).size(), QSize(320, 180)) << "the picture is kept beside it";
  EXPECT_EQ(thumbnails.picture(row, 960).cacheKey(), thumbnails.keptPicture(row, 960).cacheKey());

  // With the file gone, a second shape can come only from the picture that was kept.
  std::filesystem::remove(file);
  EXPECT_EQ(shaped("large", {128, 72}), std::nullopt) << "not the small one in the large one's place";
  const auto large = settledShape("large", {128, 72});
  ASSERT_TRUE(large) << "shaped from the kept picture, since the file is gone";
  EXPECT_EQ(large->image.size(), QSize(128, 72));
  EXPECT_EQ(shapings, 2);
  // Asking for the first shape again returns the same image, and the count of shapings stays at
  // two.
  EXPECT_EQ(shaped("small", {64, 36})->image.cacheKey(), small->image.cacheKey()) << "each shape is kept";
  EXPECT_EQ(shapings, 2);

  qlm_test::make_picture(file, "blue", 320, 180);
  thumbnails.forget();
  // The old shape has the right size and serves until the changed file has been decoded and shaped
  // again.
  EXPECT_THAT(middleOf(shaped("large", {128, 72})->image), LooksLike(Qt::red)) << "bridges the wait";
  EXPECT_THAT(middleOf(settledShape("large", {128, 72})->image), LooksLike(Qt::blue));
  EXPECT_THAT(middleOf(thumbnails.keptPicture(row, 960)), LooksLike(Qt::blue));
}

TEST_F(Thumbnails, AFilmstripKeepsItsFramesThroughAResizeButNotForAnotherFile) {
  EXPECT_EQ(MediaFilmstripFrames::count(600, 44), 8);
  EXPECT_EQ(MediaFilmstripFrames::count(0, 44), 0);
  const QString path = thumbnails.url(rowOf(video("stream.mp4")));
  // The strip takes the test's clock, so the resize delay passes only when the test moves it on.
  MediaFilmstripFrames frames(clock);
  frames.show(path, 3000_ms, 1);
  ASSERT_TRUE(eventually([&] { return !frames.image(0, 1).isNull(); }));

  // Two changes of the count in a row, as during a resize. No new frames are due yet, so the
  // single frame from the middle of the clip stands in for all three.
  frames.show(path, 3000_ms, 2);
  frames.show(path, 3000_ms, 3);
  EXPECT_THAT(middleOf(frames.image(2, 3)), LooksLike(Qt::green)) << "the one old frame fills every slot";
  clock.advance(MediaFilmstripFrames::resizeDelay);
  // Three frames now cover the clip, so the first is red and the last blue, where both were green
  // before.
  ASSERT_TRUE(eventually([&] { return qlm_test::is_near(middleOf(frames.image(0, 3)), Qt::red); }));
  EXPECT_THAT(middleOf(frames.image(2, 3)), LooksLike(Qt::blue)) << "all are replaced at once";

  frames.show(path + ".gone", 3000_ms, 3);
  // Another path drops the frames at once, since old ones would show the wrong film.
  EXPECT_TRUE(frames.image(0, 3).isNull());
}

}  // namespace
}  // namespace qlm
