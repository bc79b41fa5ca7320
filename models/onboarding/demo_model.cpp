/*
 * Keeps a local copy of the demo status and passes requests on to the engine through CoreClient.
 * Statuses come from three places, the first read, events and the answers to requests, and they
 * meet in apply(), which stores the status before it tells listeners. The asked_ flag links a
 * load() to the later status that ends it, so a load started elsewhere does not set off onLoaded.
 */
#include "models/onboarding/demo_model.h"

#include <algorithm>

#include "models/client/lost_events.h"

namespace qlm {
namespace {

pb::DemoStatus::State stateOf(const pb::DemoStatus& status) { return status.state(); }

}  // namespace

DemoModel::DemoModel(CoreClient& core) : core_(core) {}

void DemoModel::start() {
  if (subscription_.isConnected()) return;
  // Subscribing before reading leaves no gap: a change made after the read still arrives as an
  // event.
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  readStatus();
}

void DemoModel::stop() { subscription_.disconnect(); }

void DemoModel::readStatus() {
  const auto answer = send(pb::envelope(pb::GetDemoStatusRequest{}), true);
  if (answer && answer->has_get_demo_status() && answer->get_demo_status().has_status())
    apply(answer->get_demo_status().status());
}

void DemoModel::handle(const pb::Event& event) {
  if (saysEventsWereLost(event)) return readStatus();
  if (event.has_demo_status_changed() && event.demo_status_changed().has_status())
    apply(event.demo_status_changed().status());
}

std::optional<pb::Response> DemoModel::send(pb::Request request, bool quiet) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (response) return std::move(*response);
  if (quiet) return std::nullopt;
  notice = response.error().notice();
  return std::nullopt;
}

void DemoModel::apply(const pb::DemoStatus& next) {
  status = next;
  if (next.state() != pb::DemoStatus::STATE_LOADING && asked_) {
    // Cleared before the callback, so a second loaded status, say an answer followed by its event,
    // cannot report the same load twice.
    asked_ = false;
    if (next.state() == pb::DemoStatus::STATE_LOADED && next.playlist() != 0 && onLoaded) onLoaded(next.playlist());
  }
  changed();
}

void DemoModel::changed() const {
  if (onChanged) onChanged();
}

void DemoModel::load() {
  if (!canLoad()) return;
  notice = std::nullopt;
  // Set before sending because the answer may itself carry the final state; a loading answer
  // leaves it set for a later event.
  asked_ = true;
  const auto answer = send(pb::envelope(pb::LoadDemoRequest{}));
  if (answer && answer->has_load_demo() && answer->load_demo().has_status()) {
    apply(answer->load_demo().status());
    return;
  }
  asked_ = false;
  changed();
}

void DemoModel::cancelLoad() {
  if (!isLoading()) return;
  const auto answer = send(pb::envelope(pb::CancelDemoLoadRequest{}));
  if (answer && answer->has_cancel_demo_load() && answer->cancel_demo_load().has_status())
    apply(answer->cancel_demo_load().status());
}

void DemoModel::remove() {
  if (!isLoaded()) return;
  notice = std::nullopt;
  const auto answer = send(pb::envelope(pb::RemoveDemoRequest{}));
  if (answer && answer->has_remove_demo() && answer->remove_demo().has_status()) {
    apply(answer->remove_demo().status());
    return;
  }
  changed();
}

bool DemoModel::isLoaded() const { return stateOf(status()) == pb::DemoStatus::STATE_LOADED; }
bool DemoModel::isLoading() const { return stateOf(status()) == pb::DemoStatus::STATE_LOADING; }
bool DemoModel::canLoad() const { return stateOf(status()) == pb::DemoStatus::STATE_ABSENT; }

std::optional<double> DemoModel::progress() const {
  if (!isLoading()) return std::nullopt;
  const double value = status().progress();
  // The comparison is false for NaN too, so NaN becomes 0, where clamp alone would let it through;
  // 1.7 becomes 1.
  return std::clamp(value >= 0 ? value : 0.0, 0.0, 1.0);
}

std::optional<QString> DemoModel::failure() const {
  if (isLoading()) return std::nullopt;
  const QString detail = QString::fromStdString(status().detail()).trimmed();
  if (detail.isEmpty()) return std::nullopt;
  return detail;
}

}  // namespace qlm
