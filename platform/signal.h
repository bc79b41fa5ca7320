// A plain event that others can listen to. Main thread only.
//
// A listener ends with its context object, so nobody has to disconnect in a destructor. Listeners
// may connect, disconnect or destroy the signal's owner while it is being emitted.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/watch.h"

namespace qlm {

// Lets one listener be ended before its context goes. Dropping the handle ends nothing.
class Connection {
 public:
  struct State {
    QPointer<const QObject> context;
  };

  Connection() = default;
  explicit Connection(std::weak_ptr<State> state) : state_(std::move(state)) {}

  void disconnect() {
    if (const auto state = state_.lock()) state->context.clear();
  }

  [[nodiscard]] bool isConnected() const {
    const auto state = state_.lock();
    return state && state->context;
  }

 private:
  std::weak_ptr<State> state_;
};

template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    for (const auto& listener : listeners_) listener->context.clear();
  }

  // The listener takes the signal's arguments, or none at all.
  template <class Listener>
  Connection connect(const QObject* context, Listener listener) const {
    std::erase_if(listeners_, [](const auto& entry) { return !entry->context; });
    const auto entry = std::make_shared<Entry>();
    entry->context = context;
    if constexpr (std::invocable<Listener&, const Args&...>) {
      entry->call = std::move(listener);
    } else {
      entry->call = [listener = std::move(listener)](const Args&...) mutable { listener(); };
    }
    listeners_.push_back(entry);
    return Connection(entry);
  }

  void emit(const Args&... args) const {
    if (listeners_.empty()) return;
    const Untracked untracked;
    for (const auto listeners = listeners_; const auto& listener : listeners) {
      if (listener->context) listener->call(args...);
    }
  }

 private:
  struct Entry : Connection::State {
    std::function<void(const Args&...)> call;
  };

  mutable std::vector<std::shared_ptr<Entry>> listeners_;
};

}  // namespace qlm
