// The operator's words for the phone remote's ways in, the icon of each, and the way a connected
// phone is on. Pure functions; any thread.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct PhoneWay {
  QString name;
  QString icon;
  bool isSlower = false;

  [[nodiscard]] QString text() const;
  bool operator==(const PhoneWay&) const = default;
};

struct WayRow {
  int id = 0;
  QString name;
  QString icon;
  QString stateText;
  // Phones can come in this way now.
  bool isOpen = false;

  bool operator==(const WayRow&) const = default;
};

namespace RemoteLayerText {

inline constexpr const char* waysInTitle = "Ways in";
inline constexpr const char* slowerLabel = "slower";

[[nodiscard]] std::optional<QString> name(pb::RemoteLayer layer);
[[nodiscard]] std::optional<QString> icon(pb::RemoteLayer layer);
[[nodiscard]] std::optional<QString> stateText(pb::RemoteLayerState state);
[[nodiscard]] std::optional<PhoneWay> way(const pb::ConnectedPhone& phone);
[[nodiscard]] std::vector<WayRow> rows(const google::protobuf::RepeatedPtrField<pb::RemoteWay>& ways);
// "2 of 3": the open ways of all; none for no rows.
[[nodiscard]] std::optional<QString> count(const std::vector<WayRow>& rows);

}  // namespace RemoteLayerText
}  // namespace qlm
