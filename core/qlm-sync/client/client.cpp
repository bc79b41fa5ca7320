/*
 * Turns four typed calls into signed JSON posts and checks each answer before handing back a typed
 * result. A call gives send() a lambda that writes its body; send() checks the operation's pause,
 * has the signer run the lambda, posts the signed value with the path and size limit from one
 * table, and maps failures to SyncError. The call then tests the answer's status and fields
 * itself. The pause table is the one thing that changes between calls, and it is set when the
 * transport reports too many requests.
 */
#include "core/qlm-sync/client/client.h"

#include <fmt/format.h>

namespace qlm_sync::client {

namespace {

using qlm_base::Json;

struct OpRow {
  std::string_view path;
  std::string_view op;
  std::uint64_t limit;
};

constexpr std::uint64_t kib = 1024;
// Indexed by SyncOp's numeric value, so the rows must stand in the enum's order; a swapped pair
// would send a body under another operation's name and path. The limits come to 8388608 bytes for
// a pull and 65536 for the others.
constexpr std::array<OpRow, 4> ops{{
    {"sync/v1/gatherings/pull", "sync_pull", 8 * kib* kib},
    {"sync/v1/songs/index", "songs_index", 64 * kib},
    {"sync/v1/live/publish", "live_publish", 64 * kib},
    {"sync/v1/live/log", "run_log", 64 * kib},
}};

// at() throws on a value outside the table instead of reading past it. A new operation needs a row
// here and a slot in not_before_, which is indexed the same way.
const OpRow& row(SyncOp op) { return ops.at(static_cast<std::size_t>(op)); }

// Leaves the object open: the caller adds its own keys, each with a leading comma, and then the
// closing brace. For key "k1" and time 5 a pull begins
// {"op":"sync_pull","machine_key":"k1","ts":5.
void envelope(std::string& out, SyncOp op, std::string_view machine_key, std::int64_t ts) {
  out += "{\"op\":";
  wire::write_string(out, row(op).op);
  out += ",\"machine_key\":";
  wire::write_string(out, machine_key);
  fmt::format_to(std::back_inserter(out), ",\"ts\":{}", ts);
}

// "Some(\"ok\")" or "None", as the status detail spells what came.
std::string status_detail(const Json& answer) {
  const Json& status = qlm_base::member(answer, "status");
  if (!status.is_string()) return "status None";
  std::string quoted;
  wire::write_string(quoted, status.get<std::string>());
  // What the server sent is quoted only so far, on one line.
  return fmt::format("status Some({})", peer_text(quoted));
}

// Gives nothing unless the status is a string. An empty optional equals no string, so callers can
// compare the result with "ok" directly.
std::optional<std::string> status_of(const Json& answer) {
  const Json& status = qlm_base::member(answer, "status");
  if (!status.is_string()) return std::nullopt;
  return status.get<std::string>();
}

}  // namespace

std::string_view path_of(SyncOp op) { return row(op).path; }
std::uint64_t answer_limit(SyncOp op) { return row(op).limit; }

SyncError SyncError::transport(TransportFailure::Kind kind, std::string text) {
  return {TransportFailure{kind, std::move(text)}};
}

// The path leads the detail so that a log line tells which operation failed, as in
// "sync/v1/songs/index: no added".
SyncError SyncError::protocol(SyncOp op, std::string_view detail) {
  return transport(TransportFailure::Kind::NotUnderstood, fmt::format("{}: {}", path_of(op), detail));
}

std::string SyncError::display() const {
  // This test has to come first: a SlowDown holds no TransportFailure, and std::get would throw on
  // it.
  if (slow_down()) return "the server asked the church sync to slow down";
  const auto& failure_ = std::get<TransportFailure>(failure);
  switch (failure_.kind) {
    case TransportFailure::Kind::Unreachable:
      return fmt::format("the church's server could not be reached: {}", failure_.text);
    case TransportFailure::Kind::ClockRefused: return "the church's server refused this computer's clock";
    case TransportFailure::Kind::TooManyRequests: return "the church's server asked for fewer requests";
    case TransportFailure::Kind::NotUnderstood:
      return fmt::format("the church's server's answer was not understood: {}", failure_.text);
    case TransportFailure::Kind::Unlinked:
      return fmt::format("this computer holds no link to the church's server: {}", failure_.text);
  }
  // Reached only by a kind outside the enum, since each named kind returns above.
  return "the church's server failed";
}

// The operator sees one of two sentences; a transport failure's kind and text show only in
// display().
std::string SyncError::words() const {
  return std::string(slow_down() ? slow_down_words : unreachable_words);
}

SyncClient::SyncClient(std::shared_ptr<Transport> transport, std::chrono::nanoseconds wait,
                       std::shared_ptr<Signer> signer, std::function<Clock::time_point()> now)
    : transport_(std::move(transport)), wait_(wait), signer_(std::move(signer)), now_(std::move(now)) {}

// Makes a single attempt. With a wait of 60 seconds and a 429 that arrives at second 100, calls
// for the same operation return SlowDown without a post until second 160, when the slot is cleared
// and the next call goes out. The other operations have slots of their own and carry on.
Result<Json> SyncClient::send(SyncOp op, const BodyBuilder& build, const std::atomic<bool>* cancel) {
  auto& slot = not_before_.at(static_cast<std::size_t>(op));
  {
    const std::lock_guard lock(pause_lock_);
    if (slot) {
      if (now_() < *slot) return std::unexpected(SyncError{SlowDown{}});
      slot.reset();
    }
  }
  // Signing follows the pause check, so a paused call neither builds a body nor asks for the link.
  auto signed_value = signer_->sign(build);
  if (!signed_value) {
    return std::unexpected(
        SyncError::transport(TransportFailure::Kind::Unlinked, "the link could not be read"));
  }
  auto answer = transport_->post(path_of(op), *signed_value, answer_limit(op), cancel);
  if (!answer) {
    if (answer.error().kind == TransportFailure::Kind::TooManyRequests) {
      const std::lock_guard lock(pause_lock_);
      // Counted from the moment the answer is handled, not from the start of the post. When
      // several posts of one operation are in flight, the last such answer sets the pause.
      slot = now_() + wait_;
      return std::unexpected(SyncError{SlowDown{}});
    }
    return std::unexpected(SyncError{std::move(answer.error())});
  }
  return std::move(*answer);
}

// Both good answers must carry a readable member_link and a version, so the link is read before
// the status is looked at. "unchanged" gives the version and link alone, "ok" adds the gatherings,
// and any other status is a protocol error. Nothing partial is returned: one bad field fails the
// whole pull.
Result<PullAnswer> SyncClient::pull(const std::optional<std::string>& version,
                                    const wire::LaptopState& state) {
  auto answer = send(SyncOp::Pull, [&](std::string_view key, std::int64_t ts) {
    return pull_payload(key, ts, version, state);
  });
  if (!answer) return std::unexpected(std::move(answer.error()));
  const Json& value = *answer;
  // The object test guards the lookups below, as at() throws on a value that isn't an object or
  // lacks the key.
  if (!value.is_object() || !value.contains("member_link"))
    return std::unexpected(SyncError::protocol(SyncOp::Pull, "no member_link"));
  auto link = wire::read_member_link(value.at("member_link"));
  if (!link)
    return std::unexpected(SyncError::protocol(SyncOp::Pull, "member_link: " + peer_text(link.error())));
  const auto read_version = [&]() -> Result<std::string> {
    const Json& found = qlm_base::member(value, "version");
    if (!found.is_string()) return std::unexpected(SyncError::protocol(SyncOp::Pull, "no version"));
    return found.get<std::string>();
  };
  const auto status = status_of(value);
  if (status == "unchanged") {
    auto got = read_version();
    if (!got) return std::unexpected(got.error());
    return Unchanged{std::move(*got), std::move(*link)};
  }
  if (status == "ok") {
    if (!value.contains("gatherings"))
      return std::unexpected(SyncError::protocol(SyncOp::Pull, "no gatherings"));
    auto gatherings = wire::read_gatherings(value.at("gatherings"));
    if (!gatherings)
      return std::unexpected(
          SyncError::protocol(SyncOp::Pull, "gatherings: " + peer_text(gatherings.error())));
    auto got = read_version();
    if (!got) return std::unexpected(got.error());
    return Changed{std::move(*got), std::move(*gatherings), std::move(*link)};
  }
  return std::unexpected(SyncError::protocol(SyncOp::Pull, status_detail(value)));
}

Result<Indexed> SyncClient::index(const std::vector<wire::Song>& songs) {
  // 100 songs pass and 101 are refused before anything is signed or posted. An empty list is still
  // sent, as "songs":[].
  if (songs.size() > most_songs_per_call) {
    return std::unexpected(SyncError::transport(
        TransportFailure::Kind::NotUnderstood,
        fmt::format("{} songs in one songs/index call; the most is {}", songs.size(), most_songs_per_call)));
  }
  auto answer = send(SyncOp::Index,
                     [&](std::string_view key, std::int64_t ts) { return index_payload(key, ts, songs); });
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (status_of(*answer) != "ok")
    return std::unexpected(SyncError::protocol(SyncOp::Index, status_detail(*answer)));
  Indexed counts;
  // Pairs each key with the member it fills, so both counts go through the same check. A missing
  // or unusable count fails the call even though the status was "ok".
  for (const auto& [name, field] :
       {std::pair{"added", &Indexed::added}, std::pair{"updated", &Indexed::updated}}) {
    const auto count = qlm_base::as_u64(qlm_base::member(*answer, name));
    if (!count) return std::unexpected(SyncError::protocol(SyncOp::Index, fmt::format("no {}", name)));
    counts.*field = *count;
  }
  return counts;
}

// An empty on_air is posted too: it tells the server that nothing is on air.
Result<void> SyncClient::publish(const std::optional<wire::OnAir>& on_air, const std::atomic<bool>* cancel) {
  auto answer = send(
      SyncOp::Publish,
      [&](std::string_view key, std::int64_t ts) { return publish_payload(key, ts, on_air); }, cancel);
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (status_of(*answer) != "ok")
    return std::unexpected(SyncError::protocol(SyncOp::Publish, status_detail(*answer)));
  return {};
}

Result<void> SyncClient::log(const wire::RunLog& run_log, const std::atomic<bool>* cancel) {
  // Checked before send(), so an overlong log costs no post and can't start a pause. The list is
  // refused whole, never cut.
  if (run_log.unplanned.size() > most_unplanned_per_call) {
    return std::unexpected(
        SyncError::transport(TransportFailure::Kind::NotUnderstood,
                             fmt::format("{} unplanned entries in one live/log call; the most is {}",
                                         run_log.unplanned.size(), most_unplanned_per_call)));
  }
  auto answer = send(
      SyncOp::Log, [&](std::string_view key, std::int64_t ts) { return log_payload(key, ts, run_log); },
      cancel);
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (status_of(*answer) != "ok")
    return std::unexpected(SyncError::protocol(SyncOp::Log, status_detail(*answer)));
  return {};
}

std::string pull_payload(std::string_view machine_key, std::int64_t ts,
                         const std::optional<std::string>& version, const wire::LaptopState& state) {
  std::string out;
  envelope(out, SyncOp::Pull, machine_key, ts);
  // An absent version or translation leaves its key out altogether; no null is written.
  if (version) {
    out += ",\"version\":";
    wire::write_string(out, *version);
  }
  if (state.translation) {
    out += ",\"translation\":";
    wire::write_string(out, *state.translation);
  }
  if (!state.landed.empty()) {
    out += ",\"landed\":[";
    // Unlike songs and unplanned entries, a long list is cut here, not refused: of 60 entries the
    // first 50 go out and the rest are left out without an error.
    const std::size_t count = std::min(state.landed.size(), most_landed_per_pull);
    for (std::size_t i = 0; i < count; ++i) {
      const auto& landed = state.landed[i];
      if (i != 0) out += ',';
      out += "{\"gathering_id\":";
      wire::write_string(out, landed.gathering_id);
      // In the format string the doubled brace at the end prints the single one that closes this
      // entry.
      fmt::format_to(std::back_inserter(out), ",\"landed_at\":{},\"removed\":{},\"pending\":{}}}",
                     landed.landed_at, landed.removed, landed.pending);
    }
    out += ']';
  }
  out += '}';
  return out;
}

// Writes every song it is given; the limit per call is kept by SyncClient::index().
std::string index_payload(std::string_view machine_key, std::int64_t ts,
                          const std::vector<wire::Song>& songs) {
  std::string out;
  envelope(out, SyncOp::Index, machine_key, ts);
  out += ",\"songs\":[";
  for (std::size_t i = 0; i < songs.size(); ++i) {
    if (i != 0) out += ',';
    wire::write(out, songs[i]);
  }
  out += "]}";
  return out;
}

std::string publish_payload(std::string_view machine_key, std::int64_t ts,
                            const std::optional<wire::OnAir>& on_air) {
  std::string out;
  envelope(out, SyncOp::Publish, machine_key, ts);
  // The off-air body ends here with its own closing brace, because none of the item and slide keys
  // apply.
  if (!on_air) {
    out += ",\"on_air\":false}";
    return out;
  }
  fmt::format_to(std::back_inserter(out),
                 ",\"on_air\":true,\"item_index\":{},\"item_count\":{},\"item_title\":", on_air->item_index,
                 on_air->item_count);
  wire::write_string(out, on_air->item_title);
  out += ",\"slide_label\":";
  wire::write_string(out, on_air->slide_label);
  out += ",\"text\":";
  wire::write_string(out, on_air->text);
  if (on_air->reference) {
    out += ",\"reference\":";
    wire::write(out, *on_air->reference);
  }
  out += '}';
  return out;
}

std::string log_payload(std::string_view machine_key, std::int64_t ts, const wire::RunLog& run_log) {
  std::string out;
  envelope(out, SyncOp::Log, machine_key, ts);
  // A run without a gathering id omits the key, while the unplanned array below is written even
  // when empty.
  if (run_log.gathering_id) {
    out += ",\"gathering_id\":";
    wire::write_string(out, *run_log.gathering_id);
  }
  fmt::format_to(std::back_inserter(out),
                 ",\"started_at\":{},\"finished_at\":{},\"slides_shown\":{},\"items\":{},\"unplanned\":[",
                 run_log.started_at, run_log.finished_at, run_log.slides_shown, run_log.items);
  for (std::size_t i = 0; i < run_log.unplanned.size(); ++i) {
    if (i != 0) out += ',';
    wire::write(out, run_log.unplanned[i]);
  }
  out += "]}";
  return out;
}

}  // namespace qlm_sync::client
