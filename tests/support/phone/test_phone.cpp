/*
 * Drives the phone's end of a Noise session, turning calls and controls into encrypted frames and
 * incoming messages back into frames, closes or silence. A pipe must be set first, by `connect`,
 * `connect_url` or `use`; `greet` then runs the handshake, and only its success gives the
 * transport that `send_frame` and decryption rest on. Reading goes through `next`, which serves
 * what `keep_up` set aside before it touches the pipe. A WebSocket and a queue of chunks look
 * alike behind the pipe, so nothing above it depends on the link in use.
 */
#include "tests/support/phone/test_phone.h"

#include <fmt/format.h>

#include <utility>

#include "core/qlm-base/base64.h"
#include "core/qlm-net/remote/store/store.h"

namespace qlm_test {

using qlm_net::remote::noise::Handshake;
using qlm_net::remote::noise::Key;
using namespace qlm_net::server;

std::optional<PairingLink> parse_pairing_link(std::string_view link) {
  constexpr std::string_view prefix = "quillmere://pair?v=1&";
  if (!link.starts_with(prefix)) return std::nullopt;
  // The prefix holds the version, so a link with another version, or with its fields before `v`,
  // is refused as a whole.
  link.remove_prefix(prefix.size());
  PairingLink parsed;
  while (!link.empty()) {
    const auto part = link.substr(0, link.find('&'));
    // The last field has no `&` after it, so the one extra character is capped at what is left.
    // For `code=12&name=A`, 8 characters go first, then the remaining 6 rather than 7.
    link.remove_prefix(std::min(link.size(), part.size() + 1));
    const auto equals = part.find('=');
    // A field without `=` refuses the link, and so does an empty one between two `&`. Unknown
    // names pass unnoticed, a repeated name keeps its last value, and an absent one keeps its
    // default.
    if (equals == std::string_view::npos) return std::nullopt;
    const auto name = part.substr(0, equals);
    const auto value = part.substr(equals + 1);
    if (name == "host") parsed.host = value;
    if (name == "code") parsed.code = value;
    if (name == "name") parsed.name = value;
    if (name == "key") {
      const auto bytes = qlm_base::base64url_decode(value);
      // The copy below writes into a fixed-size key, so the length must be settled before it.
      if (!bytes || bytes->size() != 32) return std::nullopt;
      std::copy(bytes->begin(), bytes->end(), parsed.key.begin());
    }
  }
  return parsed;
}

TestPhone::TestPhone(std::string name, qlm_net::remote::noise::KeyPair key) : name_(std::move(name)), key_(key) {}

std::string TestPhone::id() const { return qlm_net::remote::store::fingerprint(key_.public_key); }

namespace {

class WebSocketPipe : public PhonePipe {
 public:
  explicit WebSocketPipe(WebSocketClient socket) : socket_(std::move(socket)) {}
  void send_binary(std::string_view bytes) override { (void)socket_.send_binary(bytes); }
  void send_text(std::string_view text) override { (void)socket_.send_text(text); }
  ReadResult read(std::chrono::milliseconds timeout) override { return socket_.read(timeout); }

