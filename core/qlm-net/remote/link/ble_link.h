// The engine's end of one Bluetooth link, which the shell's bridge feeds with the phone's writes.
// Any thread: the bridge calls it while the link's session runs on the door thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace qlm_net::remote::link {

// What a link hands the bridge: one chunk to write to the phone, or none when the link is over.
using BleOut = std::optional<std::string>;
using BleOutput = std::function<void(BleOut)>;

// At most this many chunks wait for the session; past it the link fails.
inline constexpr std::size_t max_waiting_chunks = 4096;

class BleLinkHandle {
 public:
  virtual ~BleLinkHandle() = default;
  // One chunk as the phone wrote it; false, without queuing it, once the link has ended. A full
  // queue drops the chunk and fails the link, and still answers true.
  virtual bool receive(std::string chunk) = 0;
  // The largest chunk the phone takes, kept within 20..512; the next message uses it.
  virtual void set_max_chunk(std::size_t size) = 0;
  [[nodiscard]] virtual bool ended() const = 0;
};

}  // namespace qlm_net::remote::link
