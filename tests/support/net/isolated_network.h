// A network of the test's own: a network namespace holding nothing but its loopback, which the
// test can take down and bring up again, as a cable pulled out and put back. Servers made and
// programs started inside `inside` listen and connect there; the rest of the test process stays
// on the machine's network. Needs the right to make network namespaces: when it is missing,
// `refusal()` says so in a sentence and nothing else works. Made and used on one thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/qlm-base/scope_guard.h"

namespace qlm_test::net {

class IsolatedNetwork {
 public:
  IsolatedNetwork();
  IsolatedNetwork(const IsolatedNetwork&) = delete;
  IsolatedNetwork& operator=(const IsolatedNetwork&) = delete;
  ~IsolatedNetwork();

  // Empty when the network was made; otherwise why not.
  [[nodiscard]] const std::string& refusal() const { return refusal_; }

  // Runs `work` on the calling thread with the thread inside the network: every socket it opens,
  // thread it starts and process it launches belongs there, and stays there after it returns.
  template <typename Work>
  decltype(auto) inside(Work&& work) {
    enter();
    const qlm_base::ScopeGuard back([this] { leave(); });
    return std::forward<Work>(work)();
  }

  // The loopback goes down: packets in flight and those sent later are lost, connections already
  // made stay open on both ends, and new ones get no answer. `bring_up` undoes it.
  void take_down();
  void bring_up();

  // Whether a TCP connection of the network holds bytes written that the other end has not
  // acknowledged: with the loopback down, bytes lost on the way (or held back by the kernel, when
  // the reader's window is full).
  [[nodiscard]] bool holds_lost_bytes();

 private:
  void enter();
  void leave() noexcept;
  void set_up(bool up);

  std::string refusal_;
  int outside_ = -1;   // the namespace the thread came from
  int namespace_ = -1;
  int control_ = -1;   // a socket of the namespace, for its interface's flags
};

}  // namespace qlm_test::net
