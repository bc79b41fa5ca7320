// Making, running and editing timers and countdowns.
#include "core/qlm-base/clock.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;

TimerId fresh_timer(LiveDispatcher& core) {
  constexpr int most_draws = 8;
  // The snapshot is loaded once, and each draw is checked against that same set of timers.
  const SharedSnapshot scene = core.live().engine.snapshot()->load_full();
  for (int draw = 0; draw < most_draws; ++draw) {
    // An id that is already held costs one more draw. After eight such clashes in a row the
    // request fails, so the loop cannot run on for ever.
    if (const auto id = core.mint<TimerId>(); !scene->timers.contains(id)) return id;
  }
  throw QlmError(ErrorKind::internal, "the id generator kept minting timer ids that are already held");
}

// Sends `Change` for the timer that is named, or `Create` for a new one when none is.
template <typename Answer, typename Change, typename Create>
Answer change_or_create(LiveDispatcher& core, TimerId named, const auto&... edit) {
  // A new timer gets its id here and not from the live thread, so the answer can name it without a
  // reply that carries one.
  const TimerId timer = named ? named : fresh_timer(core);
  // Both commands take the timer first and then the same edits in the same order. Each is wrapped
  // in `LiveCommand` because the two sides of `?:` need a common type.
  applied(core, named ? LiveCommand(Change{timer, edit...}) : LiveCommand(Create{timer, edit...}));
  Answer answer;
  answer.set_timer(timer.value);
  return answer;
}

pb::StartTimerResponse start_timer(LiveDispatcher& core, const pb::StartTimerRequest& request) {
  return change_or_create<pb::StartTimerResponse, command::StartTimer, command::CreateTimer>(
      core, TimerId{request.timer()});
}

// Stopping, resetting and removing need a timer that is named. Unlike `change_or_create`, this
// does not make one.
template <typename Request, typename Order>
pb::AnswerTo<Request> on_named_timer(LiveDispatcher& core, const Request& request) {
  applied(core, Order{named_id<TimerId>(request.timer())});
  return {};
}

CommandError countdown_refusal(std::string_view reason) {
  return CommandError::invalid_arg(fmt::format("SetCountdown: {}", reason));
}

void refuse_several_deadlines(const pb::SetCountdownRequest& request) {
  std::vector<std::string_view> fields;
  // For `target_ns`, 0 means not set. The other two are tested for presence, so a `from_now_ms` of
  // 0 counts as a deadline, and it falls due at once.
  if (request.target_ns() != 0) fields.emplace_back("target_ns");
  if (request.has_from_now_ms()) fields.emplace_back("from_now_ms");
  if (request.has_length_ms()) fields.emplace_back("length_ms");
  // Having none set passes as well, and whether that is allowed is settled in `countdown_edit`.
  if (fields.size() < 2) return;
  throw countdown_refusal(
      fmt::format("{} are all set; set at most one of target_ns, from_now_ms and length_ms",
                  qlm_base::join(fields, " and ")));
}

std::uint64_t milliseconds_after(std::uint64_t start_ns, std::uint64_t milliseconds, std::string_view field) {
  // The room left is divided, not the product compared, so the check itself cannot overflow. On a
  // small scale, with a maximum of 100, a start of 40 and 10 ns to the millisecond, (100 - 40) /
  // 10 = 6: six milliseconds end exactly at 100, and seven are refused.
  if (milliseconds > (std::numeric_limits<std::uint64_t>::max() - start_ns) / millisecond_ns) {
    throw countdown_refusal(
        fmt::format("{} {} is further ahead than the clock can count", field, milliseconds));
  }
  return start_ns + milliseconds * millisecond_ns;
}

