// A client over the real engine whose answers a test may alter on their way back.
#pragma once

#include <functional>

#include "models/client/core_client.h"

namespace qlm {

class TamperedCore final : public CoreClient {
 public:
  explicit TamperedCore(CoreClient& real) : real_(real) {}

  std::function<void(const pb::Request&, pb::Response&)> tamper = [](const auto&, auto&) {};

  pb::Response call(const pb::Request& request) override {
    pb::Response response = real_.call(request);
    tamper(request, response);
    return response;
  }
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override {
    return real_.subscribeToEvents(context, std::move(handler));
  }
  [[nodiscard]] QlmCore* rawHandle() const override { return real_.rawHandle(); }

 private:
  CoreClient& real_;
};

}  // namespace qlm
