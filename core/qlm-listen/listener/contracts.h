// The seams through which recognisers, the cloud engine, model jobs and the dispatcher meet the
// listener. Audio crossing them is 32-bit float mono at 16 kHz; a sample lasts 62,500 ns.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/qlm-listen/status/status.h"

namespace qlm_listen {

inline constexpr std::uint32_t sample_rate = 16000;
inline constexpr std::uint64_t ns_per_sample = 62500;

// Where the listener reports. Shared, callable from any thread; must return promptly and never
// call back into the listener's waiting operations (`configure`, `set_models`, `shutdown`).
class Events {
 public:
  virtual ~Events() = default;
  // A new status, on the worker thread in publication order; the listener's `status` already
  // answers it.
  virtual void status(const status::Status& status) = 0;
  // A finished stretch of speech. Times are nanoseconds of audio counted from the first sample the
  // consumer received on the current input. On a consumer's own thread.
  virtual void transcript(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) = 0;
  // The words heard so far of an unfinished stretch; times as above.
  virtual void partial(std::string_view text, std::uint64_t start_ns, std::uint64_t end_ns) = 0;
};

// What a consumer says of itself.
struct Readiness {
  enum class Kind : std::uint8_t {
    loading,
    ready,
    // This computer is too slow for the recogniser; `detail` says by how much.
    below_hardware_floor,
    // The model files cannot be used; `detail` says which.
    models_invalid,
  };
  Kind kind = Kind::loading;
  std::string detail;

  [[nodiscard]] bool failed() const {
    return kind == Kind::below_hardware_floor || kind == Kind::models_invalid;
  }
  friend bool operator==(const Readiness&, const Readiness&) = default;
};

// What the worker is told of the speech model files.
struct Models {
  enum class Kind : std::uint8_t { missing, failed, downloading, invalid, installed };
  Kind kind = Kind::missing;
  std::string detail;
  // 0..1, for downloading.
  float progress = 0.0F;

  [[nodiscard]] static Models missing(std::string detail) { return {Kind::missing, std::move(detail), 0.0F}; }
  [[nodiscard]] static Models failed(std::string detail) { return {Kind::failed, std::move(detail), 0.0F}; }
  [[nodiscard]] static Models downloading(std::string detail, float progress) {
    return {Kind::downloading, std::move(detail), progress};
  }
  [[nodiscard]] static Models invalid(std::string detail) { return {Kind::invalid, std::move(detail), 0.0F}; }
  [[nodiscard]] static Models installed() { return {Kind::installed, {}, 0.0F}; }
};

// One consumer is bound to each open input and lives exactly as long as it stays open. The
// worker thread calls all three operations.
class Consumer {
 public:
  Consumer() = default;
  Consumer(const Consumer&) = delete;
  Consumer& operator=(const Consumer&) = delete;
  virtual ~Consumer() = default;
  // The next samples, in order and without gaps other than ring overruns. Must not block for long.
  virtual void process(std::span<const float> samples, const std::shared_ptr<Events>& events) = 0;
  // Polled at least every 20 ms while the input is open.
  [[nodiscard]] virtual Readiness readiness() = 0;
  // Polled while the status is ready or listening.
  [[nodiscard]] virtual status::EngineKind engine() = 0;
};

// The factory of consumers. Owned by the worker (through a shared handle), called on its thread;
// the dispatcher may keep a handle of its own.
class Consumers {
 public:
  virtual ~Consumers() = default;
  // Right after an input opened.
  [[nodiscard]] virtual std::unique_ptr<Consumer> open() = 0;
  // Each time Listen is switched off, before the input closes: release what only hearing needs.
  virtual void disabled() = 0;
  // Whether hearing needs the speech model files now.
  [[nodiscard]] virtual bool needs_files() = 0;
  // Whether the speech files are installed; false when the listener is made, then on each change.
  virtual void speech(bool installed) = 0;
};

// A shared handle to a factory, itself a factory that forwards every call.
class SharedConsumers final : public Consumers {
 public:
  explicit SharedConsumers(std::shared_ptr<Consumers> factory) : factory_(std::move(factory)) {}

  [[nodiscard]] std::unique_ptr<Consumer> open() override { return factory_->open(); }
  void disabled() override { factory_->disabled(); }
  [[nodiscard]] bool needs_files() override { return factory_->needs_files(); }
  void speech(bool installed) override { factory_->speech(installed); }

 private:
  std::shared_ptr<Consumers> factory_;
};

}  // namespace qlm_listen
