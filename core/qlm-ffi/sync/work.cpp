/*
 * Carries out the pull and the upload against the open library. A pull reports what this laptop
 * has landed, fetches gatherings and turns the new ones into playlists; an upload pages through
 * the songs, reads those whose stamp calls for it and passes them on as candidates. Both reach the
 * dispatcher through a lease from the Gate: a pull takes two short ones and fetches between them,
 * while an upload keeps one to the end. Results go into the outcome last, and submit_job wraps
 * either job so that its busy flag is cleared however it ends.
 */
#include "core/qlm-ffi/sync/work.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/song/song.h"
#include "core/qlm-ffi/sync/gathering_review.h"
#include "core/qlm-ffi/sync/landing.h"
#include "core/qlm-ffi/sync/library_port.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-sync/songs/upload.h"

namespace qlm_ffi::sync {

namespace {

using qlm_sync::client::Result;
using qlm_sync::client::SyncError;
using qlm_sync::client::TransportFailure;
using qlm_sync::memory::Landed;
using qlm_sync::memory::LandedGathering;
using qlm_sync::memory::LandedItem;

// Landed gatherings that started longer ago than this, and are no longer pulled, are not reported.
constexpr std::int64_t reported_after_start = 6 * 60 * 60;
// Serves both as the limit sent with ListSongs and as the test for the last page, so the two can't
// drift apart.
constexpr std::uint32_t song_page = 500;
constexpr std::int64_t seconds_a_day = 86400;
constexpr std::string_view unreadable_landed = "The record of playlists made from the phone won't read.";
constexpr std::string_view uncounted = "the landed gatherings' changes were not counted for the pull: ";

// A clock set before 1970 reads as 0, so times taken from here are not negative.
std::int64_t now_seconds() { return std::max<std::int64_t>(qlm_base::unix_seconds(), 0); }

// Puts a library failure into the sync client's error type, so both sorts travel in one Result;
// the prefix tells them apart.
SyncError library_error(std::string_view text) {
  return SyncError::transport(TransportFailure::Kind::NotUnderstood, fmt::format("the library: {}", text));
}

// Joins with a space, so one landing run can report several failures as consecutive sentences.
void add_problem(std::string& problem, std::string_view text) {
  if (!problem.empty()) problem += ' ';
  problem += text;
}

// Sets the translation first, so an unreadable landed record still gives a state, with an empty
// landed list. Otherwise it picks the gatherings to report, sorts and cuts them, and only then
// asks the library about changes and removed playlists.
qlm_sync::wire::LaptopState laptop_state(Work& work, LiveDispatcher& dispatcher, std::int64_t now) {
  qlm_sync::wire::LaptopState state;
  state.translation = qlm_sync::wire::translation_code(default_translation_code(dispatcher).value_or(""));
  const auto landed = work.memory->landed();
  if (!landed) {
    work.log.warn(component, fmt::format("{}{}", uncounted, unreadable_landed));
    return state;
  }
  // If the remembered gatherings can't be read, the set stays empty and the start time alone
  // decides.
  std::set<std::string> pulled;
  if (const auto known = work.memory->gatherings()) {
    for (const auto& gathering : known->gatherings) pulled.insert(gathering.id);
  }
  // Points into landed, which is const and outlives this list, so sorting copies no gatherings.
  std::vector<std::pair<const std::string*, const LandedGathering*>> chosen;
  for (const auto& [id, gathering] : landed->gatherings) {
    // With now at 100000 the limit is 78400: a gathering that started at 78401 is still reported,
    // one that started at 78400 only if its id is among the remembered gatherings.
    const bool current =
        pulled.contains(id) || gathering.starts_at > qlm_base::saturating_sub(now, reported_after_start);
    // Tested before the sort and the cut, so an entry that doesn't fit can't take a place from one
    // that does.
    const qlm_sync::wire::LandedState probe{.gathering_id = id, .landed_at = gathering.landed_at};
    if (current && qlm_sync::wire::LandedState::fits(probe, now)) chosen.emplace_back(&id, &gathering);
  }
  // Newest landing first, so the cut below drops the oldest; equal times keep the record's order.
  std::ranges::stable_sort(
      chosen, [](const auto& a, const auto& b) { return a.second->landed_at > b.second->landed_at; });
  if (chosen.size() > qlm_sync::client::most_landed_per_pull)
    chosen.resize(qlm_sync::client::most_landed_per_pull);
  std::map<std::string, std::uint64_t> pending;
  // Skipped when nothing was chosen. If counting fails, the gatherings are still reported, with 0
  // pending.
  if (!chosen.empty()) {
    auto changes = gathering_review::changes(dispatcher, *work.memory);
    if (!changes) {
      work.log.warn(component, fmt::format("{}{}", uncounted, changes.error()));
    } else {
      // Adds up, so several entries for one gathering end in one total.
      for (const auto& gathering : *changes) pending[gathering.gathering] += gathering.changes.size();
    }
  }
  for (const auto& [id, gathering] : chosen) {
    // A gathering without an entry counts as 0, and a total too large for 32 bits is held at the
    // maximum instead of wrapping.
    const auto count = pending.find(*id);
    state.landed.push_back({
        .gathering_id = *id,
        .landed_at = gathering->landed_at,
        .removed = gathering_review::playlist_gone(dispatcher, gathering->playlist),
        .pending = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            count == pending.end() ? 0 : count->second, std::numeric_limits<std::uint32_t>::max())),
    });
  }
  return state;
}

