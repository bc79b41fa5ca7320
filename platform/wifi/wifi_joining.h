// Joining a Wi-Fi network by name and password, and going back to the network this computer was on,
// for the hotspot that a phone offers. Location access, which some systems ask before a program may
// scan for networks, is an interface of its own; Linux asks none.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/work_queue.h"

namespace qlm {

enum class LocationState : std::uint8_t { undetermined, granted, denied };

class WiFiJoining {
 public:
  virtual ~WiFiJoining() = default;
  // This computer has a Wi-Fi device to join networks with.
  [[nodiscard]] virtual bool canJoin() const = 0;
  // The name of the network the Wi-Fi device is on, if any.
  [[nodiscard]] virtual std::optional<QString> currentNetwork() const = 0;
  // `done` is called once, on the main thread, with whether this computer is now on that network.
  virtual void join(const QString& name, const QString& password, std::function<void(bool)> done) = 0;
  // Goes back to the named network without a password, or leaves every network when there is no name
  // or that fails. With `blocking`, returns once that is done, or once a short wait is over.
  virtual void rejoin(const std::optional<QString>& name, bool blocking) = 0;
};

class LocationPermission {
 public:
  virtual ~LocationPermission() = default;
  [[nodiscard]] virtual LocationState state() const = 0;
  // The answer comes once: before this returns when the state is decided, else later on the main thread.
  virtual void request(std::function<void(LocationState)> answer) = 0;
};

// A computer without Wi-Fi.
class NoWiFi final : public WiFiJoining {
 public:
  [[nodiscard]] bool canJoin() const override { return false; }
  [[nodiscard]] std::optional<QString> currentNetwork() const override { return std::nullopt; }
  void join(const QString&, const QString&, std::function<void(bool)> done) override { done(false); }
  void rejoin(const std::optional<QString>&, bool) override {}
};

// A system that asks no permission before a scan.
class NoLocationNeeded final : public LocationPermission {
 public:
  [[nodiscard]] LocationState state() const override { return LocationState::granted; }
  void request(std::function<void(LocationState)> answer) override { answer(LocationState::granted); }
};

// Over NetworkManager on the system bus. A join is a connection that NetworkManager keeps in memory
// only and forgets once it is over, so the password is written to no profile.
class NetworkManagerJoiner final : public WiFiJoining {
 public:
  // How long a blocking `rejoin` waits at most, so that quitting is never held up by the network.
  static constexpr std::chrono::milliseconds rejoinWait{1500};
  // How long a join may take before it counts as failed.
  static constexpr std::chrono::seconds joinLimit{60};

  NetworkManagerJoiner();
  ~NetworkManagerJoiner() override;

  [[nodiscard]] bool canJoin() const override;
  [[nodiscard]] std::optional<QString> currentNetwork() const override;
  void join(const QString& name, const QString& password, std::function<void(bool)> done) override;
  void rejoin(const std::optional<QString>& name, bool blocking) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
  WorkQueue queue_{"wifi"};
};

}  // namespace qlm
