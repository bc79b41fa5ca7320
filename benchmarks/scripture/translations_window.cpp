// The translations window: opening it on a long translation list, and one download's progress
// reaching the screen.
#include <fmt/format.h>

#include <QCoreApplication>
#include <vector>

#include "app/scripture/translations/manage_translations_view.h"
#include "benchmarks/budget.h"
#include "models/scripture/packs/translation_packs_model.h"
#include "platform/watch.h"
#include "tests/support/models/scripted_packs_core.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

constexpr int packCount = 200;
constexpr QSize windowSize{760, 700};

// Gives the scripted core 200 packs on offer and two bundled translations on its shelf. It runs
// before the model is built, so the model starts on the full list.
void stock(ScriptedCore& core) {
  core.status.set_catalogue(pb::TranslationPacksStatus::CATALOGUE_CURRENT);
  for (int index = 0; index < packCount; ++index) {
    pb::TranslationPack& pack = *core.status.add_packs();
    // Padded with zeros to three digits, p000 to p199, so that the codes sort in the order of
    // their index.
    pack.set_code(fmt::format("p{:03}", index));
    pack.set_name(fmt::format("Translation number {}", index));
    pack.set_size_bytes(4'200'000 + index);
    pack.set_state(pb::TranslationPack::STATE_AVAILABLE);
  }
  for (const char* code : {"kjv", "web"}) {
    pb::ListTranslationsResponse::TranslationInfo& entry = core.shelf.emplace_back();
    entry.set_code(code);
    entry.set_name(code);
    entry.set_origin(pb::ListTranslationsResponse::TranslationInfo::ORIGIN_BUNDLED);
  }
}

}  // namespace

QLM_BENCHMARK(translations_window) {
  ScriptedCore core;
  stock(core);
  TranslationPacksModel packs(core);
  packs.start();

  UiDriver ui;
  std::vector<QWidget*> opened;
  const auto opening = qlm_bench::counted("translations window open", [&] {
    return qlm_bench::time_runs(10, [&] {
      packs.open();
      QWidget* shown = ui.show(manageTranslationsView(packs), windowSize);
      flushWatches();
      // QWidget::repaint paints at once instead of queueing an update, so the run ends with the
      // window drawn. The windows are kept and deleted after the timing, which leaves their
      // destruction out of the figure.
      shown->repaint();
      opened.push_back(shown);
    });
  });
  // Only the window below follows the downloads, as in the program, where one is open at a time.
  for (QWidget* shown : opened) delete shown;
  qlm_bench::report(fmt::format("scripture/translations window open, {} packs, median", packCount),
                    opening.median_ms(), "ms", 100);

  QWidget* window = ui.show(manageTranslationsView(packs), windowSize);
  flushWatches();
  window->repaint();
  // A reference into the core's own status, so that each change below is made in what the core
  // holds. It stays good only as long as the pack list is neither cleared nor replaced.
  pb::TranslationPack& moving = core.status.mutable_packs()->at(0);
  moving.set_state(pb::TranslationPack::STATE_DOWNLOADING);
  int step = 0;
  const auto progress = qlm_bench::counted("translations progress event to paint", [&] {
    return qlm_bench::time_runs(100, [&] {
      // The three measurements share one step counter. The value runs 0.01, 0.02 up to 0.99, then
      // 0.00 at step 100, so that each event differs from the one before it.
      moving.set_progress(static_cast<float>(++step % 100) / 100.0F);
      core.announce();
      flushWatches();
      window->repaint();
    });
  });
  qlm_bench::report("scripture/translations progress event to paint, p95", progress.percentile_ms(95), "ms", 8);
  // The same event, and then only the painting it asks for, as the event loop would do it next.
  const auto updated = qlm_bench::counted("translations progress event to its repaint", [&] {
    return qlm_bench::time_runs(100, [&] {
      moving.set_progress(static_cast<float>(++step % 100) / 100.0F);
      core.announce();
      flushWatches();
      // A null receiver takes in the update requests of all objects, while posted events of other
      // types stay queued. Unlike repaint, this draws only the regions that were marked as needing
      // it.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    });
  });
  qlm_bench::report("scripture/translations progress event to its repaint, p95", updated.percentile_ms(95), "ms", 8);
  // With no flush and no paint, only the work done inside the announcement is timed.
  const auto modelOnly = qlm_bench::time_runs(50, [&] {
    moving.set_progress(static_cast<float>(++step % 100) / 100.0F);
    core.announce();
  });
  qlm_bench::report("scripture/translations progress event in the model alone, p95", modelOnly.percentile_ms(95), "ms", 8);
}
