/*
 * Checks which thumbnails the filmstrip asks the engine for, and that it shows the right ones. The
 * film talks to a client that notes the slide indices of each preview request and then passes it
 * to the real engine, so pictures are truly rendered. Tests change a stored song or its source,
 * then wait until the record and the pictures match. The record is never cleared, so each
 * expectation repeats the earlier batches before the new one.
 */
#include <mutex>

#include "models/editor/filmstrip/filmstrip_model.h"
#include "render/preview/metal_preview.h"
#include "tests/support/models/model_test.h"
#include "tests/support/models/stored_song_source.h"

namespace qlm {
namespace {

using qlm_test::eventually;
using qlm_test::StoredSongSource;
using Batches = std::vector<std::vector<std::uint32_t>>;

// The real engine, with a record of the thumbnails that were asked of it.
class RecordingClient final : public CoreClient {
 public:
  explicit RecordingClient(CoreClient& real) : real_(real) {}

  pb::Response call(const pb::Request& request) override {
    if (request.has_render_previews()) {
      const auto& indices = request.render_previews().slide_indices();
      // Guards the record against a test that reads it while a request arrives on another thread.
      // The lock ends with this block, so it is not held during the render.
      const std::scoped_lock lock(mutex_);
      batches_.emplace_back(indices.begin(), indices.end());
    }
    return real_.call(request);
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return real_.subscribeToEvents(context, std::move(handler));
  }
  QlmCore* rawHandle() const override { return real_.rawHandle(); }

  Batches batches() {
    const std::scoped_lock lock(mutex_);
    return batches_;
  }

 private:
  CoreClient& real_;
  std::mutex mutex_;
  Batches batches_;
};

class Filmstrip : public qlm_test::ModelTest {
 protected:
  Filmstrip() {
    MetalPreview::registerWith(engine.handle());
    film.setThumbSize({32, 18});
    film.setLargeSize({64, 36});
  }

  std::shared_ptr<StoredSongSource> sourceOf(const std::vector<std::string>& verses) {
    return std::make_shared<StoredSongSource>(add_song(engine, qlm_test::sample_song("Hymn", verses)));
  }

  // Keeping the id replaces the verses of the same song instead of adding a second one. The source
  // reports the edit only after the store, so that a reader it wakes finds the new verses. The
  // source must hold a song.
  void rewrite(StoredSongSource& source, const std::vector<std::string>& verses) {
    pb::Song song = qlm_test::sample_song("Hymn", verses);
    song.set_id(*source.song);
    add_song(engine, song);
    source.edited();
  }

  // Until exactly these batches have been asked for in all, and every slide has its picture.
  bool drew(const Batches& expected) {
    // A picture left from the other role does not count as drawn.
    const auto isDrawn = [&](const SongPreviewThumb& thumb) {
      return !thumb.picture.isNull() && thumb.drawnRole == film.thumbRole();
    };
    return eventually([&] { return client.batches() == expected && std::ranges::all_of(film.thumbs(), isDrawn); });
  }

