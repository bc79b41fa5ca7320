/*
 * Loads a set of sample media and documents into a library on a background thread, reports how far
 * it has come, and takes out again what the load made. A run gets a folder, either installed or
 * downloaded, checks its files against the list, imports the media, stores the built documents and
 * writes the record last. Ids gather in a Record along the way, so that a failure or a cancel can
 * undo the work, and a later removal reads the same ids back from disk. Progress sits behind its
 * own lock and says whether a load or a removal is under way; the record file says whether the
 * content is present.
 */
#include "core/qlm-ffi/dispatch/demo/demo.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <pthread.h>

#include <set>

#include "core/qlm-base/files.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-import/demo/build.h"
#include "core/qlm-packs/demo.h"
#include "core/qlm-packs/setup.h"
#include "core/qlm-store/document/references.h"
#include "core/qlm-store/media/catalogue.h"

namespace qlm_ffi {

// Thrown to unwind a load that was cancelled. It does not derive from std::exception, so the
// handler for faults cannot take it and a cancel ends with no detail text.
struct DemoService::Cancelled {};

namespace {

namespace fs = std::filesystem;
namespace demo = qlm_import::demo;
using qlm_base::Json;
using qlm_store::DocKind;

constexpr std::string_view record_name = "demo.json";
// The same name serves the installed set and the list that a download writes into its staging
// folder, so one reader handles both.
constexpr std::string_view list_name = "files.json";
// Read whole, so bounded before they are read.
constexpr std::uint64_t max_list_bytes = 1 << 20;
// 4 MiB, or 4194304 bytes, held against the size that the list gives for pack.json.
constexpr std::uint64_t max_pack_bytes = 4 << 20;
constexpr std::uint64_t max_record_bytes = 16 << 20;
constexpr std::size_t max_files = 256;
// The whole set, which is hashed before anything is imported.
constexpr std::uint64_t max_set_bytes = 1ULL << 30;
// Also the spacing of cancel checks while hashing: a file of 1 MiB is read in 16 chunks, with a
// check after each.
constexpr std::size_t hash_chunk = 64 * 1024;


// The ids that a load made, in the order it made them. It is filled before the matching work can
// fail, so it may name a document that was never stored; take_out tolerates that.
struct Record {
  // The first playlist of the set, which the status reports; 0 until there is one.
  std::uint64_t playlist = 0;
  std::vector<std::pair<DocKind, std::uint64_t>> documents;
  std::vector<std::uint64_t> media;
  // Timers live in the engine and not among the documents, so they need a list of their own to be
  // taken out by.
  std::vector<std::uint64_t> timers;
};

// The member names and the numeric kinds must stay in step with record_of, which reads them back
// from libraries that were loaded earlier.
Json json_of(const Record& record) {
  Json documents = Json::array();
  for (const auto& [kind, id] : record.documents)
    documents.push_back(Json{{"kind", static_cast<std::uint32_t>(kind)}, {"id", id}});
  return Json{{"playlist", record.playlist}, {"documents", documents}, {"media", record.media}, {"timers", record.timers}};
}

// Throws with the fault's words when the record does not read.
Record record_of(const Json& json) {
  Record record;
  // Names the member in the fault, so the text reads on from its caller's prefix: "the demo record
  // will not read: its media id is not a number".
  const auto u64 = [](const Json& value, std::string_view what) {
    const auto number = qlm_base::as_u64(value);
    if (!number) throw std::runtime_error(fmt::format("its {} is not a number", what));
    return *number;
  };
  record.playlist = u64(qlm_base::member(json, "playlist"), "playlist");
  for (const Json& document : qlm_base::member(json, "documents")) {
    const auto kind = qlm_store::doc_kind_from_u32(static_cast<std::uint32_t>(u64(qlm_base::member(document, "kind"), "kind")));
    // The whole record is refused rather than one entry skipped, since a skipped document would
    // stay behind once the record was deleted.
    if (!kind) throw std::runtime_error("it names a kind of document that this build does not know");
    record.documents.emplace_back(*kind, u64(qlm_base::member(document, "id"), "document id"));
  }
  for (const Json& media : qlm_base::member(json, "media")) record.media.push_back(u64(media, "media id"));
  for (const Json& timer : qlm_base::member(json, "timers")) record.timers.push_back(u64(timer, "timer id"));
  return record;
}

// Throws the engine's refusal as a failure of the load.
template <pb::RequestBody Body>
pb::AnswerTo<Body> ask(LiveDispatcher& core, Body body) {
  pb::Response response = core.call(pb::envelope(std::move(body)));
  // Turns a refusal in the answer into an exception, so that run has one path for undoing whatever
  // step failed.
  if (response.status() != pb::Response::QLM_OK) throw QlmError(ErrorKind::invalid_argument, response.error().message());
  return std::move(pb::Kind<Body>::mutable_answer(response));
}

struct ListedFile {
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;
};

// Reads and checks the list alone; the files it names are not opened here. An entry that does not
// fit fails the whole list.
std::vector<ListedFile> read_list(const fs::path& folder) {
  const fs::path path = folder / list_name;
  // The size comes from the file's metadata, so a list over the bound is refused before its text
  // is brought into memory.
  const auto info = qlm_base::file_info(path);
  if (!info || !info->is_regular()) throw QlmError(ErrorKind::not_found, "the demo content's list of files is missing");
  if (info->size > max_list_bytes) throw QlmError(ErrorKind::corrupt, "the demo content's list of files is too large");
  const auto json = qlm_base::parse_json(qlm_base::read_file(path));
  if (!json) throw QlmError(ErrorKind::corrupt, "the demo content's list of files will not read: " + json.error());
  std::vector<ListedFile> files;
  std::uint64_t total = 0;
  for (const Json& entry : qlm_base::member(*json, "files")) {
    const Json& name = qlm_base::member(entry, "name");
    const auto size = qlm_base::as_u64(qlm_base::member(entry, "size"));
    const Json& digest = qlm_base::member(entry, "sha256");
    // The name is joined to the folder later to open the file, so it has to pass is_file_name
    // before it enters the list.
    if (!name.is_string() || !size || !digest.is_string() || !demo::is_file_name(name.get<std::string>()))
      throw QlmError(ErrorKind::corrupt, "the demo content's list of files names a file it cannot hold");
    total += *size;
    // The count is tested before the entry is added: the 256th file is accepted and the 257th
    // refused. A total of exactly 1 GiB still passes.
    if (files.size() >= max_files || total > max_set_bytes)
      throw QlmError(ErrorKind::corrupt, "the demo content is larger than this build loads");
    files.push_back({name.get<std::string>(), *size, digest.get<std::string>()});
  }
  return files;
}

// Every document outside the record, and the documents and media that they name.
std::set<std::pair<qlm_store::LibraryKind, std::uint64_t>> used_outside(LiveDispatcher& core, const Record& record) {
  // A set, because the record's vector would otherwise be searched once for every document in the
  // library.
  std::set<std::pair<DocKind, std::uint64_t>> ours(record.documents.begin(), record.documents.end());
  std::set<std::pair<qlm_store::LibraryKind, std::uint64_t>> used;
  for (const DocKind kind : qlm_store::all_doc_kinds) {
    qlm_store::with_document_type(kind, [&]<typename Wrapper> {
      const auto db = core.db();
      for (const auto& entry : qlm_store::Docs<Wrapper>::list(*db)) {
        // References between demo documents do not count as use; otherwise the demo playlist would
        // keep the demo songs in place.
        if (ours.contains({kind, entry.id.value})) continue;
        try {
          const auto stored = qlm_store::Docs<Wrapper>::get(core.library().root(), *db, entry.id);
          for (const auto& ref : qlm_store::references(stored.document)) used.insert({ref.kind, ref.id});
        } catch (const qlm_base::Error&) {
          // One that will not read names nothing that can be spared for it.
        }
      }
    });
  }
  return used;
}

// Deletes what the record names. With `sparing`, what a document outside it uses stays.
void take_out(LiveDispatcher& core, const Record& record, bool sparing) {
  // Worked out before the first deletion, while the documents can still be read. Without sparing
  // the set is empty, and the checks below let everything through.
  const auto used = sparing ? used_outside(core, record) : decltype(used_outside(core, record)){};
  // Playlists first, so that nothing of ours holds what comes after.
  std::vector<std::pair<DocKind, std::uint64_t>> documents = record.documents;
  // True sorts before false here, so Theme, Song, Playlist becomes Playlist, Theme, Song. The sort
  // is stable, so the rest keep the order they were recorded in.
  std::ranges::stable_sort(documents, [](const auto& a, const auto& b) {
    return (a.first == DocKind::Playlist) > (b.first == DocKind::Playlist);
  });
  for (const auto& [kind, id] : documents) {
    // References are held by library kind and not by document kind, so the kind is mapped before
    // the lookup.
    if (used.contains({info_of(kind).library_kind, id})) continue;
    try {
      // The fault is caught for each document on its own, so one that the operator deleted earlier
      // does not stop the rest.
      qlm_store::with_document_type(kind, [&]<typename Wrapper> { delete_document<Wrapper>(core, IdOf<Wrapper>{id}); });
    } catch (const qlm_base::Error&) {
      // Already gone.
    }
  }
  for (const std::uint64_t id : record.media) {
    // If the record names media 7 and a song of the operator's shows it, 7 is in the set and stays
    // in the library.
    if (used.contains({qlm_store::LibraryKind::Media, id})) continue;
    try {
      // The change is announced only when remove answers that it took something out.
      if (qlm_store::media::remove(core.library(), *core.db(), qlm_domain::MediaId{id}))
        qlm_store::media::announce(*core.store_events(), qlm_domain::MediaId{id});
    } catch (const qlm_base::Error&) {
    }
  }
  for (const std::uint64_t timer : record.timers) {
    // The answer is dropped, so a timer that the engine refuses to remove does not hold up the
    // others.
    pb::RemoveTimerRequest request;
    request.set_timer(timer);
    try {
      (void)core.call(pb::envelope(request));
    } catch (const qlm_base::Error&) {
    }
  }
}

// What demo::build calls back for while it turns the pack into documents: fresh ids, the ids of
// imported media, and countdowns. It holds references to the core and to run's Record, so it must
// not outlive that call.
class Made final : public demo::Mint {
 public:
  Made(LiveDispatcher& core, Record& record, std::map<std::string, std::uint64_t, std::less<>> media)
      : core_(core), record_(record), media_(std::move(media)) {}

