/*
 * Times typing into a slide of a thirty-verse song in the running application, from the key to a
 * settled interface. The song is added through a test engine, which is closed before the session
 * starts on its options. The song is then opened for preparing, and the typing begins once the
 * filmstrip is drawn.
 */
#include "app/shell/application.h"
#include "app/shell/selection/selection_follower.h"
#include "benchmarks/budget.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "tests/support/app/session_options.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/ui/driver.h"

namespace {

using namespace qlm;
using namespace qlm_test;

constexpr std::size_t slideCount = 30;

std::uint64_t addLongSong(const TestCore& engine) {
  std::vector<std::string> verses;
  while (verses.size() < slideCount)
    verses.push_back(
        fmt::format("The first line of verse {}\nAnd the line that follows it", verses.size() + 1));
  return add_song(engine, sample_song("A long song", verses));
}

}  // namespace

// The keys follow each other at once, so each meets the pictures of the one before on their way.
QLM_BENCHMARK(lyrics_keystroke) {
  TestCore engine;
  const std::uint64_t song = addLongSong(engine);
  engine.close();
  UiDriver ui;
  const AppSession session(sessionOptions(engine));
  const Application& app = *session.application();
  ui.activate(session.window());
  app.panes.selection->openInPrepare({PlaylistMember::Kind::song, song});

  const FilmstripModel& film = *app.models.canvas;
  // Waits for the last thumbnail as well as the count, or the first keystrokes would share their
  // time with the opening pictures.
  if (!ui.waitUntil(
          [&] { return film.thumbs->size() == slideCount && !film.thumbs->back().picture.isNull(); }))
    throw std::runtime_error("the filmstrip was not drawn");
  ui.doubleClick("film-slide-1").press(Qt::Key_End);

  // Keys that landed nowhere would look very fast, so the revision must have moved by the end for
  // the figure to count.
  const std::uint64_t revisionBefore = film.revision();
  qlm_bench::Timings keystrokes;
  // The phrase has 29 characters, so four rounds give 116 timed keys.
  for (const QChar key : QString(" with some more words to sing").repeated(4)) {
    const auto start = std::chrono::steady_clock::now();
    ui.type(key).settle();
    keystrokes.add(std::chrono::steady_clock::now() - start);
  }
  if (!ui.waitUntil([&] { return film.revision() > revisionBefore; }))
    throw std::runtime_error("the keys did not reach the song");
  qlm_bench::report("editor/lyrics keystroke to paint, 30 slides", keystrokes.median_ms(), "ms", 16);
}
