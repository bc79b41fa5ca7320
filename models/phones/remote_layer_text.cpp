/*
 * Turns the layer and state numbers of the engine's messages into words and icons, by position in
 * two constant tables. A number outside its table yields no words, and the callers pass that on as
 * an empty optional or leave the row out, so an unknown value never reads past a table.
 */
#include "models/phones/remote_layer_text.h"

#include <algorithm>
#include <array>

namespace qlm {
namespace {

struct LayerWords {
  const char* name;
  const char* icon;
};

// The order is the contract: layer 1 is the first entry, so a new layer goes at the end unless the
// numbers change too.
constexpr std::array<LayerWords, 6> layers{{
    {"Same network", "layer-same-network"},
    {"Internet", "layer-internet"},
    {"Direct Wi-Fi", "layer-direct-wifi"},
    {"Laptop's Wi-Fi", "layer-laptop-wifi"},
    {"Phone's hotspot", "layer-phone-hotspot"},
    {"Bluetooth", "layer-bluetooth"},
}};

constexpr std::array<const char*, 6> states{"Ready", "Blocked", "No network", "No internet", "iPhone only", "On"};

// Layer 6 gives "Bluetooth"; 0 and 7 give null, which callers must check.
const LayerWords* wordsOf(int layer) {
  return layer >= 1 && layer <= int(layers.size()) ? &layers[std::size_t(layer - 1)] : nullptr;
}

}  // namespace

// A slower phone on the second layer reads "Internet · slower".
QString PhoneWay::text() const {
  return isSlower ? name + " · " + RemoteLayerText::slowerLabel : name;
}

namespace RemoteLayerText {

std::optional<QString> name(pb::RemoteLayer layer) {
  const LayerWords* words = wordsOf(layer);
  if (words == nullptr) return std::nullopt;
  return QString(words->name);
}

std::optional<QString> icon(pb::RemoteLayer layer) {
  const LayerWords* words = wordsOf(layer);
  if (words == nullptr) return std::nullopt;
  return QString(words->icon);
}

std::optional<QString> stateText(pb::RemoteLayerState state) {
  if (state < 1 || state > int(states.size())) return std::nullopt;
  return QString(states[std::size_t(state - 1)]);
}

std::optional<PhoneWay> way(const pb::ConnectedPhone& phone) {
  const LayerWords* words = wordsOf(phone.layer());
  if (words == nullptr) return std::nullopt;
  return PhoneWay{.name = words->name, .icon = words->icon, .isSlower = phone.slower()};
}

std::vector<WayRow> rows(const google::protobuf::RepeatedPtrField<pb::RemoteWay>& ways) {
  std::vector<WayRow> result;
  for (const pb::RemoteWay& way : ways) {
    const LayerWords* words = wordsOf(way.layer());
    const auto state = stateText(way.state());
    // Dropped ways also leave the total that `count` shows: three ways with one unknown layer make
    // "… of 2".
    if (words == nullptr || !state) continue;
    result.push_back({.id = way.layer(),
                      .name = words->name,
                      .icon = words->icon,
                      .stateText = *state,
                      .isOpen = way.state() == pb::REMOTE_LAYER_STATE_READY || way.state() == pb::REMOTE_LAYER_STATE_ON});
  }
  return result;
}

std::optional<QString> count(const std::vector<WayRow>& rows) {
  if (rows.empty()) return std::nullopt;
  const auto open = std::ranges::count_if(rows, &WayRow::isOpen);
  return QString("%1 of %2").arg(open).arg(rows.size());
}

}  // namespace RemoteLayerText
}  // namespace qlm
