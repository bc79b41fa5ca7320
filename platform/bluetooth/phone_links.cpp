/*
 * Keeps one socket pair per subscribed phone and lets at most one of those phones hold an engine
 * link. Subscribing opens a link if none is held; when the holder leaves or the engine ends its
 * link, promote() picks the next phone. Engine bytes wait in the holder's queue, and pump() moves
 * them to its socket as room allows. A hang-up is noticed on the read side, in drain(). The
 * notifiers and the map belong to one thread, so nothing here is locked.
 */
#include "platform/bluetooth/phone_links.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

#include "platform/log.h"

namespace qlm {

PhoneLinks::PhoneLinks(BleEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

PhoneLinks::~PhoneLinks() {
  for (auto& [device, subscription] : subscriptions_) hangUp(subscription);
}

int PhoneLinks::subscribe(const QString& device, std::uint32_t mtu) {
  if (const auto again = subscriptions_.find(device); again != subscriptions_.end()) {
    // The old link is closed and nobody is promoted, so a holder that subscribes again gets a new
    // link ahead of those waiting. A phone that was waiting gets a new order number and goes to
    // the back.
    if (again->second.link != 0 && engine_.isAvailable()) engine_.close(again->second.link);
    hangUp(again->second);
    subscriptions_.erase(again);
  }
  int pair[2];
  // SOCK_SEQPACKET keeps message boundaries, so each send stays one notification instead of
  // merging with the next.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return -1;

  Subscription& subscription = subscriptions_[device];
  subscription.device = device;
  subscription.socket = pair[0];
  // The ATT header of a notification takes 3 bytes, one for the opcode and two for the handle, so
  // an MTU of 185 leaves 182. The caller must pass at least 3.
  subscription.largest = mtu - 3;
  subscription.order = ++order_;
  subscription.hangUps = new QSocketNotifier(pair[0], QSocketNotifier::Read, this);
  // The handlers hold the device and look it up again, since the entry may be gone by the time
  // they run.
  connect(subscription.hangUps, &QSocketNotifier::activated, this, [this, device] { drain(device); });
  subscription.room = new QSocketNotifier(pair[0], QSocketNotifier::Write, this);
  // A socket with room is writable nearly all the time, so this notifier would fire without end;
  // pump() turns it on only when the socket is full.
  subscription.room->setEnabled(false);
  connect(subscription.room, &QSocketNotifier::activated, this, [this, device] {
    if (const auto found = subscriptions_.find(device); found != subscriptions_.end())
      found->second.room->setEnabled(false);
    pump();
  });
  if (!hasLink()) openLink(subscription);
  return pair[1];
}

PhoneLinks::Write PhoneLinks::receive(const QString& device, const QByteArray& chunk) {
  const auto found = subscriptions_.find(device);
  if (found == subscriptions_.end() || found->second.link == 0) return Write::noLink;
  const QlmStatus status =
      engine_.receive(found->second.link, reinterpret_cast<const std::uint8_t*>(chunk.constData()),
                      std::uint64_t(chunk.size()));
  if (status != QLM_OK) {
    found->second.link = 0;
    // Dropped so that bytes meant for the old link cannot reach the phone over a later one.
    found->second.pending.clear();
    return Write::refused;
  }
  return Write::taken;
}

void PhoneLinks::send(std::uint64_t link, const QByteArray& bytes) {
  for (auto& [device, subscription] : subscriptions_) {
    // Bytes for a link that nobody holds any more match no entry and are dropped.
    if (subscription.link != link) continue;
    subscription.pending.push_back(bytes);
    // Checked after adding, so the queue may hold exactly pendingLimit chunks and one more ends
    // the link.
    if (subscription.pending.size() > BluetoothDoor::pendingLimit) {
      logWarning("a phone over Bluetooth fell too far behind; closing its link");
      subscription.link = 0;
      subscription.pending.clear();
      if (engine_.isAvailable()) engine_.close(link);
      return;
    }
    pump();
    return;
  }
}

// The link must not be 0, which would match each waiting phone; onEngine() sends only other values
// here.
void PhoneLinks::ended(std::uint64_t link) {
  QString ended;
  for (auto& [device, subscription] : subscriptions_) {
    if (subscription.link == link) {
      subscription.link = 0;
      subscription.pending.clear();
      ended = device;
    }
  }
  // That phone stays without a link until it subscribes again; another may have it.
  if (!ended.isEmpty()) promote(ended);
}

void PhoneLinks::closeAll() {
  for (auto& [device, subscription] : subscriptions_) {
    if (subscription.link == 0) continue;
    if (engine_.isAvailable()) engine_.close(subscription.link);
    subscription.link = 0;
    subscription.pending.clear();
  }
}

void PhoneLinks::forgetAll() {
  for (auto& [device, subscription] : subscriptions_) {
    subscription.link = 0;
    subscription.pending.clear();
  }
}

void PhoneLinks::hangUpAll() {
  // The engine is not told here, so halt() calls closeAll() beforehand.
  for (auto& [device, subscription] : subscriptions_) hangUp(subscription);
  subscriptions_.clear();
}

// The other end says nothing; a readable socket that gives no bytes has hung up.
void PhoneLinks::drain(const QString& device) {
  const auto found = subscriptions_.find(device);
  if (found == subscriptions_.end()) return;
  char scratch[512];
  for (;;) {
    const ssize_t got = ::recv(found->second.socket, scratch, sizeof scratch, MSG_DONTWAIT);
    if (got > 0) continue;
    // Nothing more to read and no hang-up: the phone stays. Only an end of stream or another error
    // leaves the loop and ends the subscription.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  const bool hadLink = found->second.link != 0;
  if (hadLink && engine_.isAvailable()) engine_.close(found->second.link);
  hangUp(found->second);
  // Erased before promote(), so that the phone that left neither counts as the holder nor can be
  // chosen.
  subscriptions_.erase(found);
  if (hadLink) promote();
}

bool PhoneLinks::hasLink() const {
  return std::ranges::any_of(subscriptions_, [](const auto& entry) { return entry.second.link != 0; });
}

void PhoneLinks::openLink(Subscription& subscription) {
  if (!engine_.isAvailable() || !isOpen_) return;
  std::uint64_t link = 0;
  const QlmStatus status = engine_.open(subscription.largest, &link);
  // A link of 0 counts as a failure even with a good status, since 0 marks a phone without one.
  if (status != QLM_OK || link == 0) {
    logWarning("core did not open a Bluetooth link ({})", int(status));
    return;
  }
  subscription.link = link;
}

// The link is free: the phone that subscribed first among those waiting gets it.
void PhoneLinks::promote(const QString& passedOver) {
  // Keeps to one link at a time; openLink() itself does not check for another holder.
  if (hasLink()) return;
  Subscription* first = nullptr;
  for (auto& [device, subscription] : subscriptions_) {
    if (device == passedOver) continue;
    // The map is sorted by device path, not by arrival, so the lowest order number has to be
    // searched for.
    if (!first || subscription.order < first->order) first = &subscription;
  }
  if (first) openLink(*first);
}

// May run inside a notifier's own signal, so the notifiers go later.
void PhoneLinks::hangUp(Subscription& subscription) {
  for (QSocketNotifier* notifier : {subscription.hangUps, subscription.room}) {
    if (notifier == nullptr) continue;
    // Switched off at once, because the descriptor is closed below while the notifier lives on
    // until the event loop deletes it.
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
  subscription.hangUps = subscription.room = nullptr;
  if (subscription.socket >= 0) ::close(subscription.socket);
  // With the socket at -1 and the notifiers null, a second hang-up does nothing.
  subscription.socket = -1;
}

void PhoneLinks::pump() {
  for (auto& [device, subscription] : subscriptions_) {
    while (subscription.link != 0 && !subscription.pending.empty()) {
      const QByteArray& next = subscription.pending.front();
      // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE would by
      // default end the program.
      const ssize_t sent = ::send(subscription.socket, next.constData(), std::size_t(next.size()),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
      // The chunk stays at the front and is tried again once the notifier reports room. Returning
      // skips nobody, as only one phone has a link.
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        subscription.room->setEnabled(true);
        return;
      }
      // A hang-up shows on the read side, where it ends the subscription.
      subscription.pending.pop_front();
    }
  }
}

}  // namespace qlm
