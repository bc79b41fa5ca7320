// The heard strip over a real engine and its Bibles: from a suggestion arriving to its
// row painted, and from the deck's translation changing to ten rows re-captioned and painted. Each
// run asks for passages not looked up before, as a new suggestion does.
#include <QCoreApplication>

#include "app/listen/listen_dock_style.h"
#include "app/listen/heard_strip_view.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/listen/heard_strip_model.h"
#include "models/listen/listen_model.h"
#include "platform/desktop/preferences.h"
#include "platform/strings.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

constexpr int runs = 30;
constexpr double rowBudgetMs = 16;
constexpr double recaptionBudgetMs = 50;
constexpr int rows = 10;

// Answers yes at once, so that the listen model can be built and used without a system prompt.
class Granted final : public qlm::MicrophoneAccess {
 public:
  [[nodiscard]] qlm::MicrophonePermission permission() const override { return qlm::MicrophonePermission::granted; }
  void requestAccess(std::function<void(bool)> done) override { done(true); }
  void openPrivacySettings() override {}
};

// Three candidates of one chapter, as a reference heard with an unsure verse gives.
pb::Event suggestion(std::uint64_t id, std::uint32_t book, std::uint32_t chapter) {
  // Doubled braces come out of fmt as single ones. For book 19, chapter 4 this lists verses 1, 2
  // and 3 of that chapter, each as a reference from and to the same verse.
  std::string candidates;
  for (std::uint32_t verse = 1; verse <= 3; ++verse) {
    candidates += fmt::format("candidates {{ reference {{ book: {} chapter: {} from_verse: {} to_verse: {} }} }} ", book,
                              chapter, verse, verse);
  }
  return qlm_test::message<pb::Event>(
      fmt::format("scripture_suggested {{ id: {} source: SOURCE_SPOKEN_REFERENCE {} }}", id, candidates));
}

// Joins the listen and heard models to the real view in a window. Every change made through it
// ends in paint(), so a caller that times one call gets the change and its painting together.
class StripOnScreen {
 public:
  explicit StripOnScreen(const qlm_test::TestCore& engine) : core_(engine.handle()) {
    listen_.handle(qlm_test::message<pb::Event>("listen_status_changed { status { state: STATE_LISTENING } }"));
    window_ = ui_.show(qlm::heardStripView(listen_, heard_, dock_), {360, 560});
    ui_.settle();
  }

  void paint() {
    // The order counts: watches carry the model's changes to the view, posted events let Qt finish
    // what those changes queued, and only then is the window repainted.
    qlm::flushWatches();
    QCoreApplication::sendPostedEvents();
    window_->repaint();
  }

  void arrive(const pb::Event& event) {
    heard_.handle(event);
    paint();
  }
  void clear() {
    heard_.clear();
    paint();
  }
  void turnTo(const QString& translation) {
    // The model reads the translation through a callback on this field, so the field must change
    // before the model is told.
    translation_ = translation;
    heard_.translationChanged();
    paint();
  }
  [[nodiscard]] std::size_t shown() const { return heard_.suggestions->size(); }
  [[nodiscard]] QString firstCaption() const { return heard_.suggestions->front().candidates.front().caption; }

 private:
  // The models below are built on these members, so they must be declared first and destroyed
  // last.
  qlm::Core core_;
  qlm::Preferences preferences_;
  Granted microphone_;
  qlm::ListenModel listen_{core_, microphone_, preferences_};
  QString translation_ = "kjv";
  qlm::HeardStripModel heard_{core_, [this] { return translation_; }};
  qlm::ListenDockState dock_;
  qlm_test::UiDriver ui_;
  QWidget* window_ = nullptr;
};

}  // namespace

QLM_BENCHMARK(heard_strip) {
  qlm_test::TestCore engine(qlm_test::TestCore::Start::closed);
  // The Bibles are installed before the strip takes the engine's handle, so the passages can be
  // looked up from the first suggestion.
  qlm_test::install_bibles(engine);
  StripOnScreen strip(engine);

  std::uint64_t id = 0;
  std::uint32_t chapter = 0;
  qlm_bench::Timings arrivals;
  for (int run = 0; run < runs; ++run) {
    // Clearing is left out of the time. It keeps the strip at no more than ten rows, so a late run
    // does not paint a longer list than an early one.
    if (strip.shown() >= std::size_t(rows)) strip.clear();
    // The chapter only ever goes up, here and below: 30 arrivals and then ten rounds of ten rows
    // end at chapter 130, within the 150 Psalms.
    const pb::Event event = suggestion(++id, 19, ++chapter);
    const auto start = std::chrono::steady_clock::now();
    strip.arrive(event);
    arrivals.add(std::chrono::steady_clock::now() - start);
  }
  qlm_bench::report("listen/suggestion to painted row", arrivals.median_ms(), "ms", rowBudgetMs);

  qlm_bench::Timings recaptions;
  for (int run = 0; run < runs / 3; ++run) {
    // Goes back to the first translation before filling the strip, so that the timed turn to "web"
    // is a real change for all ten rows.
    strip.turnTo("kjv");
    strip.clear();
    for (int row = 0; row < rows; ++row) strip.arrive(suggestion(++id, 19, ++chapter));
    const auto start = std::chrono::steady_clock::now();
    strip.turnTo("web");
    recaptions.add(std::chrono::steady_clock::now() - start);
    // A strip without captions would paint quickly, so the first one must name its passage for the
    // run to count.
    if (!strip.firstCaption().startsWith("Psalm")) throw std::runtime_error("the strip was not re-captioned");
  }
  qlm_bench::report("listen/ten rows re-captioned", recaptions.median_ms(), "ms", recaptionBudgetMs);
}
