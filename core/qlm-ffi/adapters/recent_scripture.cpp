/*
 * Turns scripture that reaches the screens into rows of the recent list. The watcher picks
 * readings out of live state changes and passes them to record, which queues a job; the job labels
 * the reading, stores the list in the settings and publishes it. Labelling and storing need the
 * index, so they stay off the calling thread.
 */
#include "core/qlm-ffi/adapters/recent_scripture.h"

#include <fmt/format.h>

#include <utility>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-search/reference/books.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/queries/domain_documents.h"
#include "core/qlm-store/settings/settings_store.h"

namespace qlm_ffi {
namespace {

using qlm_domain::PassageId;
using qlm_domain::ScriptureRef;
using qlm_store::RecentReading;

RecentReading described(LiveDispatcher& core, const ScriptureRef& reference) {
  return {reference.format_with(book_name(*core.bibles(), reference.translation, reference.book)), reference};
}

// A passage's row carries only a label and no reference, so its wire row leaves the reference
// unset.
RecentReading described(LiveDispatcher& core, PassageId id) {
  const qlm_domain::LibraryPassage passage = qlm_store::read_passage(core.library(), *core.db(), id);
  const std::string title =
      passage_list_title(*core.bibles(), passage.translation, passage.book, passage.range_key());
  return {fmt::format("{} {}", title, qlm_base::to_upper(passage.translation))};
}

// Published under the index lock, so that two readings are heard in the order they were written.
void note(LiveDispatcher& core, RecentReading reading) {
  const auto db = core.db();
  qlm_store::SettingsStore store(*db);
  qlm_store::Settings settings = store.get();
  // When the list reports no change, nothing is written and no event goes out.
  if (!RecentReading::note(settings.recent_scripture, std::move(reading))) return;
  store.set(settings);

  pb::Event event;
  *event.mutable_recent_scripture_changed()->mutable_readings() = readings_pb(settings.recent_scripture);
  core.events()->publish_event(std::move(event));
}

}  // namespace

void RecentScripture::record(Reading reading) {
  // Read before the job is queued, so that time spent waiting in the queue does not move the
  // reading's hour.
  const auto went_live_unix_ms = static_cast<std::uint64_t>(qlm_base::unix_milliseconds());
  core_.io_pool().submit(
      "record-recent-scripture", qlm_store::Priority::High,
      [&core = core_, reading = std::move(reading), went_live_unix_ms](qlm_store::JobCtx&) {
        // The variant's type picks the overload: a reference is labelled from the book names, a
        // passage is first read from the index.
        RecentReading row = std::visit([&](const auto& read) { return described(core, read); }, reading);
        row.went_live_unix_ms = went_live_unix_ms;
        note(core, std::move(row));
      });
}

void RecentScripture::watch(const qlm_live::LiveStateChanged& state) {
  const auto& air = state.on_air;
  std::optional<Program> program;
  // Without a source the program stays empty, which also covers a screen with nothing on air.
  if (air && air->source) program.emplace(air->playlist, air->item_index, *air->source);
  // The exchange stores the new program even when it is empty. So a repeated state for the same
  // item is skipped, but a reading that comes back after the screen was cleared is recorded again.
  if (std::exchange(last_, program) == program || !program) return;

  // A passage counts with or without a playlist; a reference counts only with one.
  if (const auto* passage = std::get_if<PassageId>(&*air->source)) record(*passage);
  if (const auto* reference = std::get_if<ScriptureRef>(&*air->source);
      reference != nullptr && air->playlist) {
    record(*reference);
  }
}

google::protobuf::RepeatedPtrField<pb::RecentScripture> readings_pb(std::span<const RecentReading> readings) {
  google::protobuf::RepeatedPtrField<pb::RecentScripture> rows;
  for (const RecentReading& reading : readings) {
    pb::RecentScripture& row = *rows.Add();
    row.set_label(reading.label);
    if (reading.reference) *row.mutable_reference() = qlm_proto::to_wire(*reading.reference);
    // The wire field is signed, so a value too large for it is clamped instead of turning
    // negative.
    row.set_went_live_unix_ms(qlm_base::saturating_cast<std::int64_t>(reading.went_live_unix_ms));
  }
  return rows;
}

}  // namespace qlm_ffi
