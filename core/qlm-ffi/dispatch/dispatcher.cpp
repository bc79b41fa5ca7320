/*
 * Builds the services that request handlers share around one open library, lends them out and
 * takes them down again. State first sets up what needs only the library and the publisher; the
 * constructor's body then starts the services that are given the dispatcher itself. A request
 * enters through `call`, which checks the superseded flag and passes it to the routes, and
 * handlers reach the shared state through the accessors, as a lock or a plain reference. Teardown
 * goes through `stop`, which ends the threads while the members they use still exist.
 */
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/refuse.h"

#include <atomic>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/id.h"
#include "core/qlm-base/log.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/adapters/translation_packs.h"
#include "core/qlm-ffi/adapters/updates/updates.h"
#include "core/qlm-ffi/dispatch/collections/collections.h"
#include "core/qlm-ffi/dispatch/demo/demo.h"
#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/editing/remembered_boxes.h"
#include "core/qlm-ffi/dispatch/library/trash/trash_removals.h"
#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/preview/cache/invalidator.h"
#include "core/qlm-ffi/dispatch/preview/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/store_events.h"
#include "core/qlm-frame/frame_registry.h"
#include "core/qlm-packs/setup.h"
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/media/import.h"
#include "core/qlm-store/open/autosave.h"
#include "core/qlm-store/settings/settings_store.h"
#include "core/qlm-text/fonts/font_db.h"
#include "core/qlm-text/fonts/font_files.h"
#include "core/qlm-update/setup.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;
using qlm_base::Guarded;
using qlm_base::Locked;

// Runs while State is being built, so a BibleError fails the whole dispatcher. It is rethrown as
// an io error that keeps the reason in its text.
qlm_search::BibleSet open_shelf(const Library& library) {
  try {
    return qlm_search::BibleSet::load_dir(library.subdirectory("bibles"));
  } catch (const qlm_search::BibleError& error) {
    throw QlmError(ErrorKind::io, fmt::format("open the translations in this library: {}", error.what()));
  }
}

std::shared_ptr<qlm_text::FontDb> library_fonts(const Library& library) {
  auto fonts = std::make_shared<qlm_text::FontDb>(qlm_text::system_font_dirs());
  for (const auto& file : qlm_text::font_files(qlm_text::preset_font_dir(library.root()))) {
    fonts->insert_preloaded(qlm_text::PreloadedFace::read(file));
  }
  return fonts;
}

// A kind without a case of its own, `superseded` among them, is answered as QLM_ERR_INVALID_ARG.
pb::Response::QlmStatus refusal_status(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::not_found: return pb::Response::QLM_ERR_NOT_FOUND;
    case ErrorKind::busy: return pb::Response::QLM_ERR_BUSY;
    case ErrorKind::unimplemented: return pb::Response::QLM_ERR_UNIMPLEMENTED;
    case ErrorKind::io: return pb::Response::QLM_ERR_IO;
    default: return pb::Response::QLM_ERR_INVALID_ARG;
  }
}

}  // namespace

void fill_refusal(pb::Response& response, const qlm_base::Error& refusal) {
  response.set_status(refusal_status(refusal.kind()));
  pb::Response::Error& error = *response.mutable_error();
  // A protobuf string must be valid UTF-8, and the text of an error may quote bytes that are not.
  error.set_message(qlm_base::clean_utf8(refusal.what()));
  // Only a CommandError carries a code and the ids that refer to the target; for other errors both
  // fields stay unset.
  if (const auto* detailed = dynamic_cast<const CommandError*>(&refusal)) {
    error.set_code(detailed->code());
    error.mutable_referenced_by()->Add(detailed->referenced_by().begin(), detailed->referenced_by().end());
  }
}

// Services come after what they use, so they are destroyed first.
struct LiveDispatcher::State {
  // Members are built in the order they are declared. `frames` therefore exists when `previews`
  // asks for its resources, and `previews` exists when `library` takes its clip stills. Moving a
  // declaration can make one of these read a member that is not built yet.
  State(LiveDispatcher& owner, const Library& opened, std::shared_ptr<EventPublisher> publisher)
      : core(owner),
        previews(opened, frames->resources()),
        library(opened.with_clip_frames(previews.clip_stills)),
        log(library.root()),
        events(std::move(publisher)),
        index(library.open_index()),
        shelf(open_shelf(library)),
        jobs({.events = std::make_shared<PoolEvents>(events)}) {}

