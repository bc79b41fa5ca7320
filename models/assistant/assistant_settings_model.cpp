/*
 * Holds the last assistant status and app list the core answered with, and turns each change the
 * user asks for into a request. The switch and the permissions go through configure, which sends
 * the whole wanted setting; their values move only when the status in the answer reaches
 * applyStatus. All requests pass through send, which sets or clears lastError. The app list has
 * its own path through applyApps, and events lead only to a new read of that list, so the status
 * changes through refresh or an accepted configure.
 */
#include "models/assistant/assistant_settings_model.h"

#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {

const std::array<AssistantPermissionInfo, 7> AssistantSettingsModel::permissions{{
    {pb::ASSISTANT_PERMISSION_READ_LIBRARY, "Read your library",
     "Look up songs, shows, themes, playlists, scripture, media and fonts."},
    {pb::ASSISTANT_PERMISSION_BUILD_PLAYLISTS, "Build playlists",
     "Create, rename and duplicate playlists, and add, remove and reorder what is in them."},
    {pb::ASSISTANT_PERMISSION_EDIT_CONTENT, "Edit songs and slides",
     "Create and change songs, shows, custom slides and passages."},
    {pb::ASSISTANT_PERMISSION_DELETE, "Delete (includes deleting permanently)",
     "Move to the trash, restore, and delete for good."},
    {pb::ASSISTANT_PERMISSION_RUN_SERVICE, "Run the playlist",
     "Put things on screen, move through the playlist, clear, and see what the audience sees. Quillmere asks you "
     "first."},
    {pb::ASSISTANT_PERMISSION_FULL_SIZE_FRAMES, "Allow full-size frames",
     "Let your assistant see the screen larger than 640 by 360. Larger pictures take your AI app longer to read."},
    {pb::ASSISTANT_PERMISSION_USE_APP, "See and use the app",
     "See Quillmere's windows, point things out, and use them for you. Putting things on screen needs Run the "
     "playlist, and Quillmere asks you first."},
}};

AssistantSettingsModel::AssistantSettingsModel(CoreClient& core) : core_(core) {}

QString AssistantSettingsModel::statusText() const {
  switch (state()) {
    case pb::ASSISTANT_STATE_ON: return "On";
    case pb::ASSISTANT_STATE_COULD_NOT_START: return "Couldn't start";
    default: return "Off";
  }
}

std::vector<AssistantAppRow> AssistantSettingsModel::appRows() const {
  std::vector<AssistantAppRow> rows;
  for (const AssistantAppEntry& app : apps()) {
    rows.push_back({.id = app.id,
                    .name = app.name,
                    .isConnected = app.connected,
                    .statusText = app.connected ? connectedLabel : notConnectedLabel,
                    .problem = app.problem,
                    .note = app.note,
                    .actionLabel = app.connected ? disconnectLabel : connectLabel});
  }
  return rows;
}

QString AssistantSettingsModel::appsSummary() const {
  // An empty list means either that the search is still going on or that it found nothing, and
  // appsWorking tells the two apart.
  if (apps().empty()) return appsWorking() ? appsLooking : appsEmpty;
  const auto connected = std::ranges::count(apps(), true, &AssistantAppEntry::connected);
  // The noun follows the total, not the connected count: one connected of three reads "Connected
  // to 1 of 3 apps", and one of one reads "Connected to 1 of 1 app".
  return QString("Connected to %1 of %2 %3").arg(connected).arg(apps().size()).arg(apps().size() == 1 ? "app" : "apps");
}

std::optional<pb::Response> AssistantSettingsModel::send(pb::Request request) {
  auto response = core_.callFoldingRefusal(std::move(request));
  if (!response) {
    lastError.set(response.error().message);
    return std::nullopt;
  }
  // A success clears what an earlier call left, so lastError speaks of the latest call.
  if (lastError()) lastError.set(std::nullopt);
  return std::move(*response);
}

void AssistantSettingsModel::applyStatus(const pb::AssistantStatus& status) {
  problemText_ = qs(status.problem());
  link_ = qs(status.connection_link());
  // A set drops duplicates and keeps the permissions in ascending order, which is also the order
  // configure sends them in.
  std::set<pb::AssistantPermission> grant;
  for (const int permission : status.permissions()) {
    // Zero is the unspecified permission, which setGranted refuses as well, so it must not get
    // into the granted set.
    if (permission != 0) grant.insert(static_cast<pb::AssistantPermission>(permission));
  }
  // Every value is published on every apply, so a switch drawn ahead of the engine is drawn again.
  isOn.update([&](bool& value) { value = status.enabled(); });
  state.update([&](pb::AssistantState& value) { value = status.state(); });
  granted.update([&](auto& value) { value = std::move(grant); });
  // The new status may carry another link, so the button goes back from "Copied" to its copy
  // label.
  linkCopied.update([](bool& value) { value = false; });
  // Told last, so a listener that reads this model finds it in step with the status it is given.
  if (onStatusApplied) onStatusApplied(status);
}

