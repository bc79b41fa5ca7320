// A phone on Bluetooth may offer its own Wi-Fi hotspot for this computer to join, so that it can reach
// the computer over a faster link. This model turns the offers in the remote status into one question
// at a time on that phone's row, joins the network when asked, and goes back to the network this
// computer was on when the phone leaves, when the remote goes off and at quit. The password lives
// only in memory: in the last status and in the offer being asked or joined. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <set>
#include <tuple>

#include "models/client/core_client.h"
#include "platform/published.h"
#include "platform/wifi/wifi_joining.h"

namespace qlm {

struct HotspotOffer {
  QString phoneId;
  QString name;
  QString password;

  bool operator==(const HotspotOffer&) const = default;
  bool operator<(const HotspotOffer& other) const {
    return std::tie(phoneId, name, password) < std::tie(other.phoneId, other.name, other.password);
  }
};

struct HotspotPrompt {
  QString phoneId;
  QString name;
  QString note;
  bool isJoining = false;

  bool operator==(const HotspotPrompt&) const = default;
};

class HotspotJoinModel : public QObject {
 public:
  enum class Step : std::uint8_t { asking, joining, refused, failed, joined, idle };
  struct Phase {
    Step step = Step::idle;
    std::optional<HotspotOffer> offer;
    // While joined: the network this computer was on before, if any.
    std::optional<QString> previous;

    bool operator==(const Phase&) const = default;
    [[nodiscard]] bool is(Step of, const HotspotOffer& which) const { return step == of && offer == which; }
  };

  static constexpr auto joinTitle = "Join hotspot";
  static constexpr auto notNowTitle = "Not now";
  static constexpr auto offerNote = "Leaves current Wi-Fi";
  static constexpr auto joiningNote = "Joining…";
  static constexpr auto failedNote = "Couldn't join";
  static constexpr auto locationNote = "Location off · Bluetooth only";

  // The three outlive the model.
  HotspotJoinModel(CoreClient& core, WiFiJoining& wifi, LocationPermission& location);

  Published<Phase> phase;
  Published<pb::RemoteStatus> remote;

  // Tells the engine, once at launch, that phones may offer this computer their hotspots.
  void declare();
  void see(const pb::RemoteStatus& status);
  [[nodiscard]] std::optional<HotspotPrompt> prompt(const QString& phoneId) const;
  void join();
  void notNow();
  // At quit: back to the earlier network, waiting for it only a short while.
  void end();
  [[nodiscard]] bool isJoined() const { return phase().step == Step::joined; }

 private:
  [[nodiscard]] std::optional<HotspotOffer> offer() const;
  void associate(const HotspotOffer& offer);

  CoreClient& core_;
  WiFiJoining& wifi_;
  LocationPermission& location_;
  // Turned down or already joined; never stored.
  std::set<HotspotOffer> declined_;
};

}  // namespace qlm
