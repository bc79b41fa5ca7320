// What the show editor's views cost in the whole application: a show from the library to a painted
// stage and strip, a drag step among twenty boxes to its repaint, a keystroke in a box to its paint,
// a committed move to the new stage picture, and what fifty openings and closings leave behind.
#include <fmt/format.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <map>
#include <stdexcept>

#include "app/shell/application.h"
#include "app/shell/selection/selection_follower.h"
#include "benchmarks/budget.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/stage/stage_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;
using Clock = std::chrono::steady_clock;

// Adds a show of numbered slides, then inserts the shapes one at a time, each as an edit of its
// own. The edits name only the show, not a slide.
std::uint64_t addShow(TestCore& engine, int slides, int shapes) {
  std::vector<std::string> words;
  for (int number = 1; number <= slides; ++number) words.push_back(fmt::format("Slide {}\nIts second line", number));
  const std::uint64_t show = add_show(engine, "Long", words);
  for (int shape = 0; shape < shapes; ++shape) {
    engine.call<pb::ApplyEditRequest>(
        "document { show: {} } label: 'Insert shape' ops { insert_new_element { kind: STAGE_ELEMENT_KIND_SHAPE } }",
        show);
  }
  return show;
}

// The names of this process's threads, by id.
std::map<QString, QString> threads() {
  std::map<QString, QString> named;
  // Linux keeps one folder here for each thread. A thread that ends between the listing and the
  // reading has no name file left to open, and so is passed over.
  for (const QString& id : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm("/proc/self/task/" + id + "/comm");
    if (comm.open(QIODevice::ReadOnly)) named[id] = QString::fromUtf8(comm.readAll()).trimmed();
  }
  return named;
}

// A whole application with one show in its library. The engine is declared first because the
// show's id comes from a call on it, and the session last so that it is destroyed before the
// driver and the engine. The session is optional because it can be built only in the constructor's
// body, once the show is added and the engine closed.
struct Editing {
  explicit Editing(int slides, int shapes = 0) : show(addShow(engine, slides, shapes)) {
    engine.close();
    session.emplace(sessionOptions(engine));
    ui.activate(session->window());
    app().window().mode = WindowMode::prepare;
  }
  [[nodiscard]] Application& app() const { return *session->application(); }
  // Null when no document is open or when the open one is not a show, so call it only after open
  // has returned.
  [[nodiscard]] ShowEditorModel* editor() const {
    return dynamic_cast<ShowEditorModel*>(app().panes.selection->editors.document());
  }
  [[nodiscard]] bool isPainted(std::size_t slides) {
    // The number of thumbnails has to be checked along with their pictures, since none_of is also
    // true of an empty list. A strip that is still filling up would otherwise pass for painted.
    const FilmstripModel& film = *app().models.canvas;
    return ui.exists("show-canvas-stage") && !film.currentPicture->isNull() && film.thumbs->size() == slides &&
           std::ranges::none_of(film.thumbs(), [](const SongPreviewThumb& thumb) { return thumb.picture.isNull(); });
  }
  // Returns only when stage and strip are drawn, and throws if they are not in time, so a caller's
  // clock around it measures the full way to the screen.
  void open(std::size_t slides) {
    app().panes.selection->openInPrepare({PlaylistMember::Kind::show, show});
    if (!ui.waitUntil([&] { return isPainted(slides); })) throw std::runtime_error("the show was not painted");
  }

  TestCore engine;
  const std::uint64_t show;
  UiDriver ui;
  std::optional<AppSession> session;
};

}  // namespace

QLM_BENCHMARK(show_open_to_painted) {
  Editing editing(50);
  qlm_bench::Timings opens;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    editing.open(50);
    opens.add(Clock::now() - start);
    editing.app().panes.selection->closeDocument();
    // Waiting for the old editor to go keeps the next run from taking its stage and thumbnails for
    // the new ones. The close lies outside the timed part.
    if (!editing.ui.waitForGone("show-editor-overlay")) throw std::runtime_error("the show did not close");
  }
  qlm_bench::report("show/library to painted stage and strip, 50 slides, median", opens.median_ms(), "ms", 400);

  // Memory and threads after fifty openings and closings, against the first.
  editing.open(50);
  editing.app().panes.selection->closeDocument();
  editing.ui.settle();
  const double before = qlm_bench::resident_mib();
  const auto threadsBefore = threads();
  for (int run = 0; run < 50; ++run) {
    editing.open(50);
    editing.app().panes.selection->closeDocument();
    if (!editing.ui.waitForGone("show-editor-overlay")) throw std::runtime_error("the show did not close");
  }
  editing.ui.settle();
  qlm_bench::report("show/resident memory after 50 opens and closes", qlm_bench::resident_mib() - before, "MiB", 8);
  const auto threadsAfter = threads();
  for (const auto& [id, name] : threadsAfter) {
    // Threads are matched by id, so one that ended and was replaced is printed here even though
    // the count below stays the same.
    if (!threadsBefore.contains(id)) fmt::print("  a thread left: {}\n", name.toStdString());
  }
  // The sizes are unsigned, so they are turned into doubles before the subtraction. With fewer
  // threads than before, the result is then negative and not a huge number.
  qlm_bench::report("show/threads left after 50 opens and closes",
                    double(threadsAfter.size()) - double(threadsBefore.size()), "", 0);
}