  // The one source of ids for build, minted under SongId whatever the id is then used for.
  std::uint64_t id() override { return core_.mint<qlm_domain::SongId>().value; }

  std::optional<std::uint64_t> media(std::string_view file) override {
    // An unknown file answers nothing rather than throwing, which leaves it to build to decide
    // what a missing one means.
    const auto found = media_.find(file);
    return found == media_.end() ? std::nullopt : std::optional(found->second);
  }

  std::expected<std::uint64_t, std::string> countdown(std::uint64_t length_ms) override {
    pb::SetCountdownRequest request;
    request.set_length_ms(length_ms);
    request.set_name("Sample countdown");
    pb::Response response = core_.call(pb::envelope(request));
    if (response.status() != pb::Response::QLM_OK) return std::unexpected(response.error().message());
    // This timer exists in the engine from here on, before any document is stored, so it is
    // recorded at once for a later failure to remove it.
    record_.timers.push_back(response.set_countdown().timer());
    return response.set_countdown().timer();
  }

 private:
  LiveDispatcher& core_;
  Record& record_;
  // std::less<> lets find take the string_view as it is, without building a std::string for the
  // lookup.
  std::map<std::string, std::uint64_t, std::less<>> media_;
};

}  // namespace

DemoService::DemoService(LiveDispatcher& core, std::optional<fs::path> source) : core_(core), source_(std::move(source)) {}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first.
DemoService::~DemoService() { stop(); }

// Finds the set from where the loaded module lies, not from the working directory: a module at
// /opt/app/lib/core.so gives /opt/app, and the share folder is looked up below that. The answer is
// none when the module cannot be located or the folder holds no list.
std::optional<fs::path> DemoService::installed_set() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&DemoService::installed_set), &info) == 0 || info.dli_fname == nullptr)
    return std::nullopt;
  std::error_code unresolved;
  const fs::path module = fs::weakly_canonical(fs::absolute(info.dli_fname), unresolved);
  if (unresolved) return std::nullopt;
  const fs::path folder = module.parent_path().parent_path() / "share/quillmere/demo";
  if (!qlm_base::file_info(folder / list_name)) return std::nullopt;
  return folder;
}