 private:
  WebSocketClient socket_;
};

}  // namespace

ChunkPipe::ChunkPipe(std::function<bool(std::string)> write, std::size_t chunk)
    : write_(std::move(write)), chunk_(chunk) {}

void ChunkPipe::deliver(std::optional<std::string> chunk) {
  {
    const std::scoped_lock lock(mutex_);
    // An empty optional queues up behind the chunks already there, so the reader gets everything
    // sent before the end.
    chunks_.push_back(std::move(chunk));
  }
  arrived_.notify_all();
}

bool ChunkPipe::ended() const {
  const std::scoped_lock lock(mutex_);
  // Turns true only once `read` has reached the end marker, not when `deliver` queued it.
  return ended_;
}

void ChunkPipe::send_binary(std::string_view bytes) {
  auto chunks = chunker_.message(bytes, chunk_);
  if (!chunks) return;
  for (auto& chunk : *chunks) (void)write_(std::move(chunk));
}

// Bluetooth carries no text: what a phone can do instead is write a chunk that breaks the rules.
void ChunkPipe::send_text(std::string_view text) { (void)write_("\x1f" + std::string(text)); }

// Joins chunks until they make a whole message, a close or an error. One deadline covers them all,
// so a slow trickle of chunks does not extend the wait. What the reassembler holds of an
// unfinished message survives a timeout, and the next read goes on from there.
ReadResult ChunkPipe::read(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::optional<std::string> chunk;
    {
      std::unique_lock lock(mutex_);
      // Checks the queue even when the deadline has passed, so a zero timeout still takes chunks
      // that are waiting.
      if (!arrived_.wait_until(lock, deadline, [&] { return !chunks_.empty(); })) return TimedOut{};
      chunk = std::move(chunks_.front());
      chunks_.pop_front();
      if (!chunk) {
        ended_ = true;
        return ReadFailed{"the link ended"};
      }
    }
    auto pushed = reassembler_.push(*chunk);
    if (auto* whole = std::get_if<qlm_net::remote::ble::Whole>(&pushed)) return BinaryMessage{std::move(whole->bytes)};
    if (auto* closed = std::get_if<qlm_net::remote::ble::ClosedBy>(&pushed)) {
      return Closed{closed->code, closed->reason};
    }
    if (std::holds_alternative<qlm_net::remote::ble::Rejected>(pushed)) return ReadFailed{"a bad chunk"};
  }
}

bool TestPhone::connect(std::string_view host) { return connect_url(fmt::format("ws://{}/remote/v1", host)); }

bool TestPhone::connect_url(const std::string& url) {
  // The transport's keys belong to one handshake on one link, so they go before the new link
  // opens, even if it then fails to.
  transport_.reset();
  auto socket = WebSocketClient::connect(url);
  if (!socket) return false;
  socket_ = std::make_shared<WebSocketPipe>(std::move(*socket));
  return true;
}

void TestPhone::use(std::shared_ptr<PhonePipe> pipe) {
  transport_.reset();
  socket_ = std::move(pipe);
}

std::string TestPhone::first_message(const Key& computer, std::optional<std::string> code) {
  // Each call starts a new handshake and drops the one before, so the reply that `greet` reads
  // must answer the latest message made here.
  handshake_.emplace(Handshake::initiator(key_, computer));
  // The name and code go into the JSON unescaped, so they must hold no quotes or backslashes. With
  // a code the text is `{"name":"Test phone","code":"123456"}`.
  std::string hello = fmt::format(R"({{"name":"{}")", name_);
  if (code) hello += fmt::format(R"(,"code":"{}")", *code);
  hello += "}";
  return handshake_->write_message(hello);
}

std::optional<std::string> TestPhone::hello(std::string_view host, const Key& computer,
                                            std::optional<std::string> code) {
  if (!connect(host)) return std::nullopt;
  return greet(computer, std::move(code));
}

std::optional<std::string> TestPhone::greet(const Key& computer, std::optional<std::string> code) {
  send_raw(first_message(computer, std::move(code)));
  for (;;) {
    // The 20 seconds apply to each read, so a ping or pong starts them afresh.
    auto read = socket_->read(std::chrono::seconds(20));
    if (auto* message = std::get_if<BinaryMessage>(&read)) {
      auto welcome = handshake_->read_message(message->bytes);
      // Splits only after a reply that was accepted and completed the handshake; otherwise the
      // transport stays unset and `send_frame` must not be called.
      if (welcome && handshake_->finished()) transport_ = handshake_->split();
      return welcome;
    }
    if (std::holds_alternative<Ping>(read) || std::holds_alternative<Pong>(read)) continue;
    return std::nullopt;
  }
}

void TestPhone::send_raw(std::string_view bytes) { socket_->send_binary(bytes); }
void TestPhone::send_text(std::string_view text) { socket_->send_text(text); }
void TestPhone::send_frame(std::string_view frame) { send_raw(transport_->encrypt(frame)); }