// Answers the number of whole days since 1970, rounded down, with no time zone shift made here:
// 86399 gives 0 and 86400 gives 1. A start of -1 rounds down to day -1, which is out of range and
// answers 0, as does a day too large for the field.
std::uint32_t service_date(std::int64_t starts_at) {
  const std::int64_t day =
      starts_at >= 0 ? starts_at / seconds_a_day : -((-starts_at + seconds_a_day - 1) / seconds_a_day);
  if (day < 0 || day > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(day);
}

// Handles one gathering at a time: check that nothing is live, find or make the playlist, then
// write the record. A gathering that can't be made is noted and passed over, but an unknown live
// state or an unwritten record ends the run, since the gatherings after it would meet the same
// trouble or lose their record too.
LandReport land(Work& work, LiveDispatcher& dispatcher, const std::vector<qlm_sync::wire::Gathering>& fetched,
                std::int64_t now) {
  LandReport report;
  auto landed = work.memory->landed();
  if (!landed) {
    report.problem = "The record of playlists made from the phone won't read, so none were made.";
    return report;
  }
  std::vector<const qlm_sync::wire::Gathering*> to_land;
  // The record decides, not the library: while an id stays in it, the gathering isn't landed
  // again, even if its playlist has been deleted.
  for (const auto& gathering : fetched) {
    if (!landed->gatherings.contains(gathering.id)) to_land.push_back(&gathering);
  }
  landing::DispatcherLibrary library(dispatcher);
  for (std::size_t i = 0; i < to_land.size(); ++i) {
    const auto& gathering = *to_land[i];
    // Asked again before each gathering, because a playlist can go live while earlier ones are
    // being made.
    pb::Request live;
    live.mutable_get_live_state();
    auto state = call(dispatcher, std::move(live));
    if (!state || !state->has_get_live_state()) {
      add_problem(report.problem, fmt::format("Couldn't tell whether a playlist is live: {}.",
                                              state ? std::string("GetLiveState answered something else")
                                                    : state.error().text));
      break;
    }
    if (state->get_live_state().live_playlist() != 0 ||
        state->get_live_state().announcement_playlist() != 0) {
      // Counts this gathering and those after it: with 5 to land and a stop at index 2, 3 are
      // waiting.
      report.waiting = to_land.size() - i;
      break;
    }
    // The id is made from the gathering's id alone, so a playlist that an earlier run stored but
    // failed to record is found again here. It is then only recorded, not overwritten, which keeps
    // edits made to it since.
    const std::uint64_t playlist = landing::playlist_id(gathering.id);
    std::vector<LandedItem> items;
    if (const auto stored = landing::stored_items(dispatcher, playlist)) {
      // Items are paired by position, so surplus ones on either side get no record: 7 stored and 5
      // pulled give 5 pairs.
      const std::size_t count = std::min(stored->size(), gathering.items.size());
      for (std::size_t k = 0; k < count; ++k) {
        items.push_back({.source = gathering.items[k].id,
                         .pulled = landing::pulled_digest(gathering.items[k]),
                         .made = landing::made_encoding((*stored)[k])});
      }
    } else {
      // The library object is shared by the whole loop; a problem left from an earlier gathering
      // would otherwise stop this one.
      library.clear_listing_problem();
      pb::Request upsert;
      pb::Playlist& made = *upsert.mutable_upsert_playlist()->mutable_playlist();
      made.set_id(playlist);
      made.set_name(gathering.name);
      made.set_service_date(service_date(gathering.starts_at));
      for (const auto& item : gathering.items) {
        pb::PlaylistItem mapped = landing::map_item(gathering.id, item, library);
        // The encoding has to be taken before the mapped item is moved into the request below.
        items.push_back({.source = item.id,
                         .pulled = landing::pulled_digest(item),
                         .made = landing::made_encoding(mapped)});
        *made.add_items() = std::move(mapped);
      }
      // Checked before the request is sent, so a gathering whose items were mapped with a problem
      // leaves neither a playlist nor a record and can be tried by a later pull.
      if (library.listing_problem()) {
        add_problem(report.problem,
                    fmt::format("{} was not made: {}.", gathering.name, *library.listing_problem()));
        continue;
      }
      if (auto stored = call(dispatcher, std::move(upsert)); !stored) {
        add_problem(report.problem, fmt::format("{} was not made: {}.", gathering.name, stored.error().text));
        continue;
      }
      // The record should describe the items as the library holds them, so the encodings are taken
      // again from what was stored. If the playlist can't be read back or its item count differs,
      // those of the sent items stand.
      if (const auto again = landing::stored_items(dispatcher, playlist);
          again && again->size() == items.size()) {
        for (std::size_t k = 0; k < items.size(); ++k) items[k].made = landing::made_encoding((*again)[k]);
      }
    }
    landed->gatherings[gathering.id] = {.playlist = playlist,
                                        .name = gathering.name,
                                        .landed_at = now,
                                        .starts_at = gathering.starts_at,
                                        .gone_answered = false,
                                        .items = std::move(items)};
    // The whole record is written after each playlist, so a later failure can't lose the earlier
    // ones. When the write fails, the playlist exists but isn't reported as landed; the next run
    // finds it by its id.
    if (auto written = work.memory->set_landed(*landed); !written) {
      add_problem(report.problem,
                  fmt::format("The record of {} was not written: {}.", gathering.name, written.error()));
      break;
    }
    report.landed.push_back({.gathering = gathering.id, .name = gathering.name, .playlist = playlist});
  }
  return report;
}

// Keeps the busy flag until the job ends, or until it is dropped without running.
struct Release {
  // Shared ownership keeps the flag's owner alive for as long as a queued job may still clear it.
  std::shared_ptr<Work> work;
  JobKind kind;
  bool released = false;

  // Does its work once: the job calls it at its end, and the destructor then finds nothing left to
  // do.
  void operator()() {
    if (released) return;
    released = true;
    work->busy_flag(kind).store(false);
  }
  ~Release() { (*this)(); }
  Release(std::shared_ptr<Work> work, JobKind kind) : work(std::move(work)), kind(kind) {}
  Release(Release&& other) noexcept
      : work(std::move(other.work)), kind(other.kind), released(other.released) {
    // Without this the moved-from object's destructor would go through an emptied work pointer.
    // Marking it leaves exactly one holder to clear the flag as the closure travels into the
    // runner.
    other.released = true;
  }
  Release(const Release&) = delete;
  Release& operator=(const Release&) = delete;
  Release& operator=(Release&&) = delete;
};

// Builds the upload record from two sources: the id and last use come from the listing's summary,
// the words and credits from the song itself.
qlm_sync::songs::Candidate candidate_of(const pb::ListSongsResponse::SongSummary& summary,
                                        const qlm_domain::Song& song, std::string stamp) {
  qlm_sync::wire::Song record;
  record.library_id = std::to_string(summary.song());
  record.title = song.title;
  if (!song.authors.empty()) record.author = qlm_base::join(song.authors, ", ");
  record.ccli = song.ccli;
  record.key = song.key;
  std::vector<qlm_sync::songs::LyricSection> sections;
  for (const auto& section : song.sections)
    sections.push_back({.label = section.label.text(), .lines = section.lines});
  record.lyrics = qlm_sync::songs::lyrics(sections);
  record.times_sung = 0;
  // A last use of 0 means none is known, so the field stays unset rather than naming a moment in
  // 1970.
  if (summary.last_used_at() != 0) record.last_sung_at = summary.last_used_at();
  return {.song = std::move(record), .stamp = std::move(stamp)};
}

}  // namespace