fs::path DemoService::record_path() const { return core_.library().root() / record_name; }

pb::DemoStatus DemoService::status() const {
  // Copied in one step, so that the fields agree with each other and the lock is not held while
  // the record is read below.
  const Progress progress = *progress_.lock();
  pb::DemoStatus status;
  status.set_detail(progress.detail);
  if (progress.loading) {
    status.set_state(pb::DemoStatus::STATE_LOADING);
    status.set_bytes_done(progress.bytes_done);
    status.set_bytes_total(progress.bytes_total);
    // A total of 0 means that the size is not known yet and would divide by zero. With 512 of 2048
    // bytes done the answer is 0.25.
    status.set_progress(progress.bytes_total == 0 ? 0.0F
                                                  : static_cast<float>(static_cast<double>(progress.bytes_done) /
                                                                       static_cast<double>(progress.bytes_total)));
    return status;
  }
  const auto info = qlm_base::file_info(record_path());
  // After a failed load there is no record either, so the state is absent while the detail set
  // above still carries the reason.
  if (!info) {
    status.set_state(pb::DemoStatus::STATE_ABSENT);
    return status;
  }
  status.set_state(pb::DemoStatus::STATE_LOADED);
  try {
    if (info->size > max_record_bytes) throw std::runtime_error("it is too large");
    const auto json = qlm_base::parse_json(qlm_base::read_file(record_path()));
    if (!json) throw std::runtime_error(json.error());
    status.set_playlist(record_of(*json).playlist);
  } catch (const std::exception& fault) {
    // The state stays loaded although the playlist is unknown, because load still refuses while
    // the file exists.
    status.set_detail(fmt::format("the demo record will not read: {}", fault.what()));
  }
  return status;
}