void TestPhone::send_call(const pb::Request& request, std::uint32_t id) {
  std::string frame(1, '\x01');
  // The id follows the kind byte with its highest byte first: 258 goes out as 00 00 01 02. `call`
  // reads the id of an answer in the same order.
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>((id >> shift) & 0xff);
  send_frame(frame + request.SerializeAsString());
}

void TestPhone::send_control(std::string_view json) { send_frame("\x05" + std::string(json)); }

Heard TestPhone::next(std::chrono::milliseconds wait) {
  // Kept items come first, so order is preserved, and `wait` plays no part while there are some.
  if (kept_.empty()) return read_next(wait);
  Heard heard = std::move(kept_.front());
  kept_.pop_front();
  return heard;
}

void TestPhone::keep_up() {
  for (;;) {
    Heard heard = read_next(std::chrono::milliseconds(1));
    if (std::holds_alternative<PhoneSilence>(heard)) return;
    const bool ended = std::holds_alternative<PhoneClosed>(heard);
    kept_.push_back(std::move(heard));
    // Nothing can follow a close, and reading on would only queue failures without end.
    if (ended) return;
  }
}

Heard TestPhone::read_next(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast rounds down, so the last fraction of a millisecond would become a zero timeout.
    // With the 1 ms that `keep_up` passes, what is left is already below 1 and is raised back to
    // it.
    auto read = socket_->read(std::max(left, std::chrono::milliseconds(1)));
    if (auto* message = std::get_if<BinaryMessage>(&read)) {
      const auto frame = transport_ ? transport_->decrypt(message->bytes) : std::nullopt;
      // An empty frame has no kind byte to read, so it ends the session just as a failed
      // decryption does.
      if (!frame || frame->empty()) return PhoneClosed{0, "undecryptable"};
      return PhoneFrame{static_cast<std::uint8_t>((*frame)[0]), frame->substr(1)};
    }
    if (auto* close = std::get_if<Closed>(&read)) return PhoneClosed{close->code, close->reason};
    if (std::holds_alternative<ReadFailed>(read)) return PhoneClosed{0, "link failed"};
    if (std::holds_alternative<TimedOut>(read)) break;
    if (std::holds_alternative<Ping>(read)) ++pings_;
  }
  return PhoneSilence{};
}

std::optional<PhoneFrame> TestPhone::next_of_kind(std::uint8_t kind, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    auto heard = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (auto* frame = std::get_if<PhoneFrame>(&heard)) {
      if (frame->kind == kind) return *frame;
      // Frames of other kinds are dropped here, not kept, so a later `next` won't see them.
      continue;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<pb::Response> TestPhone::call(const pb::Request& request, std::uint32_t id) {
  send_call(request, id);
  for (;;) {
    auto frame = next_of_kind(2);
    if (!frame) return std::nullopt;
    if (frame->body.size() < 4) return std::nullopt;
    std::uint32_t answered = 0;
    // The cast to an unsigned byte keeps a byte above 0x7f from being sign-extended over the bytes
    // already gathered.
    for (int i = 0; i < 4; ++i) answered = (answered << 8) | static_cast<std::uint8_t>(frame->body[i]);
    // An answer to another id is discarded, so calls sent together can't be collected one by one
    // in a different order. Each further wait gets its own full time.
    if (answered != id) continue;
    pb::Response response;
    if (!response.ParseFromString(frame->body.substr(4))) return std::nullopt;
    return response;
  }
}

std::optional<PhoneClosed> TestPhone::closed(std::chrono::milliseconds wait) {
  // Takes the whole kept queue, so frames read ahead are gone afterwards, whether or not a close
  // was among them.
  for (const Heard& heard : std::exchange(kept_, {})) {
    if (const auto* close = std::get_if<PhoneClosed>(&heard)) return *close;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    // Messages are passed over without decryption and pings without being counted in `pings_`,
    // since only the end of the link matters here.
    auto read = socket_->read(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (auto* close = std::get_if<Closed>(&read)) return PhoneClosed{close->code, close->reason};
    if (std::holds_alternative<ReadFailed>(read)) return PhoneClosed{0, "link failed"};
    if (std::holds_alternative<TimedOut>(read)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qlm_test
