// The open theme as the engine last answered it: opening, reading, the shape of every edit, undo,
// redo, the events followed, naming and the next-take banner.
#include <QScopedValueRollback>
#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/client/lost_events.h"
#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"

namespace qlm {

// Holds one open theme as a copy of the engine's answer and never patches that copy itself: an
// edit, undo or redo goes to the engine, and then read fetches the whole theme again. Opening
// reads the theme, tells the list and ends in reset, which clears what belonged to the theme
// before and draws the canvas. Engine events reach handle, which reads the open theme again when
// the news concerns it and closes it when that read fails. The list calls back through openTheme,
// while the editor answers through noteOpen, which doesn't call back, so the two don't chase each
// other.
ThemeEditorModel::ThemeEditorModel(CoreClient& core, WorkQueue* previews, WorkQueue* listReads)
    : list(core, listReads), core_(core), previews_(previews), listReads_(listReads) {
  // The cast to void lets both arms of the conditional have one type; whether the opening worked
  // is dropped here.
  list.openTheme = [this](std::uint64_t id) { route ? route(id) : void(open(id)); };
  list.onRefusal = [this](const CommandRefusal& refusal) {
    if (onRefusal) onRefusal(refusal);
  };
}

ThemeEditorModel::~ThemeEditorModel() = default;

// Disconnecting comes first, so that no event can queue more work while the queues drain. Pending
// work is cancelled before the wait, which then covers just what is already running. Either queue
// may be null.
void ThemeEditorModel::stop() {
  subscription_.disconnect();
  for (WorkQueue* queue : {previews_, listReads_}) {
    if (!queue) continue;
    queue->cancelPending();
    queue->waitUntilIdle();
  }
}

const RefusalHandler& ThemeEditorModel::report(bool quietly) const { return quietly ? quiet_ : onRefusal; }

void ThemeEditorModel::subscribe() {
  if (subscription_.isConnected()) return;
  try {
    subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  } catch (const std::exception&) {
    // The next opening tries again.
  }
}

bool ThemeEditorModel::open(std::uint64_t id) {
  if (!list.isStarted()) {
    try {
      list.start();
    } catch (const CoreError& error) {
      if (onRefusal) onRefusal(CommandRefusal::transport(error));
    }
  }
  subscribe();
  readOutputThemes();
  // The new theme starts at its first slide, and read already draws or counts with that choice.
  // The old index is kept because a failed read leaves the previous theme open, and it must get
  // its slide back.
  const int remembered = selectedSlide();
  selectedSlide = 0;
  if (id != 0) {
    bool wasRead = false;
    {
      // The reset below draws the canvas for the sample and background it chooses; a picture drawn
      // now would show the ones left from before, and keep the right one waiting behind it.
      const QScopedValueRollback hold(holdCanvas_, true);
      wasRead = read(id, false);
    }
    if (!wasRead) {
      selectedSlide = remembered;
      return false;
    }
    readGlobalTransitions();
    // Marks the row without calling openTheme; going through select here would lead back into
    // open.
    list.noteOpen(id);
    lastThemeID_ = id;
  } else {
    theme = std::nullopt;
    floor = std::nullopt;
    revision = 0;
    songSlideCount = 0;
    refreshPanel();
  }
  // Runs after the hold above has ended with its scope, so the canvas is drawn here, once the
  // sample and background are settled.
  reset();
  return true;
}

// Leaves lastThemeID_ alone, so lastThemeToOpen can still offer this theme for as long as the list
// holds it.
void ThemeEditorModel::close() {
  theme = std::nullopt;
  floor = std::nullopt;
  selectedSlide = 0;
  revision = 0;
  songSlideCount = 0;
  refreshPanel();
  reset();
}

std::optional<std::uint64_t> ThemeEditorModel::lastThemeToOpen() const {
  if (lastThemeID_ != 0 && list.summary(lastThemeID_)) return lastThemeID_;
  return std::nullopt;
}

std::optional<std::uint64_t> ThemeEditorModel::openID() const {
  return theme() ? std::optional(theme()->id()) : std::nullopt;
}

bool ThemeEditorModel::isStage() const { return theme() && theme()->kind() == pb::THEME_KIND_STAGE; }

QString ThemeEditorModel::name() const { return theme() ? qs(theme()->name()) : QString(); }

QString ThemeEditorModel::kindText() const {
  if (!theme()) return {};
  return isStage() ? "Stage" : "Presentation";
}

// No open theme counts as read-only, so the edit methods that check writable may use theme()
// without a test of their own. A theme the list doesn't hold is not taken for a built-in.
bool ThemeEditorModel::isReadOnly() const { return !theme() || list.isBuiltIn(theme()->id()); }

bool ThemeEditorModel::writable() const { return !isReadOnly(); }

// Returns false before anything is changed when the engine gives no theme, so callers may go on
// with the one they held. Otherwise theme, revision, floor and panel are replaced together. With
// quietly set, a refusal goes to quiet_ instead of the operator's handler.
bool ThemeEditorModel::read(std::uint64_t id, bool quietly, Reread reread) {
  pb::GetThemeRequest request;
  request.set_theme(id);
  const auto answer = core_.ask(request, report(quietly));
  if (!answer || !answer->has_theme()) return false;
  // The library's word of an edit this model made and has read already finds the theme as it is
  // held: its picture is drawn, or being drawn, and drawing it again would show the same.
  const bool drawn = reread == Reread::onNews && theme() && answer->revision() == revision() &&
                     qlm_proto::same_message(*theme(), answer->theme()) && (rendering_ || !preview().isNull());
  // Assigned after the comparison above, which needs the old theme and revision.
  theme = answer->theme();
  revision = answer->revision();
  readFloor();
  refreshPanel();
  // A selected role may have lost its frame in the new answer, for instance after an undo; it
  // stays selected only if it has a frame or is a tile role.
  if (const auto role = selectedRole(); role && !frame(*role) && !isTileRole(*role)) assignSelectedRole(std::nullopt);
  if (drawn) return true;
  countSongSlides();
  drawCanvas(true);
  return true;
}

void ThemeEditorModel::readOutputThemes() {
  const auto answer = core_.ask(pb::GetOutputThemesRequest(), quiet_);
  if (answer) outputThemes = {answer->outputs().begin(), answer->outputs().end()};
}

// Puts the editor's passing state back to its start for the theme now held, or for none. The
// canvas is drawn last because it depends on the sample and the background media chosen above it.
void ThemeEditorModel::reset() {
  drag_.reset();
  nudgeKey_.reset();
  stripOwed_ = false;
  if (!theme()) {
    strips_.invalidate();
    landStrip({});
  }
  assignSelectedRole(std::nullopt);
  openTransition = std::nullopt;
  if (theme() && openSection()) {
    // Themes of different kinds offer different sections, so one left open from the last theme may
    // not exist here; text takes its place.
    const auto offered = sectionsFor(theme()->kind());
    if (!contains(offered, *openSection())) openSection = ThemeSection::text;
  }
  previewBackgroundMedia = std::nullopt;
  backgroundMediaPending = false;
  if (const auto picker = backgroundMediaPicker()) {
    picker->cancel();
    backgroundMediaPicker = nullptr;
  }
  sampleKind = samples().front();
  preview = QImage();
  slideCount = 0;
  drawCanvas(true);
}

void ThemeEditorModel::assignSelectedRole(std::optional<pb::TextRole> role) {
  if (selectedRole.set(role)) showRole();
}

bool ThemeEditorModel::deselect() {
  if (!selectedRole()) return false;
  assignSelectedRole(std::nullopt);
  endNudgeRun();
  return true;
}

// Sends one property as a single edit and reads the theme back. False means that nothing could be
// written, or that the edit was made but the theme could not be read again.
bool ThemeEditorModel::writeProperty(const QString& path, pb::Value value, const QString& label,
                                     const QString& coalesceKey) {
  if (!writable()) return false;
  pb::ApplyEditRequest edit;
  edit.mutable_document()->set_theme(theme()->id());
  auto* set = edit.add_ops()->mutable_set_property();
  set->set_path(utf8(path));
  *set->mutable_value() = std::move(value);
  edit.set_label(utf8(label));
  edit.set_coalesce_key(utf8(coalesceKey));
  const auto answer = core_.ask(edit, onRefusal);
  if (!answer) return false;
  // Only ever raised, so an answer with a lower revision can't take the held number back.
  if (answer->revision() > revision()) revision = answer->revision();
  return read(theme()->id(), false);
}

// Ends a drag or a run of nudges before asking. True means the engine undid something, whether or
// not the read after it worked; with nothing to undo, the theme isn't read again.
bool ThemeEditorModel::undo() {
  if (!writable()) return false;
  endDrag();
  endNudgeRun();
  pb::UndoRequest request;
  request.mutable_document()->set_theme(theme()->id());
  const auto answer = core_.ask(request, onRefusal);
  if (!answer || !answer->undone()) return false;
  read(theme()->id(), false);
  return true;
}

bool ThemeEditorModel::redo() {
  if (!writable()) return false;
  endDrag();
  endNudgeRun();
  pb::RedoRequest request;
  request.mutable_document()->set_theme(theme()->id());
  const auto answer = core_.ask(request, onRefusal);
  if (!answer || !answer->redone()) return false;
  read(theme()->id(), false);
  return true;
}

void ThemeEditorModel::handle(const pb::Event& event) {
  // After a loss, what the outputs wear and the open theme are read as their events would have had it.
  const bool lost = saysEventsWereLost(event);
  if (lost) readOutputThemes();
  if (event.has_output_themes_changed()) {
    const auto& outputs = event.output_themes_changed().outputs();
    outputThemes = {outputs.begin(), outputs.end()};
    return;
  }
  if (!lost &&
      (!event.has_library_changed() || event.library_changed().kind() != pb::LibraryChanged::KIND_THEME))
    return;
  const auto id = openID();
  if (!id) return;
  // An empty list of ids counts as touching the open theme. With theme 7 open, ids 4 and 9 are
  // passed over, while 7 or no ids at all lead to a read. A loss that carries no library change
  // also gives an empty list here, so it reads too.
  const auto& ids = event.library_changed().ids();
  if (!ids.empty() && !contains(ids, *id)) return;
  if (!read(*id, true, Reread::onNews)) close();
}

BannerWords ThemeEditorModel::builtInBanner(const QString& name) {
  return {name + " is built in.",
          "It is what every theme falls back on, so it can't change. Duplicate it to make your own."};
}

// The id says which theme the name was meant for; if another has been opened meanwhile, nothing is
// renamed. The list makes the edit, so the open theme is read again to show the new name.
bool ThemeEditorModel::commitName(const QString& name, std::uint64_t id) {
  if (id == 0 || openID() != id || list.isBuiltIn(id)) return false;
  if (!list.rename(id, name)) return false;
  read(id, false);
  return true;
}

std::optional<std::uint64_t> ThemeEditorModel::duplicate() {
  const auto id = openID();
  return id ? list.duplicate(*id) : std::nullopt;
}

// Gathers the outputs whose next take wears the open theme. Pending is true if one or more of
// those is pending; other outputs don't count. If outputs 1 and 2 wear it and only 2 is pending,
// the result is 1 and 2, pending.
std::optional<NextTake> ThemeEditorModel::nextTake() const {
  const auto id = openID();
  if (!id || isReadOnly()) return std::nullopt;
  NextTake take;
  for (const pb::OutputThemes& output : outputThemes()) {
    if (!contains(output.next_take_themes(), *id)) continue;
    take.outputs.push_back(output.output());
    take.pending = take.pending || output.pending();
  }
  if (take.outputs.empty()) return std::nullopt;
  return take;
}

std::optional<BannerWords> ThemeEditorModel::nextTakeWords() const {
  const auto take = nextTake();
  if (!take) return std::nullopt;
  std::vector<QString> names;
  for (const std::uint64_t output : take->outputs) {
    std::optional<QString> named = outputName ? outputName(output) : std::nullopt;
    names.push_back(named && !named->isEmpty() ? *named : qformat("Output {}", output));
  }
  return nextTakeBanner(names, take->pending);
}

BannerWords ThemeEditorModel::nextTakeBanner(const std::vector<QString>& names, bool pending) {
  QString joined;
  if (names.size() == 1) {
    joined = names.front();
  } else if (names.size() > 1) {
    // Commas join all but the last name: A, B and C become "A, B and C", and two names give "A and
    // B".
    QStringList head(names.begin(), names.end() - 1);
    joined = head.join(", ") + " and " + names.back();
  }
  if (pending) return {"Changes waiting on " + joined, "They show on the next take."};
  return {"Used on " + joined, "Changes you make show on the next take."};
}

std::set<std::uint64_t> ThemeEditorModel::liveThemes() const {
  std::set<std::uint64_t> ids;
  for (const pb::OutputThemes& output : outputThemes()) ids.insert(output.next_take_themes().begin(), output.next_take_themes().end());
  return ids;
}

}  // namespace qlm
