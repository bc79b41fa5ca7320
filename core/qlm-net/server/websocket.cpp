#include "core/qlm-net/server/websocket.h"

#include "core/qlm-net/server/detail/websocket_impl.h"

namespace qlm_net::server {

WebSocket::WebSocket(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebSocket::WebSocket(WebSocket&&) noexcept = default;
WebSocket& WebSocket::operator=(WebSocket&&) noexcept = default;
WebSocket::~WebSocket() = default;

const ConnectionInfo& WebSocket::connection() const { return impl_->info; }

void WebSocket::settle() {
  if (impl_->slot) impl_->slot->settled = true;
}

void WebSocket::drop() {
  beast::error_code ignored;
  beast::get_lowest_layer(impl_->stream).socket().close(ignored);
}

ServerStream& stream_of(WebSocket& socket) { return socket.impl().stream; }

}  // namespace qlm_net::server