// Takes the progress lock through status, so a caller lets go of its own hold on it first.
void DemoService::publish() const {
  pb::Event event;
  *event.mutable_demo_status_changed()->mutable_status() = status();
  core_.events()->publish_event(std::move(event));
}

// Starts a load and returns without waiting for it; the outcome arrives as an event from run.
// Refusals that are known up front are thrown here, before a thread starts.
pb::DemoStatus DemoService::load() {
  if (!source_ && !core_.packs_setup().demo_manifest)
    throw CommandError::invalid_arg("LoadDemo: this build has no demo address");
  const std::scoped_lock hold(thread_lock_);
  {
    // The checks and the setting of the flag share one hold of the lock, so two loads, or a load
    // and a removal, cannot both pass. Setting it also clears the byte counts and the last
    // failure's detail.
    auto progress = progress_.lock();
    if (progress->loading) throw CommandError::busy("the demo content is already loading");
    if (progress->removing) throw CommandError::busy("the demo content is being removed");
    if (qlm_base::file_info(record_path())) throw CommandError::invalid_arg("the demo content is already in this library");
    *progress = {.loading = true};
  }
  // An earlier run clears its loading flag before it tidies and publishes, so its thread may still
  // be finishing. Assigning over a joinable std::thread would end the program.
  if (thread_.joinable()) thread_.join();
  // A new flag for each load, so that a cancel of the last one does not stop this one.
  cancelled_ = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, cancelled = cancelled_] { run(cancelled); });
  // Linux allows 15 characters and the terminator for a thread's name.
  pthread_setname_np(thread_.native_handle(), "qlm-demo");
  return status();
}

