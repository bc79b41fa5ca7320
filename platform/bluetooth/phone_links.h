// The phones subscribed to the Bluetooth door's notifications, and which one of them holds the
// engine's link. bluetoothd sends one notification to every subscriber, so one phone at a time
// has a link; the others wait, in the order they subscribed, until it leaves.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/bluetooth/bluetooth_door.h"

class QSocketNotifier;

namespace qlm {

class PhoneLinks final : public QObject {
 public:
  // The engine must outlive the links. Lives on the door's thread.
  PhoneLinks(BleEngine& engine, QObject* parent);
  ~PhoneLinks() override;
  PhoneLinks(const PhoneLinks&) = delete;
  PhoneLinks& operator=(const PhoneLinks&) = delete;

  // While closed, no phone is given a link.
  void setOpen(bool open) { isOpen_ = open; }

  // A phone subscribed to notifications, each at most `mtu` bytes with the ATT header. It replaces
  // the same phone's earlier subscription. Gives the phone's end of the notification socket, which
  // the caller hands to bluetoothd and closes, or -1 when there is none.
  int subscribe(const QString& device, std::uint32_t mtu);

  enum class Write : std::uint8_t { taken, noLink, refused };
  // A phone's write, handed to the engine if that phone holds the link. A refused chunk ends it.
  Write receive(const QString& device, const QByteArray& chunk);

  // The engine's bytes for `link`, queued for its phone's socket.
  void send(std::uint64_t link, const QByteArray& bytes);
  // The engine ended `link`: its phone keeps its subscription without a link, and the next gets it.
  void ended(std::uint64_t link);

  // Closes every link with the engine; the phones stay subscribed.
  void closeAll();
  // Forgets every link without telling the engine, which has already let them go.
  void forgetAll();
  // Lets every phone go.
  void hangUpAll();

 private:
  struct Subscription {
    QString device;
    int socket = -1;
    std::uint32_t largest = 20;
    std::uint64_t link = 0;  // 0: subscribed without a link.
    std::deque<QByteArray> pending;
    QSocketNotifier* hangUps = nullptr;
    QSocketNotifier* room = nullptr;
    std::uint64_t order = 0;
  };

  void drain(const QString& device);
  [[nodiscard]] bool hasLink() const;
  void openLink(Subscription& subscription);
  void promote(const QString& passedOver = {});
  static void hangUp(Subscription& subscription);
  void pump();

  BleEngine& engine_;
  bool isOpen_ = false;
  std::map<QString, Subscription> subscriptions_;
  std::uint64_t order_ = 0;
};

}  // namespace qlm
