// From a typed reference reaching the scripture deck to its verses being painted. The dock's pause for
// further typing comes before this and is not counted.
#include <QCoreApplication>
#include <stdexcept>

#include "app/library/dock/companion_dock_controller.h"
#include "app/scripture/deck/scripture_deck.h"
#include "benchmarks/budget.h"
#include "models/client/core.h"
#include "models/live/live_model.h"
#include "platform/strings.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

constexpr int runs = 30;
constexpr double budgetMs = 16;
constexpr QSize dockSize{360, 560};

class DeckOnScreen {
 public:
  explicit DeckOnScreen(const qlm_test::TestCore& engine) : core_(engine.handle()) {
    deck_.arrive({});
    window_ = ui_.show(deck_.view(), dockSize);
  }

  // A width not seen before, so that no row's height is remembered from an earlier run.
  void reset(int run) {
    show("Ruth 1:1");
    window_->resize(dockSize + QSize(run + 1, 0));
    ui_.settle();
  }

  void show(const QString& reference) {
    model_.look(reference);
    while (model_.selection().caption() != reference) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (model_.notice()) throw std::runtime_error(qlm::utf8(*model_.notice()));
    }
    qlm::flushWatches();
    window_->repaint();
  }

 private:
  qlm::Core core_;
  qlm::LiveModel live_{core_};
  qlm::CompanionDockController dock_{live_};
  qlm::ScriptureDeckModel model_{core_};
  qlm::ScriptureDeck deck_{model_, dock_};
  qlm_test::UiDriver ui_;
  QWidget* window_ = nullptr;
};

}  // namespace

QLM_BENCHMARK(typed_reference) {
  qlm_test::TestCore engine(qlm_test::TestCore::Start::closed);
  qlm_test::install_bibles(engine);
  DeckOnScreen deck(engine);
  for (const QString reference : {"John 3:16", "Psalms 119:105"}) {
    qlm_bench::Timings timings;
    for (int run = 0; run < runs; ++run) {
      deck.reset(run);
      const auto start = std::chrono::steady_clock::now();
      deck.show(reference);
      timings.add(std::chrono::steady_clock::now() - start);
    }
    qlm_bench::report(fmt::format("scripture/{} typed to painted", reference), timings.median_ms(), "ms", budgetMs);
  }
}