// Raises the flag and does not wait, so the status it returns can still say loading. With no load
// running the flag is not read again, and before the first load there is none.
pb::DemoStatus DemoService::cancel() {
  {
    const std::scoped_lock hold(thread_lock_);
    if (cancelled_) cancelled_->store(true);
  }
  return status();
}

// The join happens with thread_lock_ held, which works because run does not take that lock. A
// second call finds nothing to join.
void DemoService::stop() {
  const std::scoped_lock hold(thread_lock_);
  if (cancelled_) cancelled_->store(true);
  if (thread_.joinable()) thread_.join();
}

// The body of the load thread. No exception of the kinds caught below leaves it: either the record
// is written and the content stays, or what was made is taken out and the progress reset.
void DemoService::run(const std::shared_ptr<std::atomic<bool>>& cancelled) {
  Record record;
  const auto check_cancel = [&] {
    if (cancelled->load()) throw Cancelled{};
  };
  const fs::path staging = core_.library().cache_dir() / "demo-download";
  const auto tidy = [&] {
    std::error_code ignored;
    // With an installed set there is no such folder, and remove_all does not treat that as an
    // error.
    fs::remove_all(staging, ignored);
  };
  try {
    const fs::path folder = source_ ? *source_ : fetched(staging, cancelled);
    const auto files = read_list(folder);
    std::uint64_t total = 0;
    for (const auto& file : files) total += file.size;
    progress_.lock()->bytes_total = total;
    publish();

    // Every file is what its list says before any of it is read.
    for (const auto& file : files) {
      const fs::path path = folder / file.name;
      const auto info = qlm_base::file_info(path);
      // The size is compared first because it costs no reading; a file of the wrong length is
      // refused before it is hashed.
      if (!info || !info->is_regular() || info->size != file.size)
        throw QlmError(ErrorKind::corrupt, fmt::format("the demo content is damaged: {} is missing or has changed", file.name));
      qlm_base::Sha256 digest;
      qlm_base::File input = qlm_base::File::open(path);
      std::string chunk(hash_chunk, '\0');
      while (const std::size_t got = input.read(chunk)) {
        digest.update(std::string_view(chunk).substr(0, got));
        // Counted without an event for each chunk; a caller sees the bytes move by asking for the
        // status.
        progress_.lock()->bytes_done += got;
        check_cancel();
        // A short chunk is taken as the end of the file. An empty file never enters the loop and
        // is compared by the digest of no bytes.
        if (got < chunk.size()) break;
      }
      if (qlm_base::to_hex(digest.finish()) != file.sha256)
        throw QlmError(ErrorKind::corrupt, fmt::format("the demo content is damaged: {} is not what its list says", file.name));
    }
    publish();

    // Looked up in the list and not just in the folder, so the pack that is parsed is one whose
    // digest was checked above.
    const auto listed = std::ranges::find(files, std::string("pack.json"), &ListedFile::name);
    if (listed == files.end() || listed->size > max_pack_bytes)
      throw QlmError(ErrorKind::corrupt, "the demo content has no pack.json this build reads");
    const auto pack = demo::parse(qlm_base::read_file(folder / "pack.json"));
    if (!pack) throw QlmError(ErrorKind::corrupt, pack.error().text());

    std::map<std::string, std::uint64_t, std::less<>> media;
    for (const auto& item : pack->media) {
      check_cancel();
      // The same rule for media: a file that the pack names but the list does not was never
      // hashed, so it is not imported.
      if (std::ranges::find(files, item.file, &ListedFile::name) == files.end())
        throw QlmError(ErrorKind::corrupt, fmt::format("the demo content does not list {}", item.file));
      pb::ImportMediaRequest request;
      request.add_source_paths(qlm_base::display(folder / item.file));
      const auto answer = ask(core_, request);
      // One path was sent, so any count but one means that the file did not become media.
      if (answer.imported_size() != 1) throw QlmError(ErrorKind::corrupt, fmt::format("{} would not import", item.file));
      const auto id = answer.imported(0).media();
      // Kept for media that was already there too, since the demo documents still need its id.
      media[item.file] = id;
      // What the library had already is the operator's, and stays when the demo goes.
      if (answer.imported(0).already_present()) continue;
      // Recorded before the title is set, so a refusal of the title still takes the media out.
      record.media.push_back(id);
      pb::SetMediaTitleRequest title;
      title.set_media(id);
      title.set_title(item.title);
      (void)ask(core_, title);
    }

    Made mint(core_, record, std::move(media));
    auto built = demo::build(*pack, mint);
    if (!built) throw QlmError(ErrorKind::corrupt, built.error().text());
    // Playlists are stored last because they refer to the other documents. Within each loop the id
    // is recorded first, while the document still holds it and before the store can refuse.
    for (auto& theme : built->themes) {
      check_cancel();
      record.documents.emplace_back(DocKind::Theme, theme.id());
      pb::UpsertThemeRequest request;
      *request.mutable_theme() = std::move(theme);
      (void)ask(core_, request);
    }
    for (auto& song : built->songs) {
      check_cancel();
      record.documents.emplace_back(DocKind::Song, song.id());
      pb::UpsertSongRequest request;
      *request.mutable_song() = std::move(song);
      (void)ask(core_, request);
    }
    for (auto& show : built->shows) {
      check_cancel();
      record.documents.emplace_back(DocKind::Show, show.id());
      pb::UpsertShowRequest request;
      *request.mutable_show() = std::move(show);
      (void)ask(core_, request);
    }
    for (auto& [playlist, auto_advance] : built->playlists) {
      check_cancel();
      record.documents.emplace_back(DocKind::Playlist, playlist.id());
      if (record.playlist == 0) record.playlist = playlist.id();
      pb::UpsertPlaylistRequest request;
      *request.mutable_playlist() = std::move(playlist);
      (void)ask(core_, request);
    }
    // The last point at which a cancel counts; once the record is being written the load
    // completes.
    check_cancel();
    // Written only after all the documents are stored, because the presence of this file is what
    // makes the content count as loaded.
    qlm_base::write_atomic(record_path(), qlm_base::to_pretty_json_text(json_of(record)));
    // Cleared after the record exists, so a status asked for in between says loading and not
    // absent.
    progress_.lock()->loading = false;
  } catch (const Cancelled&) {
    // Undone while loading is still set, so a new load or a removal is refused until the library
    // is back in order.
    take_out(core_, record, false);
    *progress_.lock() = {};
  } catch (const std::exception& fault) {
    take_out(core_, record, false);
    *progress_.lock() = {.detail = fault.what()};
  }
  // Tidied before the final event, so whoever waits for that event finds the staging folder gone.
  tidy();
  publish();
}

