/*
 * Runs the engine with a real output window and judges it from outside, by screenshots of the
 * audience screen and a recording of the room's sound. Tests send requests for slides, backgrounds
 * and transport, then poll until the screen agrees, because the output draws at its own pace. The
 * fixture turns transitions off, so a take should jump straight from one picture to the next.
 * Words are recognised by their pattern of white points, which can be compared with a preview or
 * an earlier shot.
 */
#include "tests/support/outputs/on_air.h"

#include <gmock/gmock.h>

#include <QPainter>

#include "tests/support/colour_match.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/outputs/room_recorder.h"

namespace qlm {
namespace {

using namespace qlm_test;

// Which points of a coarse grid are nearly white: the shape of the words.
std::vector<bool> wordsIn(const QImage& image) {
  // Points go in row by row, so two results can be compared only for images of the same size. A
  // 1920x1080 shot gives 320 x 180 = 57,600 points.
  std::vector<bool> lit;
  for (int y = 0; y < image.height(); y += 6) {
    for (int x = 0; x < image.width(); x += 6) lit.push_back(is_near(image.pixelColor(x, y), Qt::white, 60));
  }
  return lit;
}

// Asks for more than 50 points so that a few stray white pixels don't pass for words.
bool hasWords(const QImage& image) { return std::ranges::count(wordsIn(image), true) > 50; }

bool shows(const QColor& colour) {
  return eventually([&] { return is_near(audiencePixel(), colour); });
}

class Service : public testing::Test, protected OnAir {
 protected:
  // With a transition, a shot could catch two pictures blended, and neither colour nor words would
  // match.
  Service() { useTransition("kind: TRANSITION_KIND_NONE"); }

  QImage previewOf(std::uint64_t show) const {
    const auto answer =
        core.call<pb::RenderPreviewRequest>("document { show: {} } width: 1920 height: 1080", show);
    return QImage::fromData(QByteArray::fromStdString(answer.png()));
  }

