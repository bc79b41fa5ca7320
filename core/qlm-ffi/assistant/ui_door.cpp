/*
 * Answers the assistant's window requests by joining the shell's trees and pictures, a shared
 * snapshot engine that resolves element handles, and the permissions and approvals that decide
 * whether an act may go ahead. The entry point picks a handler by request kind; a handler that
 * cannot go on throws a refusal, which the entry point turns into an error response. Questions to
 * the shell block, so handlers fetch what they need first and lock the engine afterwards.
 * Highlights and acts name an element by handle and snapshot, and the same engine resolves both.
 * Permissions can change while a call runs, so they are read at the point of use.
 */
#include "core/qlm-ffi/assistant/ui_door.h"

#include <fmt/format.h>

#include <cmath>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/assistant/approvals.h"
#include "core/qlm-ffi/assistant/composite.h"
#include "core/qlm-ffi/assistant/ui_queries.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/on_air_guard.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/live_frame.h"
#include "core/qlm-net/ui/ui_act.h"

namespace qlm_ffi::assistant {

namespace {

namespace mcp = qlm_net::mcp;
namespace snap = qlm_net::ui_snapshot;
namespace act = qlm_net::ui_act;

constexpr std::string_view door_component = "agent";
constexpr std::string_view door_closing = "Quillmere is door_closing";
constexpr std::string_view something_else = "Quillmere answered with something else. Try again.";
// Bit n - 1 of the permission byte stands for permission n, as in holds(), so this is permission
// 5. It opens the approval path in act() and lets screenshot() draw outputs.
constexpr std::uint8_t run_service_bit = 1U << 4;
// Permission 7 by the same numbering; act() reads it again after the operator has answered.
constexpr std::uint8_t use_app_bit = 1U << 6;

pb::UiQueryRequested tree_question(const pb::UiTreeQuery& query) {
  pb::UiQueryRequested question;
  *question.mutable_tree() = query;
  return question;
}

pb::UiTreeQuery all_windows() {
  pb::UiTreeQuery query;
  query.set_windows(pb::UI_WINDOWS_ALL);
  return query;
}

// Whole seconds are written as seconds and anything else stays in milliseconds: 1000 gives "1
// second", 5000 gives "5 seconds", 1500 gives "1500 ms".
std::string time_words(std::uint32_t ms) {
  if (ms == 1000) return "1 second";
  if (ms % 1000 == 0) return fmt::format("{} seconds", ms / 1000);
  return fmt::format("{} ms", ms);
}

// Pixels for one side, rounded up so that a partly covered pixel counts: 100.2 points at scale 2
// is 200.4, hence 201.
std::uint32_t picture_side(double points, std::uint32_t scale) {
  // Written as a negated comparison so that NaN gives 0 too, along with zero and negative sizes.
  if (!(points > 0)) return 0;
  return qlm_base::saturating_cast<std::uint32_t>(std::ceil(points * scale));
}

}  // namespace

// A tool call refused with a status and its sentence.
struct UiDoor::Refused {
  pb::Response::QlmStatus status;
  std::string words;

