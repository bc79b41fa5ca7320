/*
 * Connects the models to the engine through its C interface. Requests are serialized, sent and
 * answered on the calling thread. Events arrive on the engine's own thread, where the scene hook
 * runs, and are then posted as bytes to the main thread to be decoded, checked for gaps and
 * emitted. The handle ties these together: once close() has emptied it, calls throw and events
 * still queued are dropped.
 */
#include "models/client/core.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <limits>

#include "core/qlm-base/scope_guard.h"
#include "platform/log.h"
#include "platform/main_queue.h"

namespace qlm {
namespace {

using Kind = CoreError::Kind;

QlmCore* openEngine(const std::filesystem::path& root,
                    const std::optional<std::filesystem::path>& installBase, std::uint32_t abiVersion) {
  // Compared before anything is opened, so a library of another version never gets to create an
  // engine.
  if (qlm_abi_version() != abiVersion) throw CoreError::abiMismatch(abiVersion, qlm_abi_version());
  QlmCore* handle = installBase ? qlm_core_create_in(root.c_str(), installBase->c_str(), abiVersion)
                                : qlm_core_create(root.c_str(), abiVersion);
  if (!handle) throw CoreError(Kind::nullCore, qlm_last_error());
  return handle;
}

}  // namespace

Core::Core(const std::filesystem::path& libraryRoot, const std::optional<std::filesystem::path>& installBase,
           std::uint32_t abiVersion)
    : handle_(openEngine(libraryRoot, installBase, abiVersion)), ownsEngine_(true) {
  listen();
}

Core::Core(QlmCore* borrowed) : handle_(borrowed), ownsEngine_(false) { listen(); }

Core::~Core() { close(); }

// Walks the top-level tags and skips over their contents, which is cheap enough for the event
// thread. Malformed bytes, or more than an int can count, answer false unless the field was found
// first.
bool Core::announcesNewScene(std::span<const std::uint8_t> event) {
  using google::protobuf::internal::WireFormatLite;
  if (event.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  google::protobuf::io::CodedInputStream input(event.data(), static_cast<int>(event.size()));
  while (const std::uint32_t tag = input.ReadTag()) {
    if (WireFormatLite::GetTagFieldNumber(tag) == pb::Event::kLiveStateChangedFieldNumber) return true;
    if (!WireFormatLite::SkipField(&input, tag)) return false;
  }
  return false;
}

// One subscription serves every model, so an event is copied and decoded once. The engine refuses
// calls from its event thread, which therefore does nothing but hand the bytes over.
void Core::listen() {
  const QlmEventCallback handOver = [](void* user, QlmBuf event) {
    if (!user || !event.data || event.len < 1) return;
    auto* core = static_cast<Core*>(user);
    // The hook runs before the bytes are posted, so the outputs learn of a scene ahead of the
    // models.
    if (announcesNewScene({event.data, event.len})) {
      core->newScene_.with([](const std::function<void()>& hook) {
        if (hook) hook();
      });
    }
    postToMain(&core->lifetime_,
               [core, bytes = std::string(event.data, event.data + event.len)] { core->deliver(bytes); });
  };
  if (const QlmStatus status = qlm_core_subscribe(handle_, handOver, this, &subscription_);
      status != QLM_OK) {
    // The error is read before close(), whose own engine calls could replace it. close() is needed
    // here because a constructor that throws does not run the destructor.
    const CoreError error = CoreError::fromStatus(status, qlm_last_error());
    close();
    throw error;
  }
}

// The handle is emptied first, so a second call, such as the destructor's, does nothing and
// answers empty. Unsubscribing comes before destroying, and a borrowed engine is only unsubscribed
// from.
QString Core::close() {
  QlmCore* handle = std::exchange(handle_, nullptr);
  if (!handle) return {};
  qlm_core_unsubscribe(handle, subscription_);
  if (!ownsEngine_) return {};

  qlm_core_destroy(handle);
  const QString unsaved = qs(qlm_last_error());
  if (!unsaved.isEmpty()) logError("{}", unsaved);
  return unsaved;
}

pb::Response Core::call(const pb::Request& request) {
  if (!handle_) throw CoreError(Kind::nullCore, "Core handle is deallocated");
  std::string bytes;
  if (!request.SerializeToString(&bytes))
    throw CoreError(Kind::serializationError, "the request is too large");

  QlmBuf buffer{};
  const QlmStatus status =
      qlm_core_call(handle_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &buffer);
  if (status != QLM_OK) throw CoreError::fromStatus(status, qlm_last_error());
  // Set up only once the call has succeeded, and before parsing, so that the buffer is released
  // even when a malformed response throws.
  const qlm_base::ScopeGuard release([&] { qlm_buf_release(handle_, buffer); });

  pb::Response response;
  if (!response.ParseFromArray(buffer.data, static_cast<int>(buffer.len))) {
    throw CoreError(Kind::deserializationError, "the response is malformed");
  }
  return response;
}

Connection Core::subscribeToEvents(const QObject* context, EventHandler handler) {
  // Shared because both the connection and the greeting posted below may call the handler.
  const auto shared = std::make_shared<EventHandler>(std::move(handler));
  const Connection connection =
      events_.connect(context, [shared](const pb::Event& event) { (*shared)(event); });
  if (latestLiveState_) {
    // A newer state that arrives in the meantime reaches the handler by itself.
    postToMain(&lifetime_, [this, connection, shared, state = latestLiveState_] {
      // Compares pointers, not contents: a newer event has replaced the pointer, and repeating the
      // older state after it would set the subscriber back.
      if (connection.isConnected() && state == latestLiveState_) (*shared)(*state);
    });
  }
  return connection;
}

void Core::deliver(const std::string& bytes) {
  if (!handle_) return;
  const auto event = std::make_shared<pb::Event>();
  if (!event->ParseFromString(bytes)) {
    logError("QuillmereCore: failed to decode event ({} bytes): the message is malformed", bytes.size());
    return;
  }
  const bool missed = missedBefore(*event);
  if (event->has_live_state_changed()) latestLiveState_ = event;
  // The event goes out even after a gap. The notice follows on a later turn as an empty event,
  // whose number is 0.
  events_.emit(*event);
  // One notice a turn of the event loop, however many gaps a burst showed.
  if (!missed || std::exchange(noticePosted_, true)) return;
  postToMain(&lifetime_, [this] {
    noticePosted_ = false;
    if (handle_) events_.emit(pb::Event());
  });
}

// The bus hands each subscriber its events in the order of their numbers, so a number that skips
// ahead means copies were dropped; a number at or below the last is the greeting's, or late.
bool Core::missedBefore(const pb::Event& event) {
  const std::uint64_t seq = event.seq();
  // An unnumbered event says nothing about order and leaves the count untouched.
  if (seq == 0) return false;
  // The maximum keeps a late event from moving the count back. After 7, a 6 leaves it at 7, and a
  // 10 then means that 8 and 9 were dropped.
  const std::uint64_t last = std::exchange(lastSeq_, std::max(lastSeq_, seq));
  switch (count_) {
    case Count::atFirst:
      // A live state that comes first is taken for the greeting. Its number may be old, so the
      // event after it is accepted unchecked too; any other first event starts the count at once.
      count_ = event.has_live_state_changed() ? Count::afterGreeting : Count::counting;
      return false;
    case Count::afterGreeting: count_ = Count::counting; return false;
    case Count::counting: break;
  }
  if (seq <= last + 1) return false;
  logWarning("QuillmereCore: {} event(s) were dropped before event {}; the models read their state again",
             seq - last - 1, seq);
  return true;
}

}  // namespace qlm
