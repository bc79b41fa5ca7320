/*
 * Lists and opens audio inputs through the PulseAudio client library, with a new server connection
 * for each listing or opening. Connection owns a main-loop thread; callers lock the loop, start a
 * request and sleep in wait until a callback signals. list_inputs closes its connection when it
 * returns, while open hands its own to a PulseStream that keeps it for as long as capture runs.
 * From then on the loop thread brings each fragment through on_read to the sink, and reports a
 * lost stream or server once through end.
 */
#include "core/qlm-listen/source/pulse_backend.h"

#include <pulse/pulseaudio.h>

#include <map>
#include <optional>
#include <utility>

#include "core/qlm-listen/listener/listener.h"
#include "core/qlm-listen/source/sample_formats.h"

namespace qlm_listen::source {
namespace {

// Holds copies, since the server's own structures last only for the callback. list fills id
// afterwards, when the descriptions can be numbered.
struct Source {
  std::string id;
  std::string description;
  std::string name;
  pa_sample_spec spec{};
  pa_channel_map map{};
};

OpenError error_of(int code) {
  if (code == PA_ERR_ACCESS || code == PA_ERR_AUTHKEY) return {OpenError::Kind::denied, {}};
  if (code == PA_ERR_NOENTITY) return {OpenError::Kind::not_found, {}};
  return {OpenError::Kind::failed, pa_strerror(code)};
}

// The wider formats are taken in the machine's own byte order only, so no bytes need swapping.
// Anything else gives nullopt, which open reports as an unsupported format.
std::optional<SampleType> sample_type_of(pa_sample_format_t format) {
  switch (format) {
    case PA_SAMPLE_U8: return SampleType::u8;
    case PA_SAMPLE_S16NE: return SampleType::s16;
    case PA_SAMPLE_S24_32NE: return SampleType::s24_in_32;
    case PA_SAMPLE_S32NE: return SampleType::s32;
    case PA_SAMPLE_FLOAT32NE: return SampleType::f32;
    default: return std::nullopt;
  }
}

// One connection to the server with its own main-loop thread. Its operations lock the loop and wait
// at most `server_wait` for the server's answer.
class Connection {
 public:
  Connection() : loop_(pa_threaded_mainloop_new()) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // The loop thread is stopped first, without the lock, because stopping waits for that thread to
  // end and it may need the lock to do so. After that no callback can run, so the context is taken
  // apart unlocked, and the loop, which the context uses, is freed last.
  ~Connection() {
    if (loop_ == nullptr) return;
    if (started_) pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    pa_threaded_mainloop_free(loop_);
  }

  // Connects; the error when the server cannot be reached in time.
  std::optional<OpenError> connect() {
    if (loop_ == nullptr) return OpenError{OpenError::Kind::failed, "the sound server's main loop could not be made"};
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Quillmere");
    if (context_ == nullptr) return OpenError{OpenError::Kind::failed, "the sound server could not be reached"};
    pa_context_set_state_callback(context_, &Connection::on_context_state, this);
    // The loop thread does not run yet, so no lock is needed up to here. PA_CONTEXT_NOAUTOSPAWN
    // keeps the library from starting a server where none runs.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      return error_of(pa_context_errno(context_));
    }
    if (pa_threaded_mainloop_start(loop_) < 0) {
      return OpenError{OpenError::Kind::failed, "the sound server's main loop could not start"};
    }
    started_ = true;
    Lock lock(loop_);
    const bool ready = wait([this] {
      const pa_context_state_t state = pa_context_get_state(context_);
      return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    // The state is read before ready, so a connection that came up counts even at the last moment.
    // Otherwise ready tells a refusal, which has an error code, from a silence, which has none.
    if (pa_context_get_state(context_) == PA_CONTEXT_READY) return std::nullopt;
    if (!ready) return OpenError{OpenError::Kind::failed, "the sound server did not answer in time"};
    return error_of(pa_context_errno(context_));
  }

  // The server's sources, numbered by description, and the default source's description.
  struct Listing {
    std::vector<Source> sources;
    std::optional<std::string> default_description;
  };
  std::expected<Listing, OpenError> list() {
    Lock lock(loop_);
    // Lives on this stack frame while callbacks on the loop thread write to it; the lock, released
    // only inside wait, keeps the two apart.
    struct Gather {
      Connection* connection;
      std::vector<Source> sources;
      std::optional<std::string> default_name;
      bool sources_done = false;
      bool server_done = false;
    } gather{this, {}, {}, false, false};

    pa_operation* server = pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* info, void* data) {
          auto& g = *static_cast<Gather*>(data);
          if (info != nullptr && info->default_source_name != nullptr) g.default_name = info->default_source_name;
          g.server_done = true;
          g.connection->signal();
        },
        &gather);
    pa_operation* sources = pa_context_get_source_info_list(
        context_,
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
          auto& g = *static_cast<Gather*>(data);
          if (eol != 0 || info == nullptr) {
            g.sources_done = true;
            g.connection->signal();
            return;
          }
          Source source;
          if (info->description != nullptr) source.description = info->description;
          if (info->name != nullptr) source.name = info->name;
          source.spec = info->sample_spec;
          source.map = info->channel_map;
          g.sources.push_back(std::move(source));
        },
        &gather);
    const bool done = wait([&] {
      return (gather.server_done && gather.sources_done) || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    });
    // Cancelling comes before any return: a late answer would otherwise write into gather after it
    // is gone.
    for (pa_operation* operation : {server, sources}) {
      if (operation == nullptr) continue;
      pa_operation_cancel(operation);
      pa_operation_unref(operation);
    }
    if (!done || !gather.sources_done) {
      if (!done) return std::unexpected(OpenError{OpenError::Kind::failed, "the sound server did not answer in time"});
      return std::unexpected(error_of(pa_context_errno(context_)));
    }

