// The assistant drawer: the switch, what the assistant may do, the connection link to copy, and
// the AI apps on this computer to connect or take Quillmere out of. The engine is the authority;
// the model keeps its last answers. One for the application's run; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

// The texts are plain pointers, which works because the table fills them with string literals that
// live for the whole run.
struct AssistantPermissionInfo {
  pb::AssistantPermission permission;
  const char* label;
  const char* detail;
};

// An app as a view draws it, built by appRows from an AssistantAppEntry with the status and button
// wording already chosen from the connected flag.
struct AssistantAppRow {
  QString id;
  QString name;
  bool isConnected = false;
  QString statusText;
  QString problem;
  QString note;
  QString actionLabel;

  [[nodiscard]] bool hasProblem() const { return !problem.isEmpty(); }
  [[nodiscard]] bool hasNote() const { return !note.isEmpty(); }
  bool operator==(const AssistantAppRow&) const = default;
};

// An app as the core reported it, with no wording added. applyApps fills it by position, so the
// order of the fields matters: swapping problem and note here would still compile and show each
// text in the other's place.
struct AssistantAppEntry {
  QString id;
  QString name;
  bool connected = false;
  QString problem;
  QString note;

  bool operator==(const AssistantAppEntry&) const = default;
};

class AssistantSettingsModel : public QObject {
 public:
  static constexpr auto title = "AI assistant";
  static constexpr auto disclosure = "Your assistant may send what it reads to the company that runs its AI model.";
  static constexpr auto switchLabel = "Let an AI assistant use Quillmere";
  static constexpr auto permissionsHeading = "What your assistant may do";
  static constexpr auto copyLinkLabel = "Copy connection link";
  static constexpr auto copiedLabel = "Copied";
  static constexpr auto tryAgainLabel = "Try again";
  static constexpr auto appsHeading = "Connected apps";
  static constexpr auto appsEmpty = "No AI apps found on this computer";
  static constexpr auto appsLooking = "Looking for AI apps on this computer";
  static constexpr auto connectedLabel = "Connected";
  static constexpr auto notConnectedLabel = "Not connected";
  static constexpr auto connectLabel = "Connect";
  static constexpr auto disconnectLabel = "Disconnect";
  // The size must keep step with the table in the source file. An extra row would not compile, but
  // a missing one would leave an entry with null texts.
  static const std::array<AssistantPermissionInfo, 7> permissions;

  explicit AssistantSettingsModel(CoreClient& core);

  Published<bool> isOpen;
  // The switch as the core last reported it, not proof that the assistant runs; state tells that.
  // Both "on" here and "couldn't start" there can hold at once.
  Published<bool> isOn;
  Published<pb::AssistantState> state{pb::ASSISTANT_STATE_OFF};
  // Reading the library is assumed until the first status replaces the set.
  Published<std::set<pb::AssistantPermission>> granted{{pb::ASSISTANT_PERMISSION_READ_LIBRARY}};
  Published<bool> linkCopied;
  Published<std::optional<QString>> lastError;
  Published<std::vector<AssistantAppEntry>> apps;
  // While true, the list may be unfinished and setConnected refuses changes.
  Published<bool> appsWorking;
  Published<bool> appsExpanded;
  // Set by the owner: the clipboard, and who else hears every status applied.
  std::function<void(const QString&)> copyText;
  std::function<void(const pb::AssistantStatus&)> onStatusApplied;

  [[nodiscard]] QString statusText() const;
  [[nodiscard]] bool isCouldNotStart() const { return state() == pb::ASSISTANT_STATE_COULD_NOT_START; }
  // problemText_ is stored with every status, whatever the state, but is given out only when the
  // assistant could not start.
  [[nodiscard]] QString problem() const { return isCouldNotStart() ? problemText_ : QString(); }
  [[nodiscard]] bool hasProblem() const { return !problem().isEmpty(); }
  [[nodiscard]] bool showPermissions() const { return isOn(); }
  // A link alone is not enough: one kept from a status whose state is not "on" is not offered.
  [[nodiscard]] bool canCopyLink() const { return state() == pb::ASSISTANT_STATE_ON && !link_.isEmpty(); }
  [[nodiscard]] QString copyLinkText() const { return linkCopied() ? copiedLabel : copyLinkLabel; }
  [[nodiscard]] std::vector<AssistantAppRow> appRows() const;
  // False while the search goes on, so "no apps found" is not claimed too early.
  [[nodiscard]] bool showsNoApps() const { return apps().empty() && !appsWorking(); }
  [[nodiscard]] QString appsSummary() const;
  [[nodiscard]] bool canChangeApps() const { return isOn() && !appsWorking(); }

  void start();
  void stop();
  void handle(const pb::Event& event);
  void open();
  void close() { isOpen.set(false); }
  void refresh();
  void refreshApps();
  bool setOn(bool on);
  bool tryAgain();
  [[nodiscard]] bool isGranted(pb::AssistantPermission permission) const { return granted().contains(permission); }
  bool setGranted(pb::AssistantPermission permission, bool wanted);
  bool copyLink();
  void toggleAppsExpanded() { appsExpanded.set(!appsExpanded()); }
  bool setConnected(const QString& app, bool connected);

 private:
  std::optional<pb::Response> send(pb::Request request);
  void applyStatus(const pb::AssistantStatus& status);
  void applyApps(const google::protobuf::RepeatedPtrField<pb::AssistantApp>& list, bool working);
  bool configure(bool enabled, const std::set<pb::AssistantPermission>& grant);

  // Not owned; it must outlive the model.
  CoreClient& core_;
  Connection subscription_;
  // This and link_ are not published, so a change to them alone tells nobody. applyStatus sets
  // both before it publishes state, and a view that redraws on state then reads the new texts.
  QString problemText_;
  QString link_;
};

}  // namespace qlm