  void transport(const std::string& action) {
    // The action is appended to the request as text, for example "playing: false".
    core.call<pb::MediaTransportRequest>("layer: LAYER_KIND_BACKGROUND " + action);
  }
};

TEST_F(Service, ShowsWordsAsThePreviewDoesAndOverAPicture) {
  const auto show = add_show(core, "Welcome", {"Grace and peace"});
  const QImage previewed = previewOf(show);
  ASSERT_TRUE(hasWords(previewed));
  showSlide(show, 0);
  // The whole grid must be equal, so words that are moved, scaled or wrapped differently fail.
  EXPECT_TRUE(eventually([&] { return wordsIn(audienceShot()) == wordsIn(previewed); }));

  playBackground(import(make_picture(core.folder() / "sky.png", "0x204080")), "end: END_ACTION_HOLD");
  showSlide(show, 0);
  EXPECT_TRUE(shows(QColor(0x20, 0x40, 0x80)));
  EXPECT_TRUE(eventually([] { return hasWords(audienceShot()); }));
}

// Contain scales by 12 to 1080x1080, which leaves black at the sides and a blue band 180 high at
// the top. Cover scales by 21.3 to 1920x1920 and cuts 420 from the top, more than the 320 of the
// band, so only red is left. Stretch keeps the band at 180 high over the full width.
TEST_F(Service, FitsASquarePictureThreeWays) {
  QImage square(90, 90, QImage::Format_RGB32);
  square.fill(Qt::red);
  // The temporary painter is gone at the end of this statement, so the drawing is finished before
  // the image is saved.
  QPainter(&square).fillRect(0, 0, 90, 15, Qt::blue);
  const auto file = core.folder() / "square.png";
  ASSERT_TRUE(square.save(file.c_str()));
  const auto picture = import(file);

  // The colours at the middle of the top edge and of the left edge.
  const std::tuple<const char*, QColor, QColor> fits[] = {{"FIT_CONTAIN", Qt::blue, Qt::black},
                                                          {"FIT_COVER", Qt::red, Qt::red},
                                                          {"FIT_STRETCH", Qt::blue, Qt::red}};
  for (const auto& [fit, top, left] : fits) {
    // Takes the last picture away first, so a fit can't pass on what the one before it left on the
    // screen.
    core.call<pb::ClearAllRequest>();
    playBackground(picture, fmt::format("end: END_ACTION_HOLD fit: {}", fit));
    EXPECT_TRUE(eventually([&] {
      return is_near(audiencePixel(960, 20), top) && is_near(audiencePixel(20, 540), left);
    })) << fit;
  }
}

TEST_F(Service, ATakeNeverShowsAFrameWithoutItsWordsNorTheOldOnesAgain) {
  // Each slide brings letters that no earlier one had, and so a new glyph page.
  const std::vector<std::string> texts = {"ABC abc", "DEF def", "GHI ghi", "JKL jkl", "MNO mno", "PQR pqr"};
  const auto show = add_show(core, "Alphabet", texts);
  const std::vector<bool> first = wordsIn(previewOf(show));
  showSlide(show, 0);
  // Any white will not do: the logo that the engine starts on has some.
  ASSERT_TRUE(eventually([&] { return wordsIn(audienceShot()) == first; }));

  // A strip around the centre of the screen, where the words stand.
  const QRect middle(480, 400, 960, 280);
  for (int slide = 1; slide < std::ssize(texts); ++slide) {
    // Taken before the new slide is shown, so it holds the words that must not come back.
    const std::vector<bool> old = wordsIn(audienceShot(middle));
    showSlide(show, slide);
    // Empty while the old words still stand, then the count of presented frames at the first
    // different shot.
    std::optional<std::uint64_t> changedAt;
    ASSERT_TRUE(eventually([&] {
      const QImage shot = audienceShot(middle);
      // Checked on every shot while polling, not just at the end, so a single frame without words
      // is enough to fail.
      EXPECT_TRUE(hasWords(shot)) << slide;
      const bool isOld = wordsIn(shot) == old;
      EXPECT_FALSE(isOld && changedAt) << slide;
      if (!isOld && !changedAt) changedAt = stats().presented;
      // Keeps watching for more than five presented frames after the change, to catch old words
      // that return late.
      return changedAt && stats().presented > *changedAt + 5;
    }));
  }
}

TEST_F(Service, AVideoPlaysLoopsPausesAndSeeksUnderTheWords) {
  playBackground(import(make_video(core.folder() / "film.mp4")));
  showSlide(add_show(core, "Welcome"), 0);
  ASSERT_TRUE(shows(Qt::blue));
  // The clip runs red, green, blue, a second each. From the last blue second every sample has to
  // be blue or red, so a black gap where the loop closes would fail.
  ASSERT_TRUE(eventually([] {
    const QColor seen = audiencePixel();
    EXPECT_THAT(seen, testing::AnyOf(LooksLike(Qt::blue), LooksLike(Qt::red))) << "at the seam";
    return !is_near(seen, Qt::blue);
  }));
  EXPECT_TRUE(hasWords(audienceShot()));
  // Shows that the red came from a finished loop.
  EXPECT_GE(host.videoSeamReports().at(0).loopsCompleted, 1);

  // Paused first, because a playing video would reach each colour sooner or later without any
  // seek.
  transport("playing: false");
  for (const auto& [atMs, colour] : {std::pair(2500, Qt::blue), {1500, Qt::green}, {500, Qt::red}}) {
    // The LL matters: 2500 ms is 2,500,000,000 ns, too much for a 32-bit int.
    transport(fmt::format("seek_to_ns: {}", atMs * 1'000'000LL));
    EXPECT_TRUE(shows(colour));
  }
  transport("playing: true");
  // Goes on from the last seek at 0.5 seconds, so green is due half a second later.
  EXPECT_TRUE(shows(Qt::green));
}

// The green bar works as a clock inside the picture. It takes one second to cross, so a bar 480
// pixels long on a 1920 wide screen means that blue began 250 ms ago. That moment is compared with
// the onset of the sound in the recording.
TEST_F(Service, SoundKeepsUpWithThePictureAndStopsOnAClear) {
  const RoomRecorder room;
  // Red, then blue with the sound, and a bar that crosses the top of the blue second as it plays.
  playBackground(import(make_video(core.folder() / "film.mp4",
                                   {.colours = {"red", "blue"},
                                    .frame_rate = "60",
                                    .sound = fmt::format("gte(t,1)*{}", steady_tone),
                                    .filter = "geq=r='r(X,Y)':g='if(lt(Y,H/4)*lt(X,W*(T-1)),255,g(X,Y))':"
                                              "b='b(X,Y)'"})));
  // How far into its blue second the picture on the screen is; nothing while it is not blue.
  const auto blueForNs = [] -> std::optional<std::int64_t> {
    const QImage top = audienceShot({0, 60, 1920, 1});
    if (!is_near(top.pixelColor(top.width() - 10, 0), Qt::blue)) return std::nullopt;
    int bar = 0;
    while (bar < top.width() && top.pixelColor(bar, 0).green() > 128) ++bar;
    return std::int64_t{bar} * 1'000'000'000 / top.width();
  };
  std::vector<std::int64_t> gapsMs;
  // A busy machine may delay the screenshot or the recorder, so the best of a few laps counts.
  while (gapsMs.size() < 5 && (gapsMs.empty() || gapsMs.back() > 60)) {
    // Waits for red and for silence, so that the next onset belongs to the coming blue second and
    // not to the one just heard.
    ASSERT_TRUE(shows(Qt::red) && eventually([&] { return !room.isLoud(); }));
    std::optional<std::int64_t> intoBlueNs;
    ASSERT_TRUE(eventually([&] { return (intoBlueNs = blueForNs()).has_value(); }));
    // When the picture turned blue by its own clock. An output that draws few frames a second
    // shows the change a little late, but that is its own pace and not the sound's.
    const auto turnedNs = static_cast<std::int64_t>(qlm_base::now_ns()) - *intoBlueNs;
    ASSERT_TRUE(eventually([&] { return room.isLoud(); }));
    // The newest onset is the one just waited for. The sign is dropped, so sound that is early
    // counts like sound that is late.
    gapsMs.push_back(std::abs(static_cast<std::int64_t>(room.onsetsNs().back()) - turnedNs) / 1'000'000);
  }
  // The loop ends on the first gap within 60 ms or after five laps, so the last gap decides.
  EXPECT_LE(gapsMs.back(), 60) << testing::PrintToString(gapsMs);
  RecordProperty("gaps_ms", testing::PrintToString(gapsMs));

  core.call<pb::ClearAllRequest>();
  // Checks the host's own list of voices as well as the room, since either could go quiet without
  // the other.
  EXPECT_TRUE(eventually([&] { return host.audioVoiceReports().empty() && !room.isLoud(); }));
}

TEST_F(Service, AMissingOrDamagedVideoCostsOnlyItsOwnPicture) {
  const auto show = add_show(core, "Welcome");
  const auto damaged = import(make_video(core.folder() / "damaged.mp4", {.colours = {"red"}}));
  const auto missing = import(make_video(core.folder() / "missing.mp4", {.colours = {"lime"}}));
  const auto fileOf = [&](std::uint64_t media) {
    return core.root() / core.call<pb::GetMediaRequest>("media: {}", media).media().ref().path_hint();
  };
  // Both files are spoiled only after their import, so the library still lists them and the
  // failure comes at playback.
  qlm_base::write_atomic(fileOf(damaged), "not a video");
  std::filesystem::remove(fileOf(missing));

  for (const auto media : {damaged, missing}) {
    playBackground(media);
    showSlide(show, 0);
    // The count is captured once, before polling starts. More than 20 further frames show that the
    // output keeps drawing despite the bad file.
    ASSERT_TRUE(eventually([&, before = stats().presented] { return stats().presented > before + 20; }));
    EXPECT_TRUE(hasWords(audienceShot()));
    EXPECT_THAT(audiencePixel(), LooksLike(Qt::black));
  }
  // A good video afterwards shows that the failures did not block the background layer.
  playBackground(import(make_video(core.folder() / "sound.mp4", {.colours = {"blue"}})));
  EXPECT_TRUE(shows(Qt::blue));
}

TEST_F(Service, AScreenPluggedBackInShowsWhatIsOnAir) {
  showSlide(add_show(core, "Welcome"), 0);
  run_program({"xrandr", "--delmonitor", "R"});
  // Waits for the output to close, or the later check could be met by the one that was open
  // before.
  EXPECT_TRUE(eventually([&] { return !host.openOutput(audience.hashBytes()); }));
  // The mode reads pixels/millimetres for width and height, then the position: 1920x1080, just
  // right of a screen 1920 wide.
  run_program({"xrandr", "--setmonitor", "R", "1920/500x1080/300+1920+0", "none"});
  ASSERT_TRUE(eventually([&] { return host.openOutput(audience.hashBytes()).has_value(); }));
  // No slide is sent again, so the words have to come from what is already on air.
  EXPECT_TRUE(eventually([] { return hasWords(audienceShot()); }));
}

}  // namespace
}  // namespace qlm
