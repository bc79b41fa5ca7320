/*
 * Lets an encrypted session use one relay stream as an ordinary Link. Incoming items come from the
 * stream's inbox, which the keeper fills; data, pings and closes go into the Outgoing that all
 * streams of the room share.
 */
#include "core/qlm-net/remote/link/link.h"
#include "core/qlm-net/remote/relay/relay.h"

namespace qlm_net::remote::link {
namespace {

class RelayLink final : public Link {
 public:
  explicit RelayLink(std::shared_ptr<relay::Stream> stream) : stream_(std::move(stream)) {}
  // A callback left by recv points to this link, so the inbox is dealt with before the link goes.
  ~RelayLink() override {
    stream_->inbox->forget();
    stream_->inbox->close();
  }

  Layer layer() const override { return Layer::internet; }

  void recv(std::function<void(Incoming)> done) override {
    if (cancelled_) return done(Closed{});
    auto item = stream_->inbox->take();
    if (!item) {
      // With nothing waiting, recv runs again once the inbox calls back, and so sees a cancel made
      // meanwhile.
      stream_->inbox->wait([this, done = std::move(done)]() mutable { recv(std::move(done)); });
      return;
    }
    if (cancelled_) return done(Closed{});
    done(std::move(*item));
  }

  void send(std::string bytes, std::function<void(bool)> done) override {
    // True means queued, not sent; false means the room was left or the queue is full.
    done(stream_->outgoing->put(
        {.kind = relay::ToRelay::Kind::data, .stream = stream_->number, .bytes = std::move(bytes)}));
  }

  void close(std::uint16_t code, std::string reason, std::function<void()> done) override {
    (void)stream_->outgoing->put(
        {.kind = relay::ToRelay::Kind::close, .stream = stream_->number, .bytes = std::move(reason), .code = code});
    done();
  }

  void ping(std::function<void(bool)> done) override {
    done(stream_->outgoing->put({.kind = relay::ToRelay::Kind::ping, .stream = stream_->number}));
  }

  // From here on the keeper will not evict this stream at the cap.
  void settle() override { stream_->settled.store(true); }
  void cancel() override {
    cancelled_ = true;
    stream_->inbox->close();
  }

 private:
  std::shared_ptr<relay::Stream> stream_;
  bool cancelled_ = false;
};

}  // namespace

std::unique_ptr<Link> relay_link(std::shared_ptr<relay::Stream> stream) {
  return std::make_unique<RelayLink>(std::move(stream));
}

}  // namespace qlm_net::remote::link
