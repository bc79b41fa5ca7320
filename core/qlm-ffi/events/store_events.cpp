/*
 * Publishes what the store and its jobs report, each call building one wire event and handing it
 * over before it returns. Nothing is kept between calls but the publisher and the hooks, so events
 * leave in the order a calling thread reports them. Library changes also run work around the
 * publishing, and text that may come from files or the system is cleaned first, because protobuf
 * strings must be valid UTF-8.
 */
#include "core/qlm-ffi/events/store_events.h"

#include "core/qlm-base/format.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/events/document_wire.h"

// `completed` sends the outcome's state through these pairs, so a new state needs one too.
template <>
struct qlm_proto::WireEnum<qlm_store::JobOutcome::State> {
  using enum qlm_store::JobOutcome::State;
  static constexpr std::array pairs{
      std::pair{Completed, pb::JobCompleted::STATUS_COMPLETED},
      std::pair{Cancelled, pb::JobCompleted::STATUS_CANCELLED},
      std::pair{Failed, pb::JobCompleted::STATUS_FAILED},
  };
};

namespace qlm_ffi {
namespace {

using namespace qlm_store;
using qlm_base::clean_utf8;
using qlm_base::display;
using qlm_proto::to_wire;

// Each reason has its own field, so the one that is set tells a reader why the file was refused. A
// file from a newer format, say found 7 with max 5, carries both numbers and no sentence.
pb::RescanReport::CorruptFile corrupt_file_pb(const CorruptFile& file) {
  pb::RescanReport::CorruptFile wire;
  wire.set_path(display(file.path));
  qlm_base::match(
      file.reason, [&](const Unreadable& reason) { wire.set_unreadable(clean_utf8(reason.message)); },
      [&](const Malformed& reason) { wire.set_malformed(clean_utf8(reason.message)); },
      [&](const NotIndexable& reason) { wire.set_not_indexable(clean_utf8(reason.message)); },
      [&](const NameIsNotAnId&) { wire.mutable_name_is_not_an_id(); },
      [&](const FromTheFuture& reason) {
        wire.mutable_from_the_future()->set_found(reason.found);
        wire.mutable_from_the_future()->set_max(reason.max);
      },
      [&](const IdMismatch& reason) {
        wire.mutable_id_mismatch()->set_named(reason.named);
        wire.mutable_id_mismatch()->set_payload(reason.payload);
      });
  return wire;
}

}  // namespace

void LibraryEvents::library_changed(LibraryKind kind, std::span<const std::uint64_t> ids) {
  // This must finish before the event is queued, since a subscriber may read again as soon as the
  // event arrives. Either hook may be empty, and calling an empty `std::function` would throw,
  // hence the tests.
  if (hooks_.before) hooks_.before(kind, ids);
  pb::Event event;
  event.mutable_library_changed()->set_kind(to_wire(kind));
  event.mutable_library_changed()->mutable_ids()->Add(ids.begin(), ids.end());
  publisher_->publish_event(std::move(event));
  if (hooks_.after) hooks_.after(kind, ids);
}

void LibraryEvents::autosave_completed(DocKind kind, std::uint64_t id) {
  pb::Event event;
  // `name_document` writes the id into the field for its kind, so the same number under song and
  // show stays distinct.
  name_document(*event.mutable_autosave_completed(), kind, id);
  publisher_->publish_event(std::move(event));
}

void LibraryEvents::save_state_changed(DocKind kind, std::uint64_t id, SaveState state,
                                       std::string_view error) {
  pb::Event event;
  pb::SaveStateChanged& wire = *event.mutable_save_state_changed();
  name_document(wire, kind, id);
  wire.set_state(to_wire(state));
  // Written for every state, so a save without an error sends whatever text the store passed,
  // which may be empty.
  wire.set_error(clean_utf8(error));
  publisher_->publish_event(std::move(event));
}

void LibraryEvents::rescanned(qlm_domain::JobId job, const RescanReport& report) {
  pb::Event event;
  pb::RescanReport& wire = *event.mutable_rescan_report();
  wire.set_job(job.value);
  wire.set_added(report.added);
  wire.set_updated(report.updated);
  wire.set_unchanged(report.unchanged);
  wire.set_removed(report.removed);
  for (const CorruptFile& file : report.corrupt) *wire.add_corrupt() = corrupt_file_pb(file);
  // A copied library reports both the recorded and the presented path. Any other root is reported
  // as adopted, where the bare `mutable_adopted` call is enough: it marks the empty message as
  // present.
  if (const auto* copied = std::get_if<Copied>(&report.root)) {
    wire.mutable_copied()->set_recorded(display(copied->recorded));
    wire.mutable_copied()->set_presented(display(copied->presented));
  } else {
    wire.mutable_adopted();
  }
  publisher_->publish_event(std::move(event));
}

void LibraryEvents::media(const MediaEvent& event) {
  pb::Event wire;
  qlm_base::match(
      event,
      [&](const MediaIdentityResolved& resolved) {
        wire.mutable_media_identity_resolved()->set_media(resolved.media.value);
        // The hash is raw bytes, so its length is passed along. A zero byte inside it would
        // otherwise end the value early.
        wire.mutable_media_identity_resolved()->set_full_hash(resolved.full_hash.data(), resolved.full_hash.size());
      },
      [&](const MediaRelinkNeeded& lost) {
        wire.mutable_media_relink_needed()->set_media(lost.media.value);
        wire.mutable_media_relink_needed()->set_path_hint(clean_utf8(lost.path_hint));
      });
  publisher_->publish_event(std::move(wire));
}

void PoolEvents::progress(qlm_domain::JobId job, std::uint32_t done, std::uint32_t total,
                          std::string_view phase) {
  pb::Event event;
  pb::JobProgress& wire = *event.mutable_job_progress();
  wire.set_job(job.value);
  wire.set_done(done);
  wire.set_total(total);
  wire.set_phase(std::string(phase));
  publisher_->publish_event(std::move(event));
}

void PoolEvents::completed(qlm_domain::JobId job, const JobOutcome& outcome) {
  pb::Event event;
  pb::JobCompleted& wire = *event.mutable_job_completed();
  wire.set_job(job.value);
  wire.set_status(to_wire(outcome.state));
  // The message goes out whatever the state, so a reader should judge success by the status and
  // not by this text.
  wire.set_error(clean_utf8(outcome.message));
  publisher_->publish_event(std::move(event));
}

}  // namespace qlm_ffi
