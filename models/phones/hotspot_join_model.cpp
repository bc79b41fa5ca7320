/*
 * Picks one hotspot offer from the latest remote status, asks about it on that phone's row, and
 * carries a yes through location permission to joining. `see` stores the status, `offer` and
 * `prompt` derive the question from it, and `join` moves `phase` on. Both callbacks act only if
 * `phase` still holds the step and offer they started with, so late answers are dropped. The
 * earlier network is kept in the joined phase until `see` or `end` goes back to it.
 */
#include "models/phones/hotspot_join_model.h"

#include <QPointer>

namespace qlm {

HotspotJoinModel::HotspotJoinModel(CoreClient& core, WiFiJoining& wifi, LocationPermission& location)
    : core_(core), wifi_(wifi), location_(location) {}

void HotspotJoinModel::declare() {
  if (!wifi_.canJoin()) return;
  pb::SetJoinsHotspotRequest request;
  request.set_joins(true);
  // Without it phones offer nothing, which is all that a refusal changes.
  (void)core_.callFoldingRefusal(pb::envelope(std::move(request)));
}

std::optional<HotspotOffer> HotspotJoinModel::offer() const {
  if (!remote().on() || !wifi_.canJoin()) return std::nullopt;
  for (const pb::ConnectedPhone& phone : remote().connected()) {
    if (!phone.has_hotspot()) continue;
    HotspotOffer offer{QString::fromStdString(phone.id()), QString::fromStdString(phone.hotspot().name()),
                       QString::fromStdString(phone.hotspot().password())};
    // The whole offer is compared, so a phone that comes back with a new password is asked about
    // again.
    if (!declined_.contains(offer)) return offer;
  }
  return std::nullopt;
}

std::optional<HotspotPrompt> HotspotJoinModel::prompt(const QString& phoneId) const {
  const auto current = offer();
  if (!current || current->phoneId != phoneId) return std::nullopt;
  const Phase& now = phase();
  // The phase may belong to an earlier offer. Its refusal or failure must not be shown on a new
  // one, which gets the plain question instead.
  const bool ofThis = now.offer == current;
  const auto made = [&](const char* note, bool isJoining) {
    return HotspotPrompt{phoneId, current->name, note, isJoining};
  };
  switch (now.step) {
    case Step::idle: return made(offerNote, false);
    case Step::asking:
    case Step::joining:
      if (ofThis) return made(joiningNote, true);
      // While one offer is being asked or joined, no other is put forward.
      return std::nullopt;
    case Step::refused: return made(ofThis ? locationNote : offerNote, false);
    case Step::failed: return made(ofThis ? failedNote : offerNote, false);
    case Step::joined: return std::nullopt;
  }
  return std::nullopt;
}

void HotspotJoinModel::join() {
  const auto current = offer();
  if (!current) return;
  const auto shown = prompt(current->phoneId);
  // `prompt` doubles as the guard: no question, or one already under way, means nothing to join.
  // After a refusal or failure there is a question, so joining can be tried again.
  if (!shown || shown->isJoining) return;
  switch (location_.state()) {
    case LocationState::undetermined:
      // Set before the request, because the callback goes on only if it finds this phase.
      phase = Phase{Step::asking, *current};
      location_.request([alive = QPointer(this), asked = *current](LocationState answer) {
        if (!alive || !alive->phase().is(Step::asking, asked)) return;
        if (answer != LocationState::granted) {
          alive->phase = Phase{Step::refused, asked};
        } else if (alive->offer() == asked) {
          alive->associate(asked);
        } else {
          // The phone withdrew or changed its offer while permission was being asked, so the
          // question starts afresh.
          alive->phase = Phase{};
        }
      });
      return;
    case LocationState::denied: phase = Phase{Step::refused, *current}; return;
    case LocationState::granted: associate(*current); return;
  }
}

void HotspotJoinModel::associate(const HotspotOffer& offer) {
  // Read before joining, as afterwards the current network would be the hotspot.
  const std::optional<QString> previous = wifi_.currentNetwork();
  phase = Phase{Step::joining, offer};
  wifi_.join(offer.name, offer.password, [alive = QPointer(this), offer, previous](bool joined) {
    if (!alive || !alive->phase().is(Step::joining, offer)) return;
    if (joined) {
      alive->phase = Phase{Step::joined, offer, previous};
      // Keeps the same offer from being asked again once the phone has left.
      alive->declined_.insert(offer);
    } else {
      alive->phase = Phase{Step::failed, offer};
    }
  });
}

void HotspotJoinModel::see(const pb::RemoteStatus& status) {
  remote = status;
  const Phase& now = phase();
  if (now.step != Step::joined || !now.offer) return;
  const std::string phoneId = now.offer->phoneId.toStdString();
  const bool stays =
      status.on() && std::ranges::any_of(status.connected(), [&](const pb::ConnectedPhone& phone) {
        return phone.id() == phoneId;
      });
  if (stays) return;
  // Copied out first: `now` refers into `phase`, which the next line overwrites.
  const std::optional<QString> previous = now.previous;
  phase = Phase{};
  wifi_.rejoin(previous, false);
}

void HotspotJoinModel::end() {
  if (phase().step != Step::joined) return;
  const std::optional<QString> previous = phase().previous;
  phase = Phase{};
  wifi_.rejoin(previous, true);
}

void HotspotJoinModel::notNow() {
  const auto current = offer();
  if (!current) return;
  declined_.insert(*current);
  const Step step = phase().step;
  // A joined phase stays, since it holds the network to go back to.
  if (step != Step::joined && step != Step::idle) phase = Phase{};
}

}  // namespace qlm