// Called only without an installed set, and load has then made sure that there is a manifest
// address. It leaves the folder in the shape of an installed set, so run goes on the same way for
// both.
fs::path DemoService::fetched(const fs::path& staging, const std::shared_ptr<std::atomic<bool>>& cancelled) {
  const auto& setup = core_.packs_setup();
  std::error_code ignored;
  // Clears what a run that ended early may have left, so old files do not mix with the new ones.
  fs::remove_all(staging, ignored);
  qlm_base::make_directories(staging);
  const auto manifest = qlm_packs::demo::download(*setup.demo_manifest, setup.keyring, staging, *cancelled,
                                                  [this](std::uint64_t done, std::uint64_t total) {
                                                    {
                                                      // The inner block ends the hold on the lock before
                                                      // publish, which takes it again.
                                                      auto progress = progress_.lock();
                                                      progress->bytes_done = done;
                                                      progress->bytes_total = total;
                                                    }
                                                    publish();
                                                  });
  if (!manifest) {
    // Turned into the load's own signal, so a cancel during the download ends like one at any
    // later step, without a detail.
    if (manifest.error().kind() == qlm_packs::demo::DownloadError::Kind::Cancelled) throw Cancelled{};
    throw QlmError(ErrorKind::io, manifest.error().what());
  }
  // What arrived was proved against the signed manifest; its list is the one the installed set carries.
  Json files = Json::array();
  for (const auto& file : manifest->files)
    files.push_back(Json{{"name", file.name}, {"size", file.size}, {"sha256", file.sha256}});
  qlm_base::write_atomic(staging / list_name, qlm_base::to_json_text(Json{{"files", files}}));
  // The files are read again for hashing, and the count starts over for that pass.
  progress_.lock()->bytes_done = 0;
  return staging;
}