  // Declared before the film, which uses it until its own destruction.
  RecordingClient client{core};
  FilmstripModel film{client, clock};
};

TEST_F(Filmstrip, AnEditRedrawsOnlyTheSlidesWhoseLookChanged) {
  const auto source = sourceOf({"a", "b", "c"});
  film.show(source);
  ASSERT_TRUE(drew({{0, 1, 2}}));
  const QImage third = film.thumbs()[2].picture;

  // "c", "a" and "b" only move, to places 0, 1 and 3, and keep their pictures. Just "new", at
  // index 2, has to be drawn.
  rewrite(*source, {"c", "a", "new", "b"});
  ASSERT_TRUE(drew({{0, 1, 2}, {2}}));
  // Equal cache keys show that the very same image was moved, not that an identical one was
  // rendered again.
  EXPECT_EQ(film.thumbs()[0].picture.cacheKey(), third.cacheKey());

  // Two notices in a row lead to one batch, and it holds all four slides although no text changed.
  source->lookChanges.emit(PreviewLookChange::outputs);
  source->lookChanges.emit(PreviewLookChange::theme);
  EXPECT_TRUE(drew({{0, 1, 2}, {2}, {0, 1, 2, 3}}));
}

TEST_F(Filmstrip, AStageThumbnailAlsoFollowsTheSlideAfterIt) {
  film.setRole(pb::PREVIEW_ROLE_STAGE);
  const auto source = sourceOf({"a", "b", "c"});
  film.show(source);
  ASSERT_TRUE(drew({{0, 1, 2}}));
  // The last slide changed, and the stage picture of slide 1 also shows what follows it, so both
  // are drawn again. Slide 0 is followed by an unchanged slide and stays.
  rewrite(*source, {"a", "b", "changed"});
  EXPECT_TRUE(drew({{0, 1, 2}, {1, 2}}));

  const auto passageLike = sourceOf({"a"});
  // Without a stage view the role cannot be toggled, and the name reads "Audience" although the
  // stage role was set above.
  passageLike->hasStage = false;
  film.show(passageLike);
  EXPECT_FALSE(film.toggleRole());
  EXPECT_EQ(film.roleName(), "Audience");
}

TEST_F(Filmstrip, ALongSongIsDrawnInBatchesThatTheEngineAccepts) {
  std::vector<std::string> verses;
  Batches expected(2);
  // Two verses more than one batch holds: dividing by `maxBatch` puts verses 0 to `maxBatch` - 1
  // into the first batch and the last two into the second.
  for (std::uint32_t verse = 0; verse < FilmstripModel::maxBatch + 2; ++verse) {
    verses.push_back(std::to_string(verse));
    expected[verse / FilmstripModel::maxBatch].push_back(verse);
  }
  film.show(sourceOf(verses));
  EXPECT_TRUE(drew(expected));
}

TEST_F(Filmstrip, AnswersForAnEarlierSourceOrSizeAreDropped) {
  film.show(sourceOf({"a", "b", "c"}));
  // Replaces the first source at once, while its three slides may still be on their way. A late
  // answer would show as a size of 3 instead of 1.
  film.show(sourceOf({"x"}));
  ASSERT_TRUE(eventually([&] { return !film.thumbs->empty(); }));
  EXPECT_EQ(film.thumbs->size(), 1U);

  film.setThumbSize({48, 27});
  film.setLargeSize({96, 54});
  EXPECT_TRUE(eventually([&] {
    return film.thumbs()[0].picture.size() == QSize(48, 27) && film.currentPicture->size() == QSize(96, 54);
  }));
}

TEST_F(Filmstrip, TickingSlidesAreRedrawnUntilTheirSourceGoes) {
  const auto source = sourceOf({"clock"});
  source->slidesTick = true;
  film.show(source);
  ASSERT_TRUE(drew({{0}}));
  // Nothing was edited, so the second request for slide 0 can only come from the tick.
  clock.advance(FilmstripModel::tickInterval);
  ASSERT_TRUE(drew({{0}, {0}}));

  source->song.reset();
  source->changes.emit();
  EXPECT_TRUE(eventually([&] { return film.thumbs->empty(); }));
  EXPECT_EQ(film.currentIndex(), -1);
  // Another interval passes to show that the ticking has ended: no timer may be left waiting on
  // the clock.
  clock.advance(FilmstripModel::tickInterval);
  EXPECT_EQ(clock.pendingCount(), 0U);
}

TEST_F(Filmstrip, StepsStopAtTheEndsAndOpeningSelectsFirst) {
  const auto source = sourceOf({"a", "b", "c"});
  film.show(source);
  ASSERT_TRUE(drew({{0, 1, 2}}));
  // Five steps from the first slide stop at index 2, whereas choosing index 3 directly is refused,
  // not clamped.
  EXPECT_TRUE(film.step(5));
  EXPECT_TRUE(film.thumbs()[2].isCurrent);
  EXPECT_FALSE(film.selectSlide(3));
  EXPECT_TRUE(film.openSlide(1));
  EXPECT_EQ(source->opened, 1);
  // The caption counts from one, so index 1 reads as slide 2.
  EXPECT_EQ(film.caption()->lead, "Slide 2");
}

TEST_F(Filmstrip, ASongThatCannotBeReadLeavesAnError) {
  // No song is stored under this id. The readable source that follows must also clear the error.
  film.show(std::make_shared<StoredSongSource>(12345));
  EXPECT_TRUE(eventually([&] { return film.lastError->has_value(); }));
  film.show(sourceOf({"a"}));
  EXPECT_TRUE(eventually([&] { return !film.lastError(); }));
}

TEST(FilmstripPlacement, EachSectionBeginsOnAFreshRowUnderItsHeading) {
  const std::vector<SongPreviewThumb> thumbs{{.section = "Verse 1"},
                                             {.chunk = 1, .section = "Verse 1"},
                                             {.chunk = 2, .section = "Verse 1"},
                                             {.section = "Chorus"},
                                             {}};
  // Cells are row and column, two to a row here. The first heading takes row 0, its three slides
  // fill (1, 0), (1, 1) and (2, 0), and the next heading takes row 3 although (2, 1) is free. The
  // slide without a section gets no heading and goes on at (4, 1), which makes five rows.
  EXPECT_EQ(FilmstripPlacement::of(thumbs),
            (FilmstripPlacement{{{1, 0}, {1, 1}, {2, 0}, {4, 0}, {4, 1}}, {{0, "Verse 1"}, {3, "Chorus"}}, 5}));
  EXPECT_EQ(slideCaption(thumbs, 3)->text(), "Slide 4 of 5 · Chorus");
  EXPECT_FALSE(slideCaption(thumbs, -1));
}

TEST(PreviewKey, TellsKindsAndBoundariesApart) {
  EXPECT_NE(PreviewKey::of(QString("1")), PreviewKey::of(1));
  // Run together, both pairs would read 123, so the key has to keep the boundary between its
  // parts. The other two checks hold the value fixed and vary only its type or the kind of
  // document.
  EXPECT_NE(PreviewKey::of(1, 23), PreviewKey::of(12, 3));
  EXPECT_NE(PreviewKey::of(songRef(5)), PreviewKey::of(showRef(5)));
}

}  // namespace
}  // namespace qlm
