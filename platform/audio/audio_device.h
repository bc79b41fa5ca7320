// A stream of stereo sound to the desktop's default output. Its owner calls it from one thread;
// the render callback runs on a thread of the device's.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace qlm {

class AudioDevice {
 public:
  // Fills the interleaved frames that come next. It must not block.
  using Render = std::function<void(std::span<float> samples)>;

  // Starts the stream, or says why not.
  static std::expected<std::unique_ptr<AudioDevice>, std::string> open(Render render);
  // A device that plays nothing but asks for sound, and keeps time, as a real one would.
  static std::unique_ptr<AudioDevice> silent(Render render);

  virtual ~AudioDevice() = default;

  // How many frames have reached the listener; nothing until sound flows.
  [[nodiscard]] virtual std::optional<std::int64_t> framesHeard() const = 0;
  // How many frames the device asks for at a time.
  [[nodiscard]] virtual int quantumFrames() const = 0;
  // True once the sound server or the card has gone; the device does not recover.
  [[nodiscard]] virtual bool hasFailed() const = 0;
  [[nodiscard]] virtual std::optional<std::string> name() const = 0;
};

}  // namespace qlm