std::string_view job_kind_name(JobKind kind) { return kind == JobKind::pull ? "sync_pull" : "sync_upload"; }

Result<qlm_sync::gatherings::Gatherings> pull(Work& work, qlm_sync::client::SyncClient& client,
                                              const std::weak_ptr<Gate>& gate) {
  const std::lock_guard pulling(work.pull_lock);
  // Read once, so the reported state, the landing times and pulled_at of one pull agree.
  const std::int64_t now = now_seconds();
  // Sent as it is when the gate is gone or lets nobody in; the pull still goes ahead.
  qlm_sync::wire::LaptopState state{.translation = std::string{}};
  if (auto held = gate.lock()) {
    // The lease ends with this statement, so none is held during the fetch, and landing has to
    // enter the gate afresh.
    if (auto lease = held->enter()) state = laptop_state(work, lease->dispatcher(), now);
  }
  auto fetched = qlm_sync::gatherings::pull(client, *work.memory, now, state);
  // Stays empty when the fetch failed or the gate had closed by then, which is different from a
  // landing that made nothing.
  std::optional<LandReport> report;
  if (fetched) {
    if (auto held = gate.lock()) {
      if (auto lease = held->enter()) report = land(work, lease->dispatcher(), fetched->gatherings, now);
    }
  }
  auto outcome = work.outcome.lock();
  if (report) {
    for (const auto& made : report->landed) {
      work.log.info(component,
                    fmt::format("made playlist {} from the gathering {}", made.playlist, made.name));
    }
    if (!report->problem.empty()) work.log.warn(component, report->problem);
    outcome->landed = report->landed;
    outcome->land_problem = report->problem;
    outcome->landing_waiting = report->waiting;
  } else {
    // Clears what an earlier pull left, so old landings aren't shown as the result of this one.
    outcome->landed.clear();
    outcome->land_problem.clear();
    outcome->landing_waiting = 0;
  }
  if (fetched) {
    // Trouble with saving is only logged; the pull still counts as done.
    if (!fetched->save_problem.empty()) work.log.warn(component, fetched->save_problem);
    outcome->pulled_at = now;
    outcome->pull_problem.clear();
  } else {
    work.log.warn(component, fmt::format("gatherings not pulled: {}", fetched.error().display()));
    // pulled_at is left alone, so it keeps telling when the last good pull began.
    outcome->pull_problem = fetched.error().words();
  }
  return fetched;
}

