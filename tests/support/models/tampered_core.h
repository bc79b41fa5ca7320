// A client over the real engine whose answers a test may alter on their way back.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "models/client/core_client.h"

namespace qlm {

class TamperedCore final : public CoreClient {
 public:
  using Tamper = std::function<void(const pb::Request&, pb::Response&)>;

  explicit TamperedCore(CoreClient& real) : real_(real) {}

  // Models call from their worker threads too, and a call of an earlier step may still be on its
  // way when the test changes what it does to answers: each call takes the one in place as it began.
  void setTamper(Tamper tamper) {
    const std::lock_guard lock(mutex_);
    tamper_ = std::make_shared<const Tamper>(std::move(tamper));
  }

  pb::Response call(const pb::Request& request) override {
    pb::Response response = real_.call(request);
    std::shared_ptr<const Tamper> tamper;
    {
      const std::lock_guard lock(mutex_);
      tamper = tamper_;
    }
    (*tamper)(request, response);
    return response;
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return real_.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return real_.rawHandle(); }

 private:
  CoreClient& real_;
  std::mutex mutex_;
  std::shared_ptr<const Tamper> tamper_ = std::make_shared<const Tamper>([](const auto&, auto&) {});
};

}  // namespace qlm