    Listing listing;
    std::map<std::string, int> counts;
    for (auto& source : gather.sources) {
      if (source.description.empty()) continue;
      // Two sources called Mic get the ids Mic and Mic#2. The numbers follow the server's order,
      // and sources without a description are left out before counting.
      const int count = ++counts[source.description];
      source.id = count == 1 ? source.description : source.description + "#" + std::to_string(count);
      if (gather.default_name && source.name == *gather.default_name && !listing.default_description) {
        listing.default_description = source.description;
      }
      listing.sources.push_back(std::move(source));
    }
    return listing;
  }

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }
  void signal() const { pa_threaded_mainloop_signal(loop_, 0); }

  // Waits with the loop locked until `done` holds or the bound passes; whether it holds.
  template <typename Done>
  bool wait(Done done) {
    // The alarm makes the bound: its event signals the loop just as an answer does.
    // pa_threaded_mainloop_wait gives up the lock while it sleeps and may wake for other signals,
    // so done is asked again each time. The event is freed before alarm goes out of scope. Must be
    // called with the lock held, and never from a callback.
    struct Alarm {
      Connection* connection;
      bool rang = false;
    } alarm{this};
    pa_time_event* timer = pa_context_rttime_new(
        context_, pa_rtclock_now() + std::chrono::duration_cast<std::chrono::microseconds>(server_wait).count(),
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
          auto& a = *static_cast<Alarm*>(data);
          a.rang = true;
          a.connection->signal();
        },
        &alarm);
    while (!done() && !alarm.rang) pa_threaded_mainloop_wait(loop_);
    if (timer != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    return done();
  }

  // For threads other than the loop's. Callbacks already run with the loop locked and must not
  // take this.
  class Lock {
   public:
    explicit Lock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }

   private:
    pa_threaded_mainloop* loop_;
  };

 private:
  static void on_context_state(pa_context*, void* data) { static_cast<Connection*>(data)->signal(); }

  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
  bool started_ = false;
};

// What the stream's callbacks share, on the connection's loop thread.
struct Capture {
  std::shared_ptr<CaptureSink> sink;
  SampleType type;
  std::uint16_t channels;
  std::uint32_t rate;
  std::vector<float> samples;
  bool ended = false;
};

// Callbacks hold a bare pointer to this object, so it must stay at one address until its
// destructor has removed them. CaptureHandle cannot be copied, which rules out moves as well.
class PulseStream final : public CaptureHandle {
 public:
  PulseStream(std::unique_ptr<Connection> connection, std::unique_ptr<Capture> capture)
      : connection_(std::move(connection)), capture_(std::move(capture)) {}

  std::optional<OpenError> start(const Source& source) {
    Connection::Lock lock(connection_->loop());
    pa_context* context = connection_->context();
    stream_ = pa_stream_new(context, "Listen", &source.spec, &source.map);
    if (stream_ == nullptr) return error_of(pa_context_errno(context));
    pa_stream_set_state_callback(stream_, &PulseStream::on_state, this);
    pa_stream_set_read_callback(stream_, &PulseStream::on_read, this);
    // A context has one state callback, and this one replaces the Connection's. It therefore has
    // to signal too, or the wait below would miss a broken connection until its alarm.
    pa_context_set_state_callback(context, &PulseStream::on_context_state, this);

    pa_buffer_attr attributes{};
    // The largest value leaves the buffer's limit to the server. fragsize asks for a length of
    // time, turned into bytes for this source's rate, sample width and channels.
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(
        pa_usec_to_bytes(std::chrono::duration_cast<std::chrono::microseconds>(fragment).count(), &source.spec));
    const auto flags = PA_STREAM_ADJUST_LATENCY;
    if (pa_stream_connect_record(stream_, source.name.c_str(), &attributes, flags) < 0) {
      return error_of(pa_context_errno(context));
    }
    const bool settled = connection_->wait([this] {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
      // Set under the lock, so callbacks see it in step. Until then end does nothing: a failure
      // during the start is returned here, not reported through lost.
      started_ = true;
      return std::nullopt;
    }
    if (!settled) return OpenError{OpenError::Kind::failed, "the sound server did not start the stream in time"};
    return error_of(pa_context_errno(context));
  }

  // Clearing the callbacks under the lock means that none is running and none can start on a
  // half-destroyed object. The lock is let go before the connection is reset, since that waits for
  // the loop thread. The reset is explicit because capture_ is declared later and would otherwise
  // be destroyed first, while that thread still ran.
  ~PulseStream() override {
    {
      Connection::Lock lock(connection_->loop());
      pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
      if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
      }
    }
    // The loop thread ends here, before the sink's last reference goes.
    connection_.reset();
  }

