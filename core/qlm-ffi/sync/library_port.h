// How church sync reaches the library: through requests to the dispatcher and a few small operations
// over it, behind a gate that the sync control closes when the core goes. The jobs and the
// publisher hold the gate weakly and enter it only while they need the library; closing it waits
// for those inside and turns every later entry away.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>

#include "core/qlm-proto/messages.h"

namespace qlm_store {
class JobRunner;
}

namespace qlm_ffi {
class LiveDispatcher;
}

namespace qlm_ffi::sync {

// A refusal or a failed call: the words and, for a refusal, its status.
struct Refused {
  std::string text;
  pb::Response::QlmStatus status = pb::Response::QLM_ERR_INTERNAL;
};

class Gate {
 public:
  explicit Gate(LiveDispatcher& dispatcher) : dispatcher_(&dispatcher) {}

  // While held, the dispatcher stays; none once the gate is closed.
  class Lease {
   public:
    [[nodiscard]] LiveDispatcher& dispatcher() const { return *dispatcher_; }

   private:
    friend class Gate;
    Lease(std::shared_lock<std::shared_mutex> lock, LiveDispatcher* dispatcher)
        : lock_(std::move(lock)), dispatcher_(dispatcher) {}
    std::shared_lock<std::shared_mutex> lock_;
    LiveDispatcher* dispatcher_;
  };

  [[nodiscard]] std::optional<Lease> enter();
  // Waits for those inside, then turns every later entry away.
  void close();

 private:
  std::shared_mutex mutex_;
  LiveDispatcher* dispatcher_;
};

// One request; the answer, or the refusal or failure in words. The request's kind must be set.
[[nodiscard]] std::expected<pb::Response, Refused> call(LiveDispatcher& dispatcher, pb::Request request);

// The "sync" settings: whether to publish, and the church server's address ("" when none).
struct SyncChoice {
  bool publish_live = true;
  std::string server;
};
[[nodiscard]] std::expected<SyncChoice, std::string> sync_settings(LiveDispatcher& dispatcher);
[[nodiscard]] std::expected<void, std::string> set_sync_settings(LiveDispatcher& dispatcher,
                                                                 const SyncChoice& choice);
[[nodiscard]] qlm_store::JobRunner& io_pool(LiveDispatcher& dispatcher);
// The library's default translation; a present code may be blank.
[[nodiscard]] std::optional<std::string> default_translation_code(LiveDispatcher& dispatcher);

}  // namespace qlm_ffi::sync
