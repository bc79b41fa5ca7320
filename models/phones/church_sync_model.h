// The church sync half of the Phones settings: what the core's church sync says of itself, the
// link to the church's server, the switch that shows what is on screen on the church's phones,
// pulling the coming services and uploading the song library (both core jobs), and the members'
// follow-along link. It never talks to the church's server: the core does, and answers from what
// its last pull remembered. A collaborator of `PhonesSettingsModel`: it shows refusals in that
// model's notice and numbers its requests through the same client. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"
#include "platform/signal.h"

namespace qlm {

struct GatheringRow {
  QString id;
  QString name;
  QString detail;
  bool operator==(const GatheringRow&) const = default;
};

struct ComingGatheringRow {
  QString id;
  QString dayText;
  QString name;
  QString detail;
  bool operator==(const ComingGatheringRow&) const = default;
};

class ChurchSyncModel : public QObject {
 public:
  static constexpr auto syncHeading = "Church sync";
  static constexpr auto publishLabel = "Show what's on screen to the church's phones";
  static constexpr auto pullLabel = "Pull the services now";
  static constexpr auto pullButton = "Pull";
  static constexpr auto uploadLabel = "Upload the song library";
  static constexpr auto uploadButton = "Upload";
  static constexpr auto comingUpHeading = "Coming up";
  static constexpr auto wallHeading = "For the wall";
  static constexpr auto wallNote =
      "Put this on a slide before the service. Members scan it to follow along on their phones.";
  static constexpr auto wallLine = "Put this on a slide before the service";
  static constexpr auto copyLinkLabel = "Copy link";
  static constexpr auto copiedLabel = "Copied";
  static constexpr auto linkCopiedName = "Link copied:";
  static constexpr auto pullingNote = "Pulling the services…";
  static constexpr auto uploadingNote = "Uploading the songs…";
  static constexpr auto neverPulled = "Not pulled yet.";
  static constexpr auto neverUploaded = "Not uploaded yet.";
  static constexpr auto syncPullNote = "Changes made during a service wait until it ends.";
  static constexpr auto syncUnreachableTitle = "Can't reach the church's server";
  static constexpr auto membersWaitNote = "Members can't follow along until it's back.";
  static constexpr auto pullNowTitle = "Pull now";
  static constexpr auto tryAgainTitle = "Try again";
  static constexpr auto followTitle = "Show the words on members' phones";
  static constexpr auto followPaused = "Paused: no network";
  static constexpr auto songsTitle = "Songs";
  static constexpr auto songsNotUploaded = "Not uploaded. The team can't pick songs from their phones yet.";
  static constexpr auto onLaptopText = "On the laptop";
  // The link to the church's server.
  static constexpr auto connectHeading = "The church's server";
  static constexpr auto connectNote =
      "Type the address of the church's server and the link code it gave this computer.";
  static constexpr auto serverPlaceholder = "https://";
  static constexpr auto linkCodePlaceholder = "Link code";
  static constexpr auto connectButton = "Connect";
  static constexpr auto forgetButton = "Forget";
  static constexpr auto notConnected = "Not connected";

  // `notice` shows the last refusal of something the operator did; the phones model owns it.
  ChurchSyncModel(CoreClient& core, Published<std::optional<QString>>& notice);

  Published<pb::SyncStatus> sync;
  Published<std::vector<pb::SyncGathering>> gatherings;
  Published<std::optional<pb::MemberLink>> memberLink;
  // Whether a service is on the wall; the application sets it.
  Published<bool> isLive{false};
  Published<bool> linkCopied{false};
  // What is being typed into the connect row.
  Published<QString> serverDraft;
  Published<QString> linkCodeDraft;

  // Set by the application.
  std::function<void(const QString&)> copyText;
  std::function<void(const QString&, const QString&)> showToast;
  // Run when a pull this model started has ended, so that the review reads the changes again.
  std::function<void()> onPullEnded;

  void refreshSync();
  void setPublishing(bool on);
  void pull();
  void upload();
  void copyLink();
  void connect();
  void forget();

  [[nodiscard]] bool isConnected() const { return sync().connected(); }
  [[nodiscard]] QString connectedText() const;
  [[nodiscard]] bool isPublishing() const { return sync().publish_live(); }
  [[nodiscard]] bool canPull() const { return !sync().pulling(); }
  [[nodiscard]] bool canUpload() const { return !sync().uploading(); }
  [[nodiscard]] bool isPullAttention() const;
  [[nodiscard]] bool isUploadAttention() const;
  [[nodiscard]] QString publishNote() const;
  [[nodiscard]] QString pullNote() const;
  [[nodiscard]] QString uploadNote() const;
  [[nodiscard]] QString syncStatusTitle() const;
  [[nodiscard]] QString syncStatusNote() const;
  [[nodiscard]] QString syncButtonTitle() const;
  [[nodiscard]] QString followNote() const;
  [[nodiscard]] QString songsNote() const;
  [[nodiscard]] std::optional<QString> landingNote() const;
  [[nodiscard]] std::optional<QString> landProblem() const;
  [[nodiscard]] std::optional<QString> memberURL() const;
  [[nodiscard]] QString memberCode() const;
  [[nodiscard]] QString copyLinkText() const { return linkCopied() ? copiedLabel : copyLinkLabel; }
  [[nodiscard]] std::vector<GatheringRow> gatheringRows() const;
  [[nodiscard]] std::vector<ComingGatheringRow> comingRows() const;

  [[nodiscard]] static QString shortLink(const QString& url);
  // The time of the last pull or upload: the short time today, else weekday, day, month and time.
  [[nodiscard]] static QString when(std::int64_t seconds);

  // The core's JobCompleted, from the event subscription.
  void jobEnded(std::uint64_t job);

 private:
  template <pb::RequestBody Body>
  std::optional<pb::AnswerTo<Body>> send(Body body, bool showsRefusal);
  void assignStatus(const pb::SyncStatus& status);
  void announce() { changes_ = changes_() + 1; }

  CoreClient& core_;
  Published<std::optional<QString>>& notice_;
  Published<std::uint64_t> changes_{0};
  std::set<std::uint64_t> jobs_;
  std::set<std::uint64_t> pulls_;
  Connection subscription_;
};

}  // namespace qlm