QLM_BENCHMARK(show_stage_drag_type_and_move) {
  Editing editing(5, 19);
  editing.open(5);
  UiDriver& ui = editing.ui;
  ShowStageModel& stage = editing.editor()->stage();
  const auto rows = stage.panel().rows;
  if (rows.size() < 20) throw std::runtime_error("the slide has not its twenty boxes");

  // Drag steps among twenty boxes, each to its repaint.
  const QString topmost = QString("show-stage-box-%1").arg(rows.front().element);
  // The button stays down through all the steps below, up to the release that commits the move.
  ui.mouseDown(topmost);
  // Each step is the pointer's move as the window system delivers it, and the paint that follows.
  QWidget* boxes = ui.widget("show-canvas-stage-boxes");
  // The box's centre is in window coordinates, while the event needs those of the widget that
  // receives it. With the centre at (700, 400) and the widget at (200, 100) in its window, the
  // pointer starts at (500, 300).
  const QPoint from = ui.rect(topmost).center() - boxes->mapTo(boxes->window(), QPoint(0, 0));
  qlm_bench::Timings steps;
  qlm_bench::counted("show drag step among 20 boxes to repaint", [&] {
    for (int step = 1; step <= 40; ++step) {
      // Reckoned from the fixed start and not from the last step, so the fortieth ends 120 to the
      // right and 60 down.
      const QPointF at = from + QPointF(3.0 * step, 1.5 * step);
      // In a move event no button has changed, hence NoButton, while the left button is listed as
      // held. Without the latter the move would look like hovering and not like a drag.
      QMouseEvent move(QEvent::MouseMove, at, boxes->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      const auto start = Clock::now();
      QCoreApplication::sendEvent(boxes, &move);
      ui.settle();
      steps.add(Clock::now() - start);
    }
  });
  // Makes sure that the steps moved a box. Otherwise the times above would be those of events that
  // did nothing.
  if (!stage.drag()) throw std::runtime_error("no drag ran");
  // The committed move, to the new stage picture on screen.
  const qint64 shown = editing.app().models.canvas->currentPicture->cacheKey();
  const auto released = Clock::now();
  ui.mouseUp();
  // A cache key identifies a picture's content, so a new key means that another picture has taken
  // its place. The old key is read before the release, so the change cannot slip by unseen.
  if (!ui.waitUntil([&] { return editing.app().models.canvas->currentPicture->cacheKey() != shown; }))
    throw std::runtime_error("the moved box was not drawn");
  ui.settle();
  const double move = std::chrono::duration<double, std::milli>(Clock::now() - released).count();
  qlm_bench::report("show/drag step among 20 boxes to repaint, p95", steps.percentile_ms(95), "ms", 8);
  qlm_bench::report("show/committed move to the new stage picture on screen", move, "ms", 120);

  // Keystrokes in a box, each to its paint.
  stage.clearSelection();
  if (!stage.insert(ShowStageInsertKind::text) || !ui.waitFor("show-canvas-stage-typing"))
    throw std::runtime_error("no box opened for typing");
  qlm_bench::Timings keys;
  qlm_bench::counted("show keystroke in a box to paint", [&] {
    // The sentence has 29 characters, so twice over it gives 58 keystrokes to take the percentile
    // from.
    for (const QChar key : QString("Welcome to the harvest supper").repeated(2)) {
      const auto start = Clock::now();
      ui.type(key).settle();
      keys.add(Clock::now() - start);
    }
  });
  qlm_bench::report("show/keystroke in a box to paint, p95", keys.percentile_ms(95), "ms", 16);
}
