/*
 * Answers the church sync requests and owns the state behind them: the link, the live publisher
 * and the two background jobs. call() hands each request to answer(), which reads or changes
 * state, starts a job, or throws a refusal that becomes the response. Link and switch live in
 * Inner under state_, job results live in the shared Work, and the link code itself goes to the
 * secret store. Changes that end a running tap move it out under state_ and destroy it after the
 * lock is released. start_publishing() is the one place a tap is made, so start-up, linking and
 * the switch all end there.
 */
#include "core/qlm-ffi/sync/sync_control.h"

#include <fmt/format.h>

#include <future>
#include <limits>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/error.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/qr.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/refuse.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-ffi/sync/gathering_review.h"
#include "core/qlm-ffi/sync/library_port.h"
#include "core/qlm-ffi/sync/live_tap.h"
#include "core/qlm-ffi/sync/work.h"
#include "core/qlm-net/secrets/secret_store.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-sync/client/link.h"

namespace qlm_ffi::sync {

namespace {

using qlm_base::Error;
using qlm_base::ErrorKind;

// How long connecting and forgetting wait for the desktop's secret store.
constexpr std::chrono::seconds secret_wait{10};
// After the server asks the sync to slow down, each operation waits this long.
constexpr std::chrono::seconds slow_down_wait{60};
// A version 10 QR code is 57 modules a side (17 + 4 × 10), which keeps the code coarse enough to
// scan.
constexpr int largest_member_qr_version = 10;
// Refuses the review requests when a pull holds the work's pull lock.
constexpr std::string_view busy_with_server =
    "Quillmere is talking to the church's server. Try again in a moment.";

// Throws, so callers go on as if the condition they checked holds. The default kind suits states
// that may pass; connect() gives invalid_argument for input that has to be corrected.
[[noreturn]] void refuse(const std::string& text, ErrorKind kind = ErrorKind::busy) {
  throw CommandError::refusal(kind, text);
}

// Saturates instead of wrapping: 4294967296 comes out as 4294967295, where a plain cast would give
// 0.
std::uint32_t clamp32(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

// Sends the dark modules as rectangles. When the text cannot be encoded the result is an empty
// message, size 0 with no rectangles, and no error is raised.
pb::QrCode drawn(std::string_view text) {
  pb::QrCode code;
  const auto matrix =
      qlm_domain::QrMatrix::encode_at(text, qlm_domain::QrCorrection::Medium, largest_member_qr_version);
  if (!matrix) return code;
  code.set_size(matrix->size);
  for (const auto& rect : matrix->dark_rects()) {
    auto& dark = *code.add_dark();
    dark.set_x(rect.left);
    dark.set_y(rect.top);
    dark.set_w(rect.width);
    dark.set_h(rect.height);
  }
  return code;
}

// Reordered leaves the switch for the final return, so the function has a value on every path
// without a default label.
pb::GatheringChange::Kind kind_of(gathering_review::ChangeKind kind) {
  switch (kind) {
    case gathering_review::ChangeKind::Added: return pb::GatheringChange::KIND_ADDED;
    case gathering_review::ChangeKind::Changed: return pb::GatheringChange::KIND_CHANGED;
    case gathering_review::ChangeKind::Removed: return pb::GatheringChange::KIND_REMOVED;
    case gathering_review::ChangeKind::Reordered: break;
  }
  return pb::GatheringChange::KIND_REORDERED;
}

template <typename Value>
std::expected<Value, qlm_net::secrets::SecretFailure> waited(qlm_net::secrets::SecretResult<Value> pending) {
  // A timeout is reported as failed, not as no_service, because forget() goes on after no_service
  // and must not take silence for an empty keyring.
  if (pending.wait_for(secret_wait) != std::future_status::ready) {
    return std::unexpected(qlm_net::secrets::SecretFailure{qlm_net::secrets::SecretFailureKind::failed,
                                                           "the keyring did not answer in time"});
  }
  return pending.get();
}

}  // namespace

// Everything here is read and written under state_.
struct SyncControl::Inner {
  // Set while publishing runs; status() reports publishing from this pointer, not from the switch.
  std::unique_ptr<Tap> tap;
  // Made on first need by client() and tied to the server address, so a change of address must
  // reset it.
  std::shared_ptr<qlm_sync::client::SyncClient> client;
  // Outranks the made client, even when no server is linked.
  std::shared_ptr<qlm_sync::client::SyncClient> preset;
  // The operator's wish. It can be true with no tap running, for example while no server is
  // linked.
  bool publish_live = false;
  // Empty means not linked.
  std::string server;
};

// Without a memory folder the Work has no memory, and jobs and review requests are then refused.
SyncControl::SyncControl(qlm_base::LogSink log, std::optional<std::filesystem::path> memory_folder,
                         std::shared_ptr<EventBus> events, std::string web_host)
    : log_(log),
      events_(std::move(events)),
      web_host_(std::move(web_host)),
      work_(std::make_shared<Work>(
          log, memory_folder ? std::optional(qlm_sync::memory::Memory(*memory_folder)) : std::nullopt)),
      cancel_(std::make_shared<std::atomic<bool>>(false)),
      secrets_(std::make_shared<qlm_net::secrets::SecretStore>()),
      inner_(std::make_unique<Inner>()) {}

// After an explicit stop() this runs the same steps again: the tap is already gone, but the gate
// is closed a second time.
SyncControl::~SyncControl() { stop(); }

// The first dispatcher passed in is the one the gate keeps; later calls return the same gate
// whatever they pass.
std::shared_ptr<Gate> SyncControl::gate(LiveDispatcher& dispatcher) {
  const std::lock_guard lock(gate_lock_);
  if (!gate_) gate_ = std::make_shared<Gate>(dispatcher);
  return gate_;
}

// The gate is made first because start_publishing() copies gate_ into a weak pointer and does not
// make one itself.
void SyncControl::start_from_settings(LiveDispatcher& dispatcher) {
  (void)gate(dispatcher);
  const auto saved = sync_settings(dispatcher);
  if (!saved) {
    // Inner keeps its defaults here, so the status shows no server and the switch off.
    log_.warn(component, fmt::format("settings unreadable, publishing stays off: {}", saved.error()));
    return;
  }
  // Taken after the settings are read, so a status request does not wait for that read.
  const std::lock_guard lock(state_);
  inner_->publish_live = saved->publish_live;
  inner_->server = saved->server;
  start_publishing(*inner_);
}

void SyncControl::start_publishing(Inner& inner) {
  // Makes repeated calls harmless: a running tap is kept, with the client it was started with.
  if (!inner.publish_live || inner.tap || !events_) return;
  auto made = client(inner);
  // Not linked yet. The switch stays on, and a later connect() calls this again.
  if (!made) return;
  std::weak_ptr<Gate> weak;
  {
    // gate_lock_ is taken here while state_ is held, so code holding gate_lock_ must not take
    // state_.
    const std::lock_guard lock(gate_lock_);
    weak = gate_;
  }
  // The tap gets a weak gate, so it does not keep the gate alive, and a log callback holding its
  // own copy of the sink instead of this object.
  inner.tap = Tap::start(events_, std::move(made), std::move(weak),
                         [log = log_](std::string line) { log.info(component, line); }, {}, work_->memory,
                         {.clock = qlm_sync::runlog::unix_now});
  if (!inner.tap) log_.warn(component, "events could not be tapped; nothing is published");
}

// The order matters: the cancel flag goes up first so that requests in flight give up, then the
// tap is destroyed, then the gate is closed. Nothing here lowers the flag again, so a stopped
// control cannot be started anew.
void SyncControl::stop() {
  cancel_->store(true);
  std::unique_ptr<Tap> tap;
  {
    const std::lock_guard lock(state_);
    tap = std::move(inner_->tap);
  }
  tap.reset();
  std::shared_ptr<Gate> gate;
  {
    const std::lock_guard lock(gate_lock_);
    gate = gate_;
  }
  // Null when no dispatcher was ever handed in. Closed outside gate_lock_, on a copy.
  if (gate) gate->close();
}

// A tap already running keeps its earlier client. The status still reports connected from the
// server address alone.
void SyncControl::preset_client(std::shared_ptr<qlm_sync::client::SyncClient> client) {
  const std::lock_guard lock(state_);
  inner_->preset = std::move(client);
}

// Must list the same kinds as the switch in answer(): a kind named here but not there ends in an
// internal error.
bool SyncControl::answers(const pb::Request& request) {
  switch (request.kind_case()) {
    case pb::Request::kGetSyncStatus:
    case pb::Request::kSetLivePublish:
    case pb::Request::kPullGatherings:
    case pb::Request::kUploadSongs:
    case pb::Request::kGetGatheringChanges:
    case pb::Request::kApplyGatheringChanges:
    case pb::Request::kConnectChurchSync:
    case pb::Request::kForgetChurchSync: return true;
    default: return false;
  }
}

// Call with state_ held. Tries the preset, then the cached client, then makes one; null means no
// server is linked.
std::shared_ptr<qlm_sync::client::SyncClient> SyncControl::client(Inner& inner) {
  if (inner.preset) return inner.preset;
  if (inner.client) return inner.client;
  if (inner.server.empty()) return nullptr;
  // Shares cancel_, so stop() reaches requests made through this transport.
  auto transport = std::make_shared<qlm_sync::client::HttpsTransport>(inner.server, cancel_);
  // The signer is given the secret store and a clock, not the link code.
  auto signer =
      std::make_shared<qlm_sync::client::LinkSigner>(secrets_, [] { return qlm_base::unix_seconds(); });
  // Cached so that pulls, uploads and the tap share one client until the link changes.
  inner.client = std::make_shared<qlm_sync::client::SyncClient>(transport, slow_down_wait, signer);
  return inner.client;
}

pb::SyncStatus SyncControl::status() {
  pb::SyncStatus status;
  const std::lock_guard lock(state_);
  status.set_publish_live(inner_->publish_live);
  status.set_publishing(inner_->tap != nullptr);
  status.set_pulling(work_->busy_flag(JobKind::pull).load());
  status.set_uploading(work_->busy_flag(JobKind::upload).load());
  {
    const auto outcome = work_->outcome.lock();
    status.set_pulled_at(outcome->pulled_at);
    status.set_pull_problem(outcome->pull_problem);
    status.set_uploaded_at(outcome->uploaded_at);
    status.set_upload_problem(outcome->upload_problem);
    status.set_songs_added(outcome->songs_added);
    status.set_songs_updated(outcome->songs_updated);
    for (const auto& made : outcome->landed) {
      auto& landed = *status.add_landed();
      // Protobuf string fields need valid UTF-8, and these texts began on the server.
      landed.set_gathering(qlm_base::clean_utf8(made.gathering));
      landed.set_name(qlm_base::clean_utf8(made.name));
      landed.set_playlist(made.playlist);
    }
    status.set_landing_waiting(clamp32(outcome->landing_waiting));
    status.set_land_problem(qlm_base::clean_utf8(outcome->land_problem));
  }
  // Connected means that an address is kept, not that the server has answered.
  status.set_connected(!inner_->server.empty());
  status.set_server(inner_->server);
  return status;
}

void SyncControl::fill_gatherings(pb::GetSyncStatusResponse& answer) {
  // With no memory, or no readable pull, the answer carries neither gatherings nor a member link.
  if (!work_->memory) return;
  const auto pulled = work_->memory->gatherings();
  if (!pulled) return;
  // A landed record that cannot be had counts as empty, so the rows show playlist 0 instead of
  // failing the status.
  const auto landed = work_->memory->landed().value_or(qlm_sync::memory::Landed{});
  for (const auto& gathering : pulled->gatherings) {
    auto& row = *answer.add_gatherings();
    row.set_id(gathering.id);
    row.set_name(gathering.name);
    row.set_kind(gathering.kind);
    row.set_starts_at(gathering.starts_at);
    for (const auto& item : gathering.items) {
      auto& entry = *row.add_items();
      entry.set_kind(item.type);
      entry.set_title(item.title);
      entry.set_ready(item.ready);
    }
    const auto found = landed.gatherings.find(gathering.id);
    row.set_playlist(found == landed.gatherings.end() ? 0 : found->second.playlist);
  }
  auto& link = *answer.mutable_member_link();
  link.set_code(pulled->member_link.code);
  // Without a web host members get the code alone, with no address and no QR code.
  if (!web_host_.empty()) {
    link.set_url(qlm_sync::wire::join_url(web_host_, pulled->member_link.code));
    // Redraws when the address changes. The address is stored after the drawing, so a throw while
    // drawing leaves the old one and the next call tries again.
    const std::lock_guard lock(drawn_lock_);
    if (drawn_url_ != link.url()) {
      drawn_ = drawn(link.url());
      drawn_url_ = link.url();
    }
    *link.mutable_qr_code() = drawn_;
  }
}

std::uint64_t SyncControl::start_job(LiveDispatcher& dispatcher, std::uint8_t kind_number) {
  // answer() passes 0 for a pull and 1 for an upload, so the order of JobKind must stay in step.
  const auto kind = static_cast<JobKind>(kind_number);
  if (!work_->memory) refuse("Quillmere can't reach the church right now. Try again in a moment.");
  std::shared_ptr<qlm_sync::client::SyncClient> made;
  {
    const std::lock_guard lock(state_);
    made = client(*inner_);
  }
  if (!made) refuse(std::string(not_linked_words));
  // exchange() returns the old value, so of two requests at once just one passes. This check comes
  // last because the earlier refusals would otherwise leave the flag raised. Each kind has its own
  // flag.
  if (work_->busy_flag(kind).exchange(true)) {
    refuse(kind == JobKind::pull ? "The services are already being pulled."
                                 : "The song library is already being uploaded.");
  }
  return submit_job(io_pool(dispatcher), gate(dispatcher), work_, std::move(made), kind);
}

// Both inputs are checked before anything is stored, then the secret is written, then the
// settings, and Inner changes last. A refusal along the way leaves Inner as it was.
void SyncControl::connect(LiveDispatcher& dispatcher, const pb::ConnectChurchSyncRequest& request) {
  auto server = qlm_sync::client::parse_server(request.server());
  if (!server) refuse(server.error(), ErrorKind::invalid_argument);
  const auto code = qlm_sync::client::parse_link_code(request.link_code());
  if (!code) refuse(code.error(), ErrorKind::invalid_argument);
  // The parsed code serves as a check; what is stored is the operator's text, trimmed.
  const std::string kept(qlm_base::trim(request.link_code()));
  const auto written =
      waited(secrets_->write(qlm_sync::client::link_attributes(), "Quillmere church sync link", kept));
  if (!written)
    refuse(fmt::format("Quillmere couldn't keep the link on this computer: {}", written.error().sentence));
  bool publish_live = true;
  {
    const std::lock_guard lock(state_);
    // The settings are saved as a pair, so the current switch is read to be written back
    // unchanged.
    publish_live = inner_->publish_live;
  }
  if (auto saved = set_sync_settings(dispatcher, {.publish_live = publish_live, .server = *server}); !saved) {
    (void)waited(secrets_->remove(qlm_sync::client::link_attributes()));
    refuse(saved.error());
  }
  std::unique_ptr<Tap> old;
  {
    const std::lock_guard lock(state_);
    old = std::move(inner_->tap);
  }
  // The old tap posts through the old client and must be gone before start_publishing(), which
  // does nothing while a tap exists.
  old.reset();
  const std::lock_guard lock(state_);
  inner_->server = *server;
  // Otherwise client() would go on returning the one made for the previous address.
  inner_->client.reset();
  log_.info(component, fmt::format("linked to the church's server at {}", *server));
  start_publishing(*inner_);
}

void SyncControl::forget(LiveDispatcher& dispatcher) {
  {
    const std::lock_guard lock(state_);
    // Forgetting with nothing linked succeeds and touches neither keyring nor settings.
    if (inner_->server.empty()) return;
  }
  const auto removed = waited(secrets_->remove(qlm_sync::client::link_attributes()));
  // With no secret service there is nothing to remove, so forgetting goes on. Other failures
  // refuse before the settings or Inner change.
  if (!removed && removed.error().kind != qlm_net::secrets::SecretFailureKind::no_service) {
    refuse(
        fmt::format("Quillmere couldn't remove the link from this computer: {}", removed.error().sentence));
  }
  bool publish_live = true;
  {
    const std::lock_guard lock(state_);
    publish_live = inner_->publish_live;
  }
  // The switch is kept, so linking again resumes publishing if it was on.
  if (auto saved = set_sync_settings(dispatcher, {.publish_live = publish_live, .server = {}}); !saved)
    refuse(saved.error());
  std::unique_ptr<Tap> old;
  {
    const std::lock_guard lock(state_);
    inner_->server.clear();
    // Drops this reference only; a job already submitted holds its own and runs on with it.
    inner_->client.reset();
    old = std::move(inner_->tap);
  }
  old.reset();
  log_.info(component, "the link to the church's server was forgotten");
}

pb::Response SyncControl::call(LiveDispatcher& dispatcher, const pb::Request& request) {
  return answer_or_refuse(request, [&](pb::Response& response) { answer(dispatcher, request, response); });
}

void SyncControl::answer(LiveDispatcher& dispatcher, const pb::Request& request, pb::Response& response) {
  switch (request.kind_case()) {
    case pb::Request::kGetSyncStatus: {
      auto& answer = *response.mutable_get_sync_status();
      *answer.mutable_status() = status();
      fill_gatherings(answer);
      return;
    }
    case pb::Request::kSetLivePublish: {
      const bool enabled = request.set_live_publish().enabled();
      std::string server;
      std::unique_ptr<Tap> stopped;
      {
        const std::lock_guard lock(state_);
        inner_->publish_live = enabled;
        // Read in the same locked step as the switch is set, since both are saved together below.
        server = inner_->server;
        if (enabled) {
          start_publishing(*inner_);
        } else {
          stopped = std::move(inner_->tap);
        }
      }
      // Stopped outside the lock, so the status does not wait for a post being aborted.
      if (stopped) {
        // Called on this path alone; stop(), connect() and forget() destroy the tap without
        // discarding its run.
        stopped->discard_run();
        stopped.reset();
        log_.info(component, "publishing stopped");
      }
      // The switch has already taken effect, so a failed save is logged and the request still
      // succeeds.
      if (auto saved = set_sync_settings(dispatcher, {.publish_live = enabled, .server = server}); !saved) {
        log_.warn(component, fmt::format("sync settings not saved: {}", saved.error()));
      }
      *response.mutable_set_live_publish()->mutable_status() = status();
      return;
    }
    case pb::Request::kPullGatherings:
      response.mutable_pull_gatherings()->set_job(start_job(dispatcher, 0));
      return;
    case pb::Request::kUploadSongs:
      response.mutable_upload_songs()->set_job(start_job(dispatcher, 1));
      return;
    case pb::Request::kGetGatheringChanges: {
      if (!work_->memory) refuse(std::string(gathering_review::unreadable_landed));
      // Tried, not waited for, so a long pull gives a refusal at once. The lock is held until the
      // answer is filled.
      const std::unique_lock pulling(work_->pull_lock, std::try_to_lock);
      if (!pulling) refuse(std::string(busy_with_server));
      auto found = gathering_review::changes(dispatcher, *work_->memory);
      if (!found) refuse(found.error());
      auto& answer = *response.mutable_get_gathering_changes();
      for (const auto& gathering : *found) {
        auto& row = *answer.add_gatherings();
        row.set_gathering(gathering.gathering);
        row.set_name(gathering.name);
        row.set_playlist(gathering.playlist);
        row.set_gone(gathering.gone);
        // The caller sends this version back when applying, which ties its choices to the plan it
        // reviewed.
        row.set_version(gathering.version);
        for (const auto& change : gathering.changes) {
          auto& entry = *row.add_changes();
          entry.set_source(change.source);
          entry.set_title(change.title);
          entry.set_kept_yours(change.kept_yours);
          entry.set_kind(kind_of(change.kind));
        }
      }
      return;
    }
    case pb::Request::kApplyGatheringChanges: {
      if (!work_->memory) refuse(std::string(gathering_review::unreadable_landed));
      // Held through the merge, so it cannot overlap a pull that holds the same lock.
      const std::unique_lock pulling(work_->pull_lock, std::try_to_lock);
      if (!pulling) refuse(std::string(busy_with_server));
      auto applied = gathering_review::apply(dispatcher, *work_->memory, request.apply_gathering_changes());
      if (!applied) refuse(applied.error());
      *response.mutable_apply_gathering_changes() = std::move(*applied);
      return;
    }
    case pb::Request::kConnectChurchSync:
      // Throws on refusal, so the status below is filled in only once the link is in place.
      connect(dispatcher, request.connect_church_sync());
      *response.mutable_connect_church_sync()->mutable_status() = status();
      return;
    case pb::Request::kForgetChurchSync:
      forget(dispatcher);
      *response.mutable_forget_church_sync()->mutable_status() = status();
      return;
    default: break;
  }
  // Reached when answers() and this switch disagree, or when the request has no kind set.
  throw Error(ErrorKind::internal, "church sync was offered a request it does not answer");
}

}  // namespace qlm_ffi::sync