 private:
  // Both on_state and on_context_state can report the same loss; ended lets only the first reach
  // the sink.
  void end() {
    if (!started_ || capture_->ended) return;
    capture_->ended = true;
    capture_->sink->lost();
  }

  static void on_context_state(pa_context* context, void* data) {
    auto& self = *static_cast<PulseStream*>(data);
    self.connection_->signal();
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) self.end();
  }

  static void on_state(pa_stream* stream, void* data) {
    auto& self = *static_cast<PulseStream*>(data);
    self.connection_->signal();
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) self.end();
  }

  static void on_read(pa_stream* stream, std::size_t /*bytes*/, void* data) {
    auto& capture = *static_cast<PulseStream*>(data)->capture_;
    const void* chunk = nullptr;
    std::size_t size = 0;
    while (pa_stream_readable_size(stream) > 0) {
      // Size 0 means that nothing is buffered, and then there is nothing to drop. A null chunk
      // with a size is a hole, which must be dropped like data.
      if (pa_stream_peek(stream, &chunk, &size) < 0 || size == 0) return;
      if (chunk != nullptr) {
        convert_into(capture.type, {static_cast<const std::byte*>(chunk), size}, capture.samples);
      } else {
        // A hole in the stream: what was lost is not made up.
        capture.samples.clear();
      }
      // Comes before the drop, which ends the chunk's life. After a hole the sink gets an empty
      // span.
      capture.sink->frames(capture.samples, capture.channels, capture.rate);
      pa_stream_drop(stream);
    }
  }

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Capture> capture_;
  pa_stream* stream_ = nullptr;
  bool started_ = false;
};

}  // namespace

std::vector<InputInfo> PulseBackend::list_inputs() {
  Connection connection;
  if (connection.connect()) return {};
  auto listing = connection.list();
  if (!listing) return {};
  std::vector<InputInfo> inputs;
  bool flagged = false;
  for (const auto& source : listing->sources) {
    // Filtered only after list gave the ids, so that an id means the same source when open lists
    // an unchanged set of devices.
    if (!pa_sample_spec_valid(&source.spec)) continue;
    const bool is_default =
        !flagged && listing->default_description && source.description == *listing->default_description;
    flagged = flagged || is_default;
    inputs.push_back({source.id, source.description, static_cast<std::uint16_t>(source.spec.channels), is_default});
  }
  return inputs;
}

std::expected<std::unique_ptr<CaptureHandle>, OpenError> PulseBackend::open(const std::string& id,
                                                                           std::shared_ptr<CaptureSink> sink) {
  auto connection = std::make_unique<Connection>();
  if (auto refused = connection->connect()) return std::unexpected(*refused);
  auto listing = connection->list();
  if (!listing) return std::unexpected(listing.error());
  const Source* chosen = nullptr;
  for (const auto& source : listing->sources) {
    if (source.id == id) {
      chosen = &source;
      break;
    }
  }
  if (chosen == nullptr) return std::unexpected(OpenError{OpenError::Kind::not_found, {}});
  if (!pa_sample_spec_valid(&chosen->spec)) return std::unexpected(error_of(PA_ERR_INVALID));
  const auto type = sample_type_of(chosen->spec.format);
  if (!type) {
    return std::unexpected(OpenError{OpenError::Kind::failed,
                                     std::string("unsupported sample format ") +
                                         pa_sample_format_to_string(chosen->spec.format)});
  }

  auto capture = std::make_unique<Capture>(Capture{std::move(sink), *type,
                                                   static_cast<std::uint16_t>(chosen->spec.channels),
                                                   chosen->spec.rate, {}, false});
  // Enough for the largest fragment the server is likely to hand over at once.
  capture->samples.reserve(8192);
  // The stream takes over the connection and the capture before it starts, so when start fails its
  // destructor disconnects and lets go of the sink.
  auto stream = std::make_unique<PulseStream>(std::move(connection), std::move(capture));
  if (auto refused = stream->start(*chosen)) return std::unexpected(*refused);
  return stream;
}

}  // namespace qlm_listen::source

namespace qlm_listen {

std::shared_ptr<source::Backend> default_backend() { return std::make_shared<source::PulseBackend>(); }

}  // namespace qlm_listen