Result<void> upload(Work& work, qlm_sync::client::SyncClient& client, const std::weak_ptr<Gate>& gate) {
  const std::lock_guard uploading(work.pull_lock);
  // Each way out after the lock passes through here, so the log and the outcome hear of early
  // failures too. A failure sets only the problem text; the time and the counts of the last good
  // upload remain.
  const auto finish = [&](Result<qlm_sync::songs::Uploaded> uploaded) -> Result<void> {
    auto outcome = work.outcome.lock();
    if (!uploaded) {
      work.log.warn(component, fmt::format("songs upload stopped: {}", uploaded.error().display()));
      outcome->upload_problem = uploaded.error().words();
      return std::unexpected(std::move(uploaded.error()));
    }
    work.log.info(component, fmt::format("songs uploaded: {} sent in {} call(s), {} unchanged",
                                         uploaded->sent, uploaded->calls, uploaded->unchanged));
    if (!uploaded->note.empty()) work.log.warn(component, uploaded->note);
    outcome->uploaded_at = now_seconds();
    outcome->upload_problem.clear();
    outcome->songs_added = uploaded->added;
    outcome->songs_updated = uploaded->updated;
    return {};
  };
  // The lease is declared after the gate pointer and so is destroyed before it.
  const auto held = gate.lock();
  auto lease = held ? held->enter() : std::nullopt;
  if (!lease) return finish(std::unexpected(library_error("Quillmere is closing")));
  LiveDispatcher& dispatcher = lease->dispatcher();
  auto sent = work.memory->songs();
  std::vector<qlm_sync::songs::Candidate> candidates;
  // Asks for pages until one comes back short: 1200 songs take offsets 0, 500 and 1000, and 1000
  // songs take a third, empty page.
  for (std::uint32_t offset = 0;; offset += song_page) {
    pb::Request request;
    auto& list = *request.mutable_list_songs();
    list.mutable_page()->set_offset(offset);
    list.mutable_page()->set_limit(song_page);
    list.set_sort(pb::ListSongsRequest::SONG_SORT_TITLE);
    auto answer = call(dispatcher, std::move(request));
    if (!answer) return finish(std::unexpected(library_error(answer.error().text)));
    if (!answer->has_list_songs())
      return finish(std::unexpected(library_error("ListSongs answered something else")));
    const auto& page = answer->list_songs();
    for (const auto& summary : page.songs()) {
      const std::string id = std::to_string(summary.song());
      // Made from the last use as well as the last change, so singing a song can call for a new
      // reading without an edit.
      std::string stamp = qlm_sync::songs::stamp(
          summary.updated_at(),
          summary.last_used_at() == 0 ? std::nullopt : std::optional(summary.last_used_at()));
      if (!qlm_sync::songs::needs_reading(sent, id, stamp)) continue;
      pb::Request get;
      get.mutable_get_song()->set_song(summary.song());
      auto song = call(dispatcher, std::move(get));
      // A song that can't be read is logged and left out while the others go on; a failed listing,
      // by contrast, ends the upload.
      std::string failure;
      if (!song) {
        failure = library_error(song.error().text).display();
      } else if (!song->has_get_song() || !song->get_song().has_song()) {
        failure = library_error("GetSong answered no song").display();
      } else {
        // Conversion can throw, and uncaught it would end the job because of a single song.
        try {
          candidates.push_back(
              candidate_of(summary, qlm_proto::from_wire(song->get_song().song()), std::move(stamp)));
        } catch (const std::exception& error) {
          failure = library_error(fmt::format("song {} does not convert: {}", id, error.what())).display();
        }
      }
      if (!failure.empty()) work.log.warn(component, fmt::format("song {} not read: {}", id, failure));
    }
    if (page.songs_size() < static_cast<int>(song_page)) break;
  }
  return finish(qlm_sync::songs::upload(client, *work.memory, std::move(candidates), std::move(sent)));
}