  // Threads end before any member does, the jobs last, because the others hand them work.
  ~State() { stop(); }
  // Runs twice in a normal teardown, from ~LiveDispatcher and again from ~State, so each service
  // must accept a second stop. The checks are for a constructor that threw halfway, which leaves
  // the later services empty.
  void stop() {
    // The updater's transfers end first: they publish from threads of their own.
    if (updates) updates->stop();
    // The demo's load calls the others, so it ends first.
    if (demo) demo->stop();
    // The shelf's downloads end first: they reopen the translations and publish.
    if (packs) packs->stop();
    // Then Listen, which the shelf's reload tells of new translations.
    if (listen) listen->stop();
    if (media) media->stop();
    if (autosaver) autosaver->stop();
    // Only the engine stops. `live` itself stays in place, so a job that finishes below can still
    // reach `stage_themes` through `replaced`.
    if (live) live->engine.stop();
    jobs.stop();
  }

  // What follows a document's file changing, whoever wrote it.
  void file_changed(LibraryKind kind, std::span<const std::uint64_t> ids) {
    // Counts calls, not ids: a change that names three documents adds one.
    ++library_changes;
    invalidate_previews(core, kind, ids);
  }

  // What follows a change that did not come through an open copy.
  void replaced(LibraryKind kind, std::span<const std::uint64_t> ids) {
    file_changed(kind, ids);
    // `live` is used without a check, so no theme may be announced through this hook before the
    // constructor has started it.
    if (kind == LibraryKind::Theme) live->stage_themes.note_edits(ids);
    if (kind == LibraryKind::Media) republish_missing(core, ids);
  }

  LiveDispatcher& core;
  const std::shared_ptr<qlm_frame::FrameRegistry> frames = std::make_shared<qlm_frame::FrameRegistry>();
  PreviewServices previews;
  const Library library;
  const qlm_base::LogSink log;
  const std::shared_ptr<EventPublisher> events;
  Guarded<Db> index;
  Guarded<qlm_search::BibleSet> shelf;
  Guarded<OpenDocuments> open_documents{std::in_place};
  Guarded<qlm_base::RandomIdGen> ids{qlm_base::RandomIdGen::from_os_entropy()};
  // Atomic because `call` reads it on the handlers' threads without taking a lock.
  std::atomic<bool> superseded = false;
  std::atomic<std::uint64_t> library_changes = 0;
  TrashRemovals trash_removals;
  RememberedBoxes remembered_boxes;
  Guarded<collections::Previewed> previewed_collections;
  // Reads `library`, so it has to be declared after it.
  const std::shared_ptr<qlm_text::FontDb> fonts = library_fonts(library);

  JobRunner jobs;
  // The hook holds a bare pointer to this State, so whoever keeps a copy of these events must stop
  // using it before State goes.
  const SharedStoreEvents store_events = std::make_shared<LibraryEvents>(
      events, LibraryEvents::Hooks{.after = std::bind_front(&State::replaced, this)});
  // These are given the dispatcher, so they start once all of the above is in place.
  std::optional<LiveServices> live;
  std::optional<Autosaver> autosaver;
  qlm_packs::PacksSetup packs_setup;
  std::optional<MediaServices> media;
  std::optional<DemoService> demo;
  std::optional<listen::Listen> listen;
  std::optional<TranslationPacks> packs;
  std::optional<Updates> updates;
};

// State receives the dispatcher while `state_` is still null, so its members may keep the
// reference but not call through it. Services that use the accessors are started in the body for
// that reason.
LiveDispatcher::LiveDispatcher(const Library& library, std::shared_ptr<EventPublisher> events,
                               const qlm_base::BuildSettings& build)
    : state_(std::make_unique<State>(*this, library, std::move(events))) {
  State& state = *state_;
  // The index lock lasts until the end of this statement, which leaves it free for the services
  // started below. A failed read here ends construction.
  const Settings settings = SettingsStore(*db()).read().settings;
  state.live.emplace(*this, settings);
  push_stage_themes_of(*this, settings.outputs);

  // Autosave writes edits that came through an open copy, and `announce_mutation` told the stage
  // themes of those when they were made. Its hook is therefore `file_changed`, not `replaced`.
  const auto autosave_events = std::make_shared<LibraryEvents>(
      state.events, LibraryEvents::Hooks{.after = std::bind_front(&State::file_changed, &state)});
  state.autosaver.emplace(library, state.index, state.open_documents, autosave_events, state.jobs);
  state.packs_setup = qlm_packs::PacksSetup::from(build);
  // Both sweeps run before the media services start, so an import begun by this dispatcher cannot
  // be mistaken for an abandoned one.
  collections::sweep_unfinished_imports(library.subdirectory("media"));
  qlm_store::media::sweep_unfinished_imports(library);
  state.media.emplace(*this);
  state.demo.emplace(*this, DemoService::installed_set());
  // Comes before `packs`, whose downloads reopen the translations and tell Listen of new ones.
  start_listen(build);
  state.packs.emplace(*this, state.packs_setup);
  state.updates.emplace(*this, qlm_update::UpdateSetup::from(build));
}

