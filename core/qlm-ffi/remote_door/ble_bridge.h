// The engine's side of the shell's Bluetooth door: the shell's send callback, and the table of open
// Bluetooth links by id. The phone door runs one session over each link; the shell carries the
// chunks. Any thread: the callback has its own lock and the table another, and neither is held
// while the callback runs.
#pragma once

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/include/quillmere.h"

namespace qlm_ffi::remote_door {

// The door's end of one Bluetooth link. Dropping the last reference tells the door the link is over.
class BleLink {
 public:
  virtual ~BleLink() = default;
  // Queues one chunk as the phone wrote it; false once the link has ended.
  virtual bool receive(std::string chunk) = 0;
  // The largest chunk the phone takes in one write, already bounded to 20..512.
  virtual void resize(std::uint32_t largest_write) = 0;
  [[nodiscard]] virtual bool ended() const = 0;
};

// What the door asks of the bridge for one link: a chunk to send, or the end of the link.
struct BleOutput {
  std::uint64_t link = 0;
  std::optional<std::string> chunk;  // none ends the link
};

inline constexpr std::uint32_t min_ble_write = 20;
inline constexpr std::uint32_t max_ble_write = 512;

[[nodiscard]] constexpr std::uint32_t bounded_ble_write(std::uint32_t largest) {
  return largest < min_ble_write ? min_ble_write : largest > max_ble_write ? max_ble_write : largest;
}

class Ble : public std::enable_shared_from_this<Ble> {
 public:
  struct Callback {
    QlmBleSendCallback send = nullptr;
    void* user = nullptr;
  };

  void set_callback(Callback callback);
  [[nodiscard]] bool registered() const;

  // The four forms of a send: link 0 with bytes is the info record and link 0 without is "offer
  // nothing"; a link id with bytes is a chunk and without bytes is the end of that link.
  void send(std::uint64_t link, std::string_view bytes) const;
  void send_off() const { send(0, {}); }
  void send_info(std::string_view record) const { send(0, record); }

  // Ids start at 1 and are never reused.
  [[nodiscard]] std::uint64_t next_link_id() { return next_id_.fetch_add(1); }
  // An output function for the door: chunks become sends, the end takes the link out of the table
  // and tells the shell. It does nothing once the bridge is gone.
  [[nodiscard]] std::function<void(BleOutput)> output_for(std::uint64_t link);

  void insert(std::uint64_t link, std::shared_ptr<BleLink> handle);
  // False when the link is absent or has ended.
  bool receive(std::uint64_t link, std::string chunk);
  bool resize(std::uint64_t link, std::uint32_t largest_write);
  // Drops the link's handle, if any, outside the table's lock.
  void close(std::uint64_t link);
  // Takes every link out; dropping the result ends them.
  [[nodiscard]] std::vector<std::shared_ptr<BleLink>> take_all();

 private:
  mutable std::mutex callback_mutex_;
  Callback callback_;
  std::mutex links_mutex_;
  std::unordered_map<std::uint64_t, std::shared_ptr<BleLink>> links_;
  std::atomic<std::uint64_t> next_id_{1};
};

}  // namespace qlm_ffi::remote_door