std::uint64_t submit_job(qlm_store::JobRunner& runner, std::weak_ptr<Gate> gate, std::shared_ptr<Work> work,
                         std::shared_ptr<qlm_sync::client::SyncClient> client, JobKind kind) {
  // Made before submitting, so the flag is also cleared if submit throws.
  Release release(work, kind);
  const auto id = runner.submit(job_kind_name(kind), qlm_store::Priority::Low,
                                [gate = std::move(gate), work, client = std::move(client), kind,
                                 release = std::move(release)](qlm_store::JobCtx&) mutable {
                                  std::optional<SyncError> failed;
                                  if (kind == JobKind::pull) {
                                    if (auto pulled = pull(*work, *client, gate); !pulled)
                                      failed = std::move(pulled.error());
                                  } else {
                                    if (auto uploaded = upload(*work, *client, gate); !uploaded)
                                      failed = std::move(uploaded.error());
                                  }
                                  // Cleared before the throw, so the kind is free again by the
                                  // time the runner learns of the failure. If the work itself
                                  // throws, the destructor does this instead.
                                  release();
                                  // Throwing is how the job reports failure to the runner, as its
                                  // function returns nothing.
                                  if (failed) throw qlm_base::Error(qlm_base::ErrorKind::io, failed->words());
                                });
  return id.value;
}

}  // namespace qlm_ffi::sync