  // Busy also covers refusals that last, such as a missing permission or an element kept for the
  // operator, so it does not promise that a retry will succeed. Invalid is for requests that are
  // wrong in themselves, such as a bad scope or an overlong caption.
  static Refused busy(std::string words) { return {pb::Response::QLM_ERR_BUSY, std::move(words)}; }
  static Refused invalid(std::string words) { return {pb::Response::QLM_ERR_INVALID_ARG, std::move(words)}; }
};

// The reason chooses the sentence, and the shell's own message is the fallback for unlisted
// reasons. Without a target, a gone or disabled element also falls back to that message, since
// there is nothing to name; a minimised window reads the same either way.
std::string failure_words(const pb::UiQueryFailure& failure, std::optional<std::string_view> target) {
  std::string own(qlm_base::trim(failure.message()));
  if (own.empty()) own = "Quillmere could not do that. Take a new snapshot and try again.";
  switch (failure.reason()) {
    case pb::UI_FAILURE_REASON_WINDOW_GONE:
      return target ? fmt::format("{} is no longer on screen. Take a new snapshot.", *target)
                    : std::string("That window is no longer open. Take a new snapshot.");
    case pb::UI_FAILURE_REASON_ELEMENT_GONE:
      return target ? fmt::format("{} is no longer on screen. Take a new snapshot.", *target) : own;
    case pb::UI_FAILURE_REASON_DISABLED: return target ? fmt::format("{} is disabled.", *target) : own;
    case pb::UI_FAILURE_REASON_MINIMISED:
      return "That window is minimised, so it cannot be seen or used until the operator restores it.";
    default: return own;
  }
}

// Zero means no time was named. So 0 gives 5000, 200 stays 200, and 45000 is cut to 30000.
std::uint32_t wait_limit_ms(std::uint32_t timeout_ms) {
  return timeout_ms == 0 ? default_wait_ms : std::min(timeout_ms, max_wait_ms);
}

std::string waited_words(std::uint32_t limit_ms, const pb::UiWaitRequest& request) {
  std::string subject;
  // A wait for a dismissed highlight ignores the id, text and gone fields here, so its subject
  // gets no "to go" or "to appear".
  if (request.highlight_dismissed()) {
    subject = "the highlight to be dismissed";
  } else {
    if (!request.id().empty() && !request.text().empty()) {
      subject =
          fmt::format("an element with the id {} and the text {}", request.id(), snap::quote(request.text()));
    } else if (!request.id().empty()) {
      subject = fmt::format("an element with the id {}", request.id());
    } else {
      subject = fmt::format("the text {}", snap::quote(request.text()));
    }
    subject += request.gone() ? " to go" : " to appear";
  }
  return fmt::format("Waited {} for {}, and it did not happen.", time_words(limit_ms), subject);
}

UiDoor::UiDoor(qlm_base::LogSink log, std::shared_ptr<UiQueries> queries,
               std::shared_ptr<Approvals> approvals, std::uint8_t permissions)
    : log_(std::move(log)),
      queries_(std::move(queries)),
      approvals_(std::move(approvals)),
      permissions_(permissions) {}

// The range check comes first because it keeps the shift between 0 and 6; permission 0 or a
// negative number would otherwise shift by a negative amount. Permission 5 tests 1 << 4.
bool UiDoor::holds(int permission) const {
  return permission >= 1 && permission <= 7 && (permissions_.load() & (1U << (permission - 1))) != 0;
}

// The lock ends with this method, so callers hold the resolved target without the mutex and may
// then ask the shell or wait for the operator. By then another call may have changed the engine.
snap::HandleTarget UiDoor::target_of(const std::string& handle, std::uint64_t snapshot) {
  const std::scoped_lock lock(engine_mutex_);
  auto resolved = engine_.resolve(handle, snapshot);
  if (!resolved) throw Refused::busy(resolved.error());
  return std::move(*resolved);
}

// Only a question that got no answer is refused here: late, or the assistant turned off. A failure
// the shell reports comes back as an ordinary answer, so callers must still look at result_case().
pb::AnswerUiQueryRequest UiDoor::ask(pb::UiQueryRequested question) {
  auto answer = queries_->ask(std::move(question));
  if (!answer) throw Refused::busy(answer.error());
  return std::move(*answer);
}

pb::UiTree UiDoor::tree(const pb::UiTreeQuery& query) {
  pb::AnswerUiQueryRequest answer = ask(tree_question(query));
  switch (answer.result_case()) {
    case pb::AnswerUiQueryRequest::kTree: return std::move(*answer.mutable_tree());
    case pb::AnswerUiQueryRequest::kFailed: throw Refused::busy(failure_words(answer.failed(), std::nullopt));
    default: throw Refused::busy(std::string(something_else));
  }
}

// The locked token is kept in a local so that the core stays alive while the dispatcher is read.
// True means the copied playlist state has a service set.
bool UiDoor::live(const EngineReach& engine) {
  const auto alive = engine.alive.lock();
  if (!alive) throw Refused::busy(std::string(door_closing));
  return static_cast<bool>(engine.dispatcher.live().playlists.copy().service);
}

// Only Refused is caught, so any other exception leaves this method and is the caller's to handle.
// Nothing is returned for a request of another kind, which differs from a refusal: a refusal is a
// full answer with a status and a message.
std::optional<mcp::Answer> UiDoor::serve(const EngineReach& engine, const pb::Request& request,
                                         mcp::CallGate& gate) {
  mcp::Answer answer;
  pb::Response& response = answer.response;
  response.set_seq(request.seq());
  try {
    switch (request.kind_case()) {
      case pb::Request::kUiSnapshot:
        *response.mutable_ui_snapshot() = snapshot(engine, request.ui_snapshot());
        break;
      case pb::Request::kUiWait: *response.mutable_ui_wait() = wait(engine, request.ui_wait(), gate); break;
      case pb::Request::kUiHighlight:
        *response.mutable_ui_highlight() = highlight(request.ui_highlight());
        break;
      case pb::Request::kUiAct: *response.mutable_ui_act() = act(engine, request.ui_act(), gate); break;
      case pb::Request::kUiScreenshot: {
        // A screenshot carries a picture frame beside its response, so it builds a whole Answer of
        // its own; seq and status have to be set on that one, not on the outer response.
        mcp::Answer shot = screenshot(engine, request.ui_screenshot());
        shot.response.set_seq(request.seq());
        shot.response.set_status(pb::Response::QLM_OK);
        return shot;
      }
      default: return std::nullopt;
    }
    response.set_status(pb::Response::QLM_OK);
  } catch (const Refused& refused) {
    // Clear() wipes the seq as well, so it is set a second time; without it the caller could not
    // match the refusal to its request.
    response.Clear();
    response.set_seq(request.seq());
    response.set_status(refused.status);
    response.mutable_error()->set_message(refused.words);
  }
  return answer;
}

pb::UiSnapshotResponse UiDoor::snapshot(const EngineReach& engine, const pb::UiSnapshotRequest& request) {
  const snap::SnapshotOptions options = snap::SnapshotOptions::from(request);
  const auto scope = snap::Scope::parse(options.scope);
  if (!scope) throw Refused::invalid(scope.error());
  // Both the tree and the live flag are fetched before the lock is taken. The tree can block for
  // as long as the shell takes, and holding the mutex through that would stall the other calls.
  const pb::UiTree windows = tree(scope->tree_query());
  const bool is_live = live(engine);
  const act::RegistryMarks marks;
  const std::scoped_lock lock(engine_mutex_);
  auto taken = engine_.snapshot(windows, options, is_live, marks);
  if (!taken) {
    engine_.refind(windows);
    throw Refused::busy(taken.error());
  }
  pb::UiSnapshotResponse answer;
  answer.set_text(std::move(taken->text));
  answer.set_generation(taken->generation);
  return answer;
}

pb::UiWaitResponse UiDoor::wait(const EngineReach& engine, const pb::UiWaitRequest& request,
                                const mcp::CallGate& gate) {
  if (request.id().empty() && request.text().empty() && !request.highlight_dismissed()) {
    throw Refused::invalid("A wait needs an id, a text or highlight_dismissed.");
  }
  // Parsed only to refuse a bad scope before any waiting starts. Each look still asks for all
  // windows, and the engine gets the scope inside the request.
  if (const auto scope = snap::Scope::parse(request.scope()); !scope) throw Refused::invalid(scope.error());
  // The deadline is fixed before the first look, so time spent waiting for the shell counts
  // against the limit.
  const std::uint32_t limit = wait_limit_ms(request.timeout_ms());
  // steady_clock is CLOCK_MONOTONIC here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit);
  const act::RegistryMarks marks;
  // The look comes before the deadline check, so even a very short wait looks once. With quick
  // answers and a limit of 600 ms, the looks fall at about 0, 250, 500 and 600 ms.
  for (;;) {
    const pb::UiTree windows = tree(all_windows());
    const bool is_live = live(engine);
    {
      // The inner block releases the mutex before the pause below; otherwise a wait of up to 30
      // seconds would shut other calls out of the engine.
      const std::scoped_lock lock(engine_mutex_);
      // The handles are matched to the new tree before the condition is tested against that same
      // tree.
      engine_.refind(windows);
      auto pass = engine_.wait(windows, request, is_live, marks);
      if (!pass) throw Refused::busy(pass.error());
      if (auto* met = std::get_if<snap::Snapshot>(&*pass)) {
        pb::UiWaitResponse answer;
        answer.set_text(std::move(met->text));
        answer.set_generation(met->generation);
        return answer;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) throw Refused::busy(waited_words(limit, request));
    // Checked after the look, so a condition already met is answered without asking whether the
    // caller is still there.
    if (gate.abandoned()) throw Refused::busy(std::string(refusal_of(Outcome::caller_gone)));
    // The pause is cut to the time left so that the last look comes close to the deadline: with
    // 100 ms left it rests 100 ms, not 250. A remainder under a millisecond becomes 0 and the loop
    // looks again at once.
    const auto rest = std::min<std::chrono::steady_clock::duration>(wait_poll, deadline - now);
    if (!queries_->rest(std::chrono::duration_cast<std::chrono::milliseconds>(rest))) {
      throw Refused::busy(std::string(turned_off_words));
    }
  }
}

pb::UiHighlightResponse UiDoor::highlight(const pb::UiHighlightRequest& request) {
  // Shared by clearing and setting, since both expect a plain "done". The text for success is
  // built before the call and dropped if the shell reports a failure.
  const auto answered = [](const pb::AnswerUiQueryRequest& answer, std::string text,
                           std::optional<std::string_view> target) {
    switch (answer.result_case()) {
      case pb::AnswerUiQueryRequest::kDone: {
        pb::UiHighlightResponse reply;
        reply.set_text(std::move(text));
        return reply;
      }
      case pb::AnswerUiQueryRequest::kFailed: throw Refused::busy(failure_words(answer.failed(), target));
      default: throw Refused::busy(std::string(something_else));
    }
  };
  // Clearing returns before the other fields are checked, so a caption, ref or seconds sent with
  // it has no effect.
  if (request.clear()) {
    pb::UiQueryRequested question;
    question.mutable_clear_highlight();
    return answered(ask(std::move(question)), "Cleared the highlight.", std::nullopt);
  }
  if (const std::size_t length = qlm_base::count_characters(request.caption()); length > max_caption) {
    throw Refused::invalid(
        fmt::format("A caption is at most {} characters; this one is {}.", max_caption, length));
  }
  // Zero passes this check on purpose: it means the highlight stays until it is dismissed.
  if (request.seconds() > max_highlight_seconds) {
    throw Refused::invalid(
        fmt::format("A highlight stays 1 to {} seconds, or until dismissed with 0; not {}.",
                    max_highlight_seconds, request.seconds()));
  }
  const std::string handle(qlm_base::trim(request.ref()));
  snap::HandleTarget target = target_of(handle, request.snapshot());
  // The description is a local string that outlives the call below, which only views it for the
  // failure sentence.
  const std::string description = act::describe(handle, target);
  pb::UiQueryRequested question;
  auto& asked = *question.mutable_highlight();
  asked.set_token(target.node_token);
  asked.set_caption(request.caption());
  asked.set_seconds(request.seconds());
  return answered(ask(std::move(question)), act::highlighted_text(handle, target, request.seconds()),
                  description);
}

// Checks run from the element to the operator: resolve the handle, see that the action fits,
// classify it, then apply the rule of its class. The operator is asked only once the cheaper
// refusals have been ruled out, and the shell hears nothing until all checks have passed.
pb::UiActResponse UiDoor::act(const EngineReach& engine, const pb::UiActRequest& request,
                              mcp::CallGate& gate) {
  const std::string handle(qlm_base::trim(request.ref()));
  snap::HandleTarget target = target_of(handle, request.snapshot());
  const pb::UiAction& action = request.action();
  if (const auto misfit = act::check_fits(handle, target, action)) throw Refused::busy(*misfit);
  if (action.kind_case() == pb::UiAction::KIND_NOT_SET) throw Refused::invalid("An act needs an action.");
  const std::string description = act::describe(handle, target);
  const bool is_live = live(engine);
  const act::DocumentKind document = act::kind_of(target.document);
  // The verdict depends on the element, its surroundings, the document it belongs to, the action,
  // and whether a playlist service is live. The three classes handled below add conditions; any
  // other verdict goes straight to the gate.
  const act::ActClass verdict = act::classify({.window_surface = target.surface,
                                               .ancestor_ids = target.ancestor_ids,
                                               .id = target.id,
                                               .label = target.label,
                                               .role = target.role,
                                               .document = document},
                                              action, is_live);
  if (std::holds_alternative<act::OperatorOnly>(verdict))
    throw Refused::busy(act::operator_only_refusal(description));
  if (const auto* needs = std::get_if<act::Needs>(&verdict)) {
    // The document's own refusal comes before the permission check, so holding the permission does
    // not override it.
    if (auto refusal = act::document_refusal(document, description)) throw Refused::busy(std::move(*refusal));
    if (document == act::DocumentKind::playlist) {
      // The token is locked again because the one taken in live() was released on return, and the
      // on-air check uses the dispatcher.
      const auto alive = engine.alive.lock();
      if (!alive) throw Refused::busy(std::string(door_closing));
      const qlm_store::DocumentKey key{qlm_store::DocKind::Playlist, target.document->playlist()};
      if (auto refusal = refuse_if_on_air(engine.dispatcher, key)) throw Refused::busy(std::move(*refusal));
    }
    const int permission = static_cast<int>(needs->permission);
    // A permission of 0 means the class names none, so holds(), which is false for 0, must not be
    // consulted.
    if (permission != 0 && !holds(permission)) throw Refused::busy(act::needs_refusal(permission));
  }
  if (const auto* asks = std::get_if<act::Asks>(&verdict)) {
    // Tested before the approval request, so the operator is not asked about an act that would be
    // refused anyway.
    if ((permissions_.load() & run_service_bit) == 0) {
      throw Refused::busy(
          "Putting things on screen needs Run the playlist, which the operator has not turned on for the "
          "assistant.");
    }
    // Blocks while the operator decides; any outcome but allowed ends the act with that outcome's
    // sentence.
    const Outcome outcome = approvals_->request_within(asks->summary, gate);
    if (outcome != Outcome::allowed) throw Refused::busy(std::string(refusal_of(outcome)));
    // The operator may have changed permissions during that wait, so the bit is loaded afresh
    // instead of relying on an earlier reading.
    if ((permissions_.load() & use_app_bit) == 0) {
      throw Refused::busy("The operator took away permission to see and use the app while the act waited.");
    }
  }
  // Last stop before the question goes out: a caller that has given up must not have its act
  // carried out. A failed commit alone does not refuse; the call must also be abandoned.
  if (!gate.commit() && gate.abandoned()) throw Refused::busy(std::string(refusal_of(Outcome::caller_gone)));

  pb::UiQueryRequested question;
  auto& asked = *question.mutable_act();
  // The token comes from the resolved target, not from the request, so the caller can reach only
  // what its handle resolved to. Role, id and label travel along from the same target.
  asked.set_token(target.node_token);
  asked.set_role(static_cast<pb::UiRole>(target.role));
  asked.set_id(target.id);
  asked.set_label(target.label);
  *asked.mutable_action() = action;
  const pb::AnswerUiQueryRequest answer = ask(std::move(question));
  switch (answer.result_case()) {
    case pb::AnswerUiQueryRequest::kDone: {
      // Logged only once the shell says done, so refused and failed acts leave no line here.
      log_.info(door_component, act::log_line(target, action));
      pb::UiActResponse reply;
      reply.set_text(act::done_text(handle, target, action));
      return reply;
    }
    case pb::AnswerUiQueryRequest::kFailed: throw Refused::busy(failure_words(answer.failed(), description));
    default: throw Refused::busy(std::string(something_else));
  }
}

// Runs in stages: locate the window or element in a fresh tree, refuse a picture that would be too
// large, have the shell draw it, optionally take a snapshot for labels, then compose the final
// picture and text. The mutex is taken anew for each engine step and is free while the shell
// draws.
mcp::Answer UiDoor::screenshot(const EngineReach& engine, const pb::UiScreenshotRequest& request) {
  const std::string scope_text(qlm_base::trim(request.scope()));
  const auto scope = snap::Scope::parse(scope_text);
  if (!scope) throw Refused::invalid(scope.error());
  if (scope->kind == snap::Scope::Kind::all) {
    throw Refused::invalid("A screenshot is of one window or one element, so its scope cannot be all.");
  }
  // Scale 0, the value of an unset field, passes and becomes 1 below.
  if (request.scale() > 2)
    throw Refused::invalid(fmt::format("A screenshot's scale is 1 or 2, not {}.", request.scale()));
  const std::uint32_t scale = request.scale() == 2 ? 2 : 1;

  const pb::UiTree first = tree(all_windows());
  snap::Located located;
  {
    const std::scoped_lock lock(engine_mutex_);
    engine_.refind(first);
    auto found = engine_.locate(first, scope_text);
    if (!found) throw Refused::busy(found.error());
    located = std::move(*found);
  }
  // With a crop only the element's size counts, so a small element can be taken at scale 2 even
  // when its whole window would be too large.
  const double width_points = located.crop ? located.crop->width() : located.width;
  const double height_points = located.crop ? located.crop->height() : located.height;
  const std::uint32_t width = picture_side(width_points, scale), height = picture_side(height_points, scale);
  // Checked before the shell is asked to draw. A side of 1280 points at scale 2 gives 2560 and
  // passes; 1400 points gives 2800 and is refused, though at scale 1 it fits.
  if (std::max(width, height) > max_screenshot_side) {
    throw Refused::busy(
        fmt::format("That picture would be {}x{} pixels, and a screenshot is at most {} on its "
                    "longest side. Take it at scale 1, or of one element.",
                    width, height, max_screenshot_side));
  }

  pb::UiQueryRequested question;
  auto& asked = *question.mutable_image();
  asked.set_window(located.window_token);
  if (located.crop) *asked.mutable_crop() = *located.crop;
  asked.set_scale(scale);
  // The windows may change between the first tree and the drawing, so the shell is asked to send
  // the tree along with the picture.
  asked.set_with_tree(true);
  pb::AnswerUiQueryRequest answer = ask(std::move(question));
  if (answer.result_case() == pb::AnswerUiQueryRequest::kFailed) {
    throw Refused::busy(failure_words(answer.failed(), std::nullopt));
  }
  if (answer.result_case() != pb::AnswerUiQueryRequest::kImage)
    throw Refused::busy(std::string(something_else));
  pb::UiImage& image = *answer.mutable_image();
  const bool drawn_tree = image.has_tree();
  // A reference into either the answer or the first tree, so both must stay alive and unmoved
  // until the method ends. The first tree serves when the picture came without one.
  const pb::UiTree& windows = drawn_tree ? image.tree() : first;
  if (drawn_tree) {
    const std::scoped_lock lock(engine_mutex_);
    // Only the pictured window is matched again here; the first refind already covered all
    // windows.
    engine_.refind_window(located.window_token, windows);
  }

  std::optional<snap::Snapshot> annotation;
  // Labels come from an ordinary snapshot of the same scope, limited to interactive elements. It
  // has its own generation, returned in the reply so that the handles in the text can be used in
  // later calls.
  if (request.annotate()) {
    const bool is_live = live(engine);
    const act::RegistryMarks marks;
    const std::scoped_lock lock(engine_mutex_);
    auto taken = engine_.snapshot(windows, {.scope = scope_text, .interactive = true, .compact = true},
                                  is_live, marks);
    if (!taken) throw Refused::busy(taken.error());
    annotation = std::move(*taken);
  }
  {
    const std::scoped_lock lock(engine_mutex_);
    // Looked up again in the tree used for the labels. If the element cannot be found there, the
    // earlier location is kept and the screenshot goes on.
    if (auto again = engine_.locate(windows, scope_text)) located = std::move(*again);
  }

  // The origin is the crop's corner, or 0, 0 for a whole window.
  const Composite composite{.origin_x = located.crop ? located.crop->x() : 0,
                            .origin_y = located.crop ? located.crop->y() : 0,
                            .scale = scale,
                            .outputs_allowed = (permissions_.load() & run_service_bit) != 0};
  // Holds the engine by reference, so it must not outlive this call. Failures come back as text
  // instead of being thrown, which leaves it to the composing step to handle an output that has no
  // frame.
  const FrameSource frames = [&engine](std::uint64_t output, std::uint32_t w,
                                       std::uint32_t h) -> std::expected<std::string, std::string> {
    const auto alive = engine.alive.lock();
    if (!alive) return std::unexpected(std::string(door_closing));
    try {
      return capture_live_frame(engine.dispatcher, {qlm_domain::OutputId(output), {w, h}}).png;
    } catch (const qlm_base::Error& error) {
      // An output with nothing published is an ordinary state, so it gets its own wording instead
      // of being called a failed capture.
      if (error.kind() == qlm_base::ErrorKind::not_found) {
        return std::unexpected(std::string("nothing is published to this output"));
      }
      return std::unexpected(fmt::format("the capture failed: {}", error.what()));
    }
  };
  auto composed = composite.draw(image.png(), frames, located.previews,
                                 annotation ? std::optional<Composite::Labels>(
                                                  Composite::Labels{annotation->spots, located.window_token})
                                            : std::nullopt);
  if (!composed) throw Refused::busy(composed.error());

  // The reported size is read from the finished PNG, not taken from the estimate above; if it
  // cannot be read, both sides are reported as 0.
  const auto size = mcp::png_size(composed->png);
  const std::uint32_t png_width = size ? size->first : 0, png_height = size ? size->second : 0;
  std::string text = fmt::format("# screenshot window={} size={}x{} scale={}", located.surface, png_width,
                                 png_height, scale);
  // The text is a header line, then the composer's notes, then the annotation, each starting on a
  // new line.
  if (!scope_text.empty()) text += fmt::format(" scope={}", scope_text);
  for (const std::string& note : composed->notes) text += "\n" + note;
  if (annotation) text += "\n" + annotation->text;

  const auto* place = act::surface_of(located.surface, located.ancestor_ids, located.id);
  // Without annotation no snapshot was taken, so the generation is 0.
  const std::uint64_t generation = annotation ? annotation->generation : 0;
  mcp::Answer shot;
  auto& reply = *shot.response.mutable_ui_screenshot();
  reply.set_width(png_width);
  reply.set_height(png_height);
  reply.set_text(std::move(text));
  reply.set_generation(generation);
  shot.frame = mcp::Frame{.png = std::move(composed->png),
                          .label = place != nullptr ? fmt::format("the {} window", place->name)
                                                    : std::string("a Quillmere window"),
                          .output = 0,
                          .seq = generation,
                          .width = png_width,
                          .height = png_height};
  return shot;
}

}  // namespace qlm_ffi::assistant
