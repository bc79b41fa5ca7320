/*
 * Keeps the list of assistant requests that wait for the user's approval and answers them from the
 * front. start subscribes to engine events and reads the current list; from then on events add and
 * remove entries, and a loss of events causes a fresh read. Calls to the engine go through send,
 * which keeps the last error for the banner. The attention signal follows the list: it begins when
 * an empty list gets its first entry and ends when the last one goes or the model stops.
 */
#include "models/assistant/assistant_approval_model.h"

#include <algorithm>

#include "models/client/lost_events.h"

namespace qlm {

AssistantApprovalModel::AssistantApprovalModel(CoreClient& core) : core_(core) {}

// Counts the requests behind the one in front: three waiting give 2. Without the empty case an
// empty list would give -1.
int AssistantApprovalModel::moreWaiting() const {
  return waiting().empty() ? 0 : static_cast<int>(waiting().size()) - 1;
}

QString AssistantApprovalModel::moreWaitingText() const {
  const int more = moreWaiting();
  if (more == 0) return {};
  return QString::number(more) + " more waiting";
}

// An error is shown only while a request waits; with an empty list it stays hidden, though
// lastError keeps it.
std::optional<QString> AssistantApprovalModel::bannerError() const {
  return waiting().empty() ? std::nullopt : lastError();
}

std::optional<pb::Response> AssistantApprovalModel::send(pb::Request request) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (!response) {
    lastError.set(response.error().message);
    return std::nullopt;
  }
  // A call that succeeds clears the error of an earlier one, so the banner speaks of the latest
  // call.
  if (lastError()) lastError.set(std::nullopt);
  return std::move(*response);
}

void AssistantApprovalModel::queue(std::uint64_t request, const QString& summary) {
  if (request == 0) return;
  // The same request can come both from an event and from readWaiting, so a known id is ignored
  // and keeps its first summary.
  if (std::ranges::find(waiting(), request, &WaitingApproval::request) != waiting().end()) return;
  const bool wasEmpty = waiting().empty();
  waiting.update([&](std::vector<WaitingApproval>& list) { list.push_back({request, summary}); });
  // Only the first entry calls for attention; more entries join the call in progress. calling_ is
  // set even without an attention object, so the state stays consistent.
  if (wasEmpty && !calling_) {
    calling_ = true;
    if (attention != nullptr) attention->requestAttention();
  }
}

void AssistantApprovalModel::remove(std::uint64_t request) {
  // An answered request is removed by answer and may be named again by its settled event, so an
  // unknown id is normal.
  if (std::ranges::find(waiting(), request, &WaitingApproval::request) == waiting().end()) return;
  waiting.update([&](std::vector<WaitingApproval>& list) {
    list.erase(std::ranges::find(list, request, &WaitingApproval::request));
  });
  if (waiting().empty() && calling_) {
    calling_ = false;
    if (attention != nullptr) attention->cancelAttention();
  }
}

// Remembers the switch and permissions because endAllowance has to send them back unchanged.
void AssistantApprovalModel::noteStatus(const pb::AssistantStatus& status) {
  enabled_ = status.enabled();
  permissions_.clear();
  for (const int permission : status.permissions()) {
    if (permission != 0) permissions_.push_back(static_cast<pb::AssistantPermission>(permission));
  }
  isAllowedForPlaylist.set(status.allowed_for_service());
}

void AssistantApprovalModel::handle(const pb::Event& event) {
  if (saysEventsWereLost(event)) return readWaiting();
  switch (event.body_case()) {
    case pb::Event::kAssistantApprovalRequested:
      queue(event.assistant_approval_requested().request(),
            QString::fromStdString(event.assistant_approval_requested().summary()));
      break;
    case pb::Event::kAssistantApprovalSettled: remove(event.assistant_approval_settled().request()); break;
    default: break;
  }
}

void AssistantApprovalModel::start() {
  if (started_) return;
  // Subscribes before reading, so a request that arrives in between is not missed; if both deliver
  // it, queue drops the second.
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  started_ = true;
  readWaiting();
}

// The engine's list of what waits is the truth: an ask or its end whose event was lost is caught up.
void AssistantApprovalModel::readWaiting() {
  pb::Request request;
  request.mutable_get_assistant_status();
  const auto answer = send(std::move(request));
  // Without a usable status the list stays as it was, since a failed read does not show that a
  // request has ended.
  if (!answer || !answer->has_get_assistant_status() || !answer->get_assistant_status().has_status()) return;
  const pb::AssistantStatus& status = answer->get_assistant_status().status();
  noteStatus(status);
  for (const WaitingApproval& held : waiting()) {
    if (std::ranges::none_of(status.pending(),
                             [&](const auto& pending) { return pending.request() == held.request; }))
      remove(held.request);
  }
  for (const auto& pending : status.pending()) queue(pending.request(), QString::fromStdString(pending.summary()));
}

// The waiting list is kept, and the read at the next start brings it up to date.
void AssistantApprovalModel::stop() {
  subscription_.disconnect();
  subscription_ = {};
  started_ = false;
  if (calling_) {
    calling_ = false;
    if (attention != nullptr) attention->cancelAttention();
  }
}

bool AssistantApprovalModel::answer(pb::AssistantAnswer answer) {
  if (waiting().empty()) return false;
  // The id is copied before the call so that the removal afterwards concerns the request that was
  // answered, whatever is in front by then.
  const std::uint64_t id = waiting().front().request;
  pb::Request request;
  request.mutable_answer_assistant_request()->set_request(id);
  request.mutable_answer_assistant_request()->set_answer(answer);
  const auto response = send(std::move(request));
  // A failed call leaves the request waiting, so the user can answer again.
  if (!response) return false;
  if (response->has_answer_assistant_request() && response->answer_assistant_request().has_status()) {
    noteStatus(response->answer_assistant_request().status());
  }
  remove(id);
  return true;
}

bool AssistantApprovalModel::allow() { return answer(pb::ASSISTANT_ANSWER_ALLOW); }
bool AssistantApprovalModel::deny() { return answer(pb::ASSISTANT_ANSWER_DENY); }
bool AssistantApprovalModel::allowForPlaylist() { return answer(pb::ASSISTANT_ANSWER_ALLOW_FOR_SERVICE); }

// Sends the whole configuration with only the allowance turned off. The other values come from the
// last status noted, so one must have been read before this is called.
bool AssistantApprovalModel::endAllowance() {
  pb::Request request;
  auto& body = *request.mutable_configure_assistant();
  body.set_enabled(enabled_);
  for (const auto permission : permissions_) body.add_permissions(permission);
  body.set_allowed_for_service(false);
  const auto response = send(std::move(request));
  if (!response) return false;
  if (response->has_configure_assistant() && response->configure_assistant().has_status()) {
    noteStatus(response->configure_assistant().status());
  }
  return true;
}

}  // namespace qlm