std::optional<CountdownEdit::Deadline> deadline_of(const pb::SetCountdownRequest& request) {
  // After this at most one of the three is set, so the order of the tests below does not change
  // the result.
  refuse_several_deadlines(request);
  if (request.target_ns() != 0) return CountdownEdit::Until{request.target_ns()};
  if (request.has_from_now_ms()) {
    // The deadline is counted from the moment this line reads the core's own clock.
    return CountdownEdit::Until{milliseconds_after(qlm_base::now_ns(), request.from_now_ms(), "from_now_ms")};
  }
  // Starting from 0 turns this into a plain conversion to nanoseconds with the same overflow
  // check. The result is a length and not a point in time.
  if (request.has_length_ms())
    return CountdownEdit::Length{milliseconds_after(0, request.length_ms(), "length_ms")};
  return std::nullopt;
}

std::int64_t added_ns(std::int64_t add_ms) {
  std::int64_t ns = 0;
  // The value is signed, so time can be taken off as well as added, and the builtin reports
  // overflow in either direction.
  if (__builtin_mul_overflow(add_ms, millisecond_ns, &ns)) {
    throw countdown_refusal(fmt::format("add_ms {} is further than the clock can count", add_ms));
  }
  return ns;
}

template <typename Enum>
Enum countdown_choice(int number, std::string_view field, Enum unspecified) {
  // The callers come here only when the field was sent. Sending 0 therefore sets the default,
  // while leaving the field out keeps what the timer has.
  if (number == 0) return unspecified;
  if (const auto value = qlm_proto::enum_from_wire<Enum>(number)) return *value;
  throw countdown_refusal(
      fmt::format("{} {} is not a {} value", field, number, qlm_proto::WireEnum<Enum>::name));
}

CountdownEdit countdown_edit(const pb::SetCountdownRequest& request) {
  CountdownEdit edit{.deadline = deadline_of(request)};
  // A countdown that is being made has to have a deadline, but an edit to a named timer may leave
  // it out.
  if (request.timer() == 0 && !edit.deadline) {
    throw countdown_refusal(
        "no deadline; set from_now_ms (milliseconds from now), target_ns (an qlm_now_ns() deadline) or "
        "length_ms (a "
        "length, from its start)");
  }
  if (request.has_add_ms() && edit.deadline) {
    throw countdown_refusal("add_ms with a new deadline; send the deadline, or add_ms, not both");
  }
  // When `add_ms` was not sent it reads as 0, so nothing is added.
  edit.add_ns = added_ns(request.add_ms());
  if (request.has_name()) edit.name = request.name();
  if (request.has_at_zero())
    edit.at_zero = countdown_choice(request.at_zero(), "at_zero", CountdownAtZero::Hold);
  if (request.has_format())
    edit.format = countdown_choice(request.format(), "format", CountdownFormat::MinutesSeconds);
  // Only a request that names a timer can get this far without a deadline. Presence is what
  // counts, so an `add_ms` of 0 is accepted as an edit.
  if (!edit.deadline && !request.has_add_ms() && !edit.name && !edit.at_zero && !edit.format) {
    throw countdown_refusal(
        "nothing to set; send a deadline (target_ns, from_now_ms or length_ms), add_ms, name, at_zero or "
        "format");
  }
  return edit;
}

pb::SetCountdownResponse set_countdown(LiveDispatcher& core, const pb::SetCountdownRequest& request) {
  // The edit is checked while the arguments are evaluated, so a refused request does not use up a
  // new timer id.
  return change_or_create<pb::SetCountdownResponse, command::SetCountdown, command::CreateCountdown>(
      core, TimerId{request.timer()}, countdown_edit(request));
}

}  // namespace

void add_timer_routes(Router& router) {
  router.add(start_timer);
  router.add(on_named_timer<pb::StopTimerRequest, command::StopTimer>);
  router.add(on_named_timer<pb::ResetTimerRequest, command::ResetTimer>);
  router.add(on_named_timer<pb::RemoveTimerRequest, command::RemoveTimer>);
  router.add(set_countdown);
}

}  // namespace qlm_ffi
