// A plain event that others can listen to. Main thread only.
//
// A listener ends with its context object, so nobody has to disconnect in a destructor. Listeners
// may connect, disconnect or destroy the signal's owner while it is being emitted.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <utility>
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
    // What a listener holds goes with its context: a listener that holds the signal's own owner
    // would otherwise keep both alive for good.
    if (context != nullptr) {
      entry->ended = QObject::connect(context, &QObject::destroyed, [weak = std::weak_ptr(entry)] {
        if (const auto ended = weak.lock()) ended->release();
      });
    }
    listeners_.push_back(entry);
    return Connection(entry);
  }

  void emit(const Args&... args) const {
    if (listeners_.empty()) return;
    const Untracked untracked;
    for (const auto listeners = listeners_; const auto& listener : listeners) {
      if (!listener->context || !listener->call) continue;
      ++listener->calling;
      listener->call(args...);
      if (--listener->calling == 0 && !listener->context) listener->release();
    }
  }

 private:
  struct Entry : Connection::State {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() { QObject::disconnect(ended); }

    // A listener that is running, and so ends its own context, lets go once it returns.
    void release() {
      if (calling != 0) return;
      const auto dropped = std::exchange(call, nullptr);
    }

    std::function<void(const Args&...)> call;
    QMetaObject::Connection ended;
    int calling = 0;
  };

  mutable std::vector<std::shared_ptr<Entry>> listeners_;
};

}  // namespace qlm