void AssistantSettingsModel::applyApps(const google::protobuf::RepeatedPtrField<pb::AssistantApp>& list,
                                       bool working) {
  std::vector<AssistantAppEntry> entries;
  for (const pb::AssistantApp& app : list) {
    entries.push_back({qs(app.id()), qs(app.name()), app.connected(), qs(app.problem()), qs(app.note())});
  }
  apps.set(std::move(entries));
  appsWorking.set(working);
}

// Only subscribes. The values keep their defaults until open, refresh or refreshApps reads them.
void AssistantSettingsModel::start() {
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
}

void AssistantSettingsModel::stop() {
  subscription_.disconnect();
  subscription_ = {};
}

void AssistantSettingsModel::handle(const pb::Event& event) {
  // A lost event may have been a change to the apps, so a loss is handled as one.
  if (event.body_case() == pb::Event::kAssistantAppsChanged || saysEventsWereLost(event)) refreshApps();
}

void AssistantSettingsModel::refresh() {
  pb::Request request;
  request.mutable_get_assistant_status();
  const auto answer = send(std::move(request));
  // A failed call or an answer without a status leaves the values as they were.
  if (answer && answer->has_get_assistant_status() && answer->get_assistant_status().has_status()) {
    applyStatus(answer->get_assistant_status().status());
  }
}

void AssistantSettingsModel::refreshApps() {
  pb::Request request;
  request.mutable_list_assistant_apps();
  const auto answer = send(std::move(request));
  if (answer && answer->has_list_assistant_apps()) {
    applyApps(answer->list_assistant_apps().apps(), answer->list_assistant_apps().working());
  }
}

// Reads first and publishes isOpen last, so the drawer opens on fresh values. A failed read does
// not keep it shut; lastError is there to explain.
void AssistantSettingsModel::open() {
  refresh();
  refreshApps();
  isOpen.set(true);
}

// Sends the complete set of permissions, not the difference, and then keeps what the core reports
// back, which need not be what was asked. The playlist allowance is left unset in the request, so
// a change made here says nothing about it.
bool AssistantSettingsModel::configure(bool enabled, const std::set<pb::AssistantPermission>& grant) {
  pb::Request request;
  auto& body = *request.mutable_configure_assistant();
  body.set_enabled(enabled);
  for (const auto permission : grant) body.add_permissions(permission);
  const auto answer = send(std::move(request));
  if (answer && answer->has_configure_assistant() && answer->configure_assistant().has_status()) {
    applyStatus(answer->configure_assistant().status());
    // A failure of this second read still ends in true, since the configuration itself was
    // accepted.
    refreshApps();
    return true;
  }
  // Nothing changed, but a control that moved ahead of the model is drawn again from it.
  isOn.update([](bool&) {});
  granted.update([](auto&) {});
  return false;
}

bool AssistantSettingsModel::setOn(bool on) {
  if (on == isOn()) return true;
  return configure(on, granted());
}

// setOn(true) could not do this: the switch can be on already while the state is "couldn't start",
// and setOn would then return without sending.
bool AssistantSettingsModel::tryAgain() {
  if (!isCouldNotStart()) return false;
  return configure(true, granted());
}

bool AssistantSettingsModel::setGranted(pb::AssistantPermission permission, bool wanted) {
  // Must come before the comparison below. The unspecified permission is not in the granted set,
  // so asking to take it away would otherwise count as done.
  if (permission == pb::ASSISTANT_PERMISSION_UNSPECIFIED) return false;
  if (isGranted(permission) == wanted) return true;
  // Works on a copy, because granted itself may change only when an answer is applied.
  std::set<pb::AssistantPermission> grant = granted();
  if (wanted) {
    grant.insert(permission);
  } else {
    grant.erase(permission);
  }
  // Passes the switch as it stands, so permissions edited while the assistant is off do not turn
  // it on.
  return configure(isOn(), grant);
}

bool AssistantSettingsModel::copyLink() {
  if (!canCopyLink() || !copyText) return false;
  copyText(link_);
  // Stays set until the next status is applied; no timer resets it here.
  linkCopied.set(true);
  return true;
}

bool AssistantSettingsModel::setConnected(const QString& app, bool connected) {
  // Apps can be changed only while the assistant is on and no earlier work on the list is going
  // on, the same rule as canChangeApps.
  if (!isOn() || appsWorking()) return false;
  pb::Request request;
  request.mutable_connect_assistant_app()->set_app(app.toStdString());
  request.mutable_connect_assistant_app()->set_connected(connected);
  const auto answer = send(std::move(request));
  if (!answer || !answer->has_connect_assistant_app()) return false;
  // The answer brings the whole list, so no second read is needed.
  applyApps(answer->connect_assistant_app().apps(), answer->connect_assistant_app().working());
  return true;
}

}  // namespace qlm