// Runs on the caller's thread and is finished when it returns. The removing flag keeps out a load
// or a second removal meanwhile.
pb::DemoStatus DemoService::remove() {
  {
    auto progress = progress_.lock();
    if (progress->loading) throw CommandError::busy("the demo content is still loading");
    if (progress->removing) throw CommandError::busy("the demo content is being removed");
    if (!qlm_base::file_info(record_path())) throw CommandError::not_found("the demo content, which is not in this library");
    progress->removing = true;
  }
  // Called before each throw below; a flag left set would refuse all later loads and removals as
  // busy.
  const auto done = [&] { progress_.lock()->removing = false; };
  Record record;
  try {
    if (qlm_base::file_info(record_path())->size > max_record_bytes) throw std::runtime_error("it is too large");
    const auto json = qlm_base::parse_json(qlm_base::read_file(record_path()));
    if (!json) throw std::runtime_error(json.error());
    record = record_of(*json);
  } catch (const std::exception& fault) {
    done();
    // Without the ids nothing can be told apart from the operator's own content, so nothing is
    // deleted and the record stays.
    throw QlmError(ErrorKind::corrupt, fmt::format("the demo record will not read: {}", fault.what()));
  }
  const LivePlaylists held = core_.live().playlists.copy();
  for (const auto& [kind, id] : record.documents) {
    // Checked for all recorded playlists before anything is deleted, so a refusal leaves the
    // content whole.
    if (kind == DocKind::Playlist && (held.service.value == id || held.announcements.value == id)) {
      done();
      throw CommandError::busy("the demo playlist is on air; take it off air first");
    }
  }
  // What is spared here stays for good: the record goes next, and the library then treats it like
  // any other content.
  take_out(core_, record, true);
  (void)qlm_base::remove_file(record_path());
  // Cleared after the record is deleted, so a load that gets past the flag no longer finds the old
  // file.
  done();
  publish();
  return status();
}

namespace {

// The handlers hold no rules of their own. What the service throws, such as a busy refusal, passes
// through them to the caller.
pb::GetDemoStatusResponse get_demo_status(LiveDispatcher& core, const pb::GetDemoStatusRequest&) {
  return with_status<pb::GetDemoStatusResponse>(core.demo().status());
}

pb::LoadDemoResponse load_demo(LiveDispatcher& core, const pb::LoadDemoRequest&) {
  return with_status<pb::LoadDemoResponse>(core.demo().load());
}

pb::CancelDemoLoadResponse cancel_demo_load(LiveDispatcher& core, const pb::CancelDemoLoadRequest&) {
  return with_status<pb::CancelDemoLoadResponse>(core.demo().cancel());
}

pb::RemoveDemoResponse remove_demo(LiveDispatcher& core, const pb::RemoveDemoRequest&) {
  return with_status<pb::RemoveDemoResponse>(core.demo().remove());
}

}  // namespace

void add_demo_routes(Router& router) {
  router.add(get_demo_status);
  router.add(load_demo);
  router.add(cancel_demo_load);
  router.add(remove_demo);
}

}  // namespace qlm_ffi