// Stops while `state_` still points to a whole State, because running threads come back through
// the accessors, which read it.
LiveDispatcher::~LiveDispatcher() { state_->stop(); }

// Models are shared by every library of this computer, beside their per-install folders.
void LiveDispatcher::start_listen(const qlm_base::BuildSettings& build) {
  State& state = *state_;
  listen::ListenSetup setup = listen::ListenSetup::from(build, state.library.install_dir().parent_path());
  // Problems in the setup are logged but do not keep Listen from starting.
  if (!setup.problems.empty()) state.log.warn("listen", setup.problems);
  state.listen.emplace(state.events, std::move(setup), *bibles());
  std::map<std::string, std::string> stored;
  // Tells `restore` an empty map that was read from one that could not be read. Either way
  // construction goes on.
  bool readable = true;
  try {
    stored = SettingsStore(*db()).overrides();
  } catch (const qlm_base::Error&) {
    readable = false;
  }
  state.listen->restore(stored, readable);
}

pb::Response LiveDispatcher::call(const pb::Request& request) {
  // Checked once on entry, so a request already past this point runs to its end. The error is
  // thrown to the caller and not turned into a Response, since it arises outside
  // `answer_or_refuse`.
  if (state_->superseded) {
    throw QlmError(ErrorKind::superseded,
                   "this library was replaced by a new identity; close this library and open it again");
  }
  return answer_or_refuse(request, [&](pb::Response& response) { routes().route(*this, request, response); });
}

std::vector<SaveFailure> LiveDispatcher::flush_autosave() { return state_->autosaver->flush(); }

// Only raises the flag. The services keep running, and `flush_autosave` still writes, as it does
// not pass through `call`.
void LiveDispatcher::supersede() { state_->superseded = true; }

const Library& LiveDispatcher::library() const { return state_->library; }

const qlm_base::LogSink& LiveDispatcher::log() const { return state_->log; }

// The lock is held for as long as the returned object lives. An unnamed one, as in `*db()`, lasts
// to the end of its statement.
Locked<OpenDocuments> LiveDispatcher::open_docs() { return state_->open_documents.lock(); }

Locked<Db> LiveDispatcher::db() { return state_->index.lock(); }

Locked<qlm_search::BibleSet> LiveDispatcher::bibles() { return state_->shelf.lock(); }

Unsaved LiveDispatcher::unsaved() { return open_docs()->unsaved(); }

// Never answers 0, which marks a missing id in requests: ApplyEdit mints one for an inserted slide
// whose id is 0.
std::uint64_t LiveDispatcher::mint_value() { return state_->ids.lock()->next_nonzero(); }

const std::shared_ptr<EventPublisher>& LiveDispatcher::events() const { return state_->events; }

const SharedStoreEvents& LiveDispatcher::store_events() const { return state_->store_events; }

std::uint64_t LiveDispatcher::library_changes() const { return state_->library_changes; }

// Makes a new object on each call, bound to this dispatcher and its State, so it must not outlive
// them. `forget_clean` takes the open documents' lock, so the caller may hold neither that nor the
// index when it announces a change.
SharedStoreEvents LiveDispatcher::rescan_events() {
  return std::make_shared<LibraryEvents>(
      events(), LibraryEvents::Hooks{.before = std::bind_front(forget_clean, std::ref(*this)),
                                     .after = std::bind_front(&State::replaced, state_.get())});
}

JobRunner& LiveDispatcher::io_pool() { return state_->jobs; }

Autosaver& LiveDispatcher::autosaver() { return *state_->autosaver; }

const std::shared_ptr<qlm_text::FontDb>& LiveDispatcher::fonts() const { return state_->fonts; }

const std::shared_ptr<qlm_frame::FrameRegistry>& LiveDispatcher::frames() const { return state_->frames; }

// Like the other services held in an optional, this is read without a check. During construction a
// service may reach only those started before it.
LiveServices& LiveDispatcher::live() { return *state_->live; }

RememberedBoxes& LiveDispatcher::remembered_boxes() { return state_->remembered_boxes; }
Guarded<collections::Previewed>& LiveDispatcher::previewed_collections() { return state_->previewed_collections; }
DemoService& LiveDispatcher::demo() { return *state_->demo; }
listen::Listen& LiveDispatcher::listen() { return *state_->listen; }
Updates& LiveDispatcher::updates() { return *state_->updates; }

PreviewServices& LiveDispatcher::previews() { return state_->previews; }

MediaServices& LiveDispatcher::media() { return *state_->media; }

TrashRemovals& LiveDispatcher::trash_removals() { return state_->trash_removals; }

TranslationPacks& LiveDispatcher::translation_packs() { return *state_->packs; }

const qlm_packs::PacksSetup& LiveDispatcher::packs_setup() const { return state_->packs_setup; }

}  // namespace qlm_ffi
