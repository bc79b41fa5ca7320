/*
 * Connects the phone door's sessions to the shell's send callback and keeps the table of open
 * links. Chunks from the shell go through `receive` to the link's handle, and output from the door
 * goes through `output_for` to `send`. Handles leave the table under its lock but are released
 * after it, because releasing the last one calls into the door.
 */
#include "core/qlm-ffi/remote_door/ble_bridge.h"

namespace qlm_ffi::remote_door {

void Ble::set_callback(Callback callback) {
  const std::scoped_lock lock(callback_mutex_);
  callback_ = callback;
}

bool Ble::registered() const {
  const std::scoped_lock lock(callback_mutex_);
  return callback_.send != nullptr;
}

void Ble::send(std::uint64_t link, std::string_view bytes) const {
  Callback callback;
  {
    // The callback is copied out, so that it runs without the lock and may call back into the
    // bridge.
    const std::scoped_lock lock(callback_mutex_);
    callback = callback_;
  }
  if (callback.send == nullptr) return;
  const QlmBuf buffer{bytes.empty() ? nullptr : reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  callback.send(callback.user, link, buffer);
}

std::function<void(BleOutput)> Ble::output_for(std::uint64_t link) {
  // The weak reference keeps the door's function from holding the bridge alive.
  return [bridge = weak_from_this(), link](BleOutput output) {
    const auto self = bridge.lock();
    if (!self) return;
    if (output.chunk) {
      // An empty chunk is skipped, as sending it would tell the shell that the link is over.
      if (!output.chunk->empty()) self->send(link, *output.chunk);
      return;
    }
    std::shared_ptr<BleLink> ended;
    {
      const std::scoped_lock lock(self->links_mutex_);
      if (const auto found = self->links_.find(link); found != self->links_.end()) {
        ended = std::move(found->second);
        self->links_.erase(found);
      }
    }
    self->send(link, {});
  };
}

void Ble::insert(std::uint64_t link, std::shared_ptr<BleLink> handle) {
  // Declared before the lock, so it is destroyed after the lock is released.
  std::shared_ptr<BleLink> replaced;
  const std::scoped_lock lock(links_mutex_);
  auto& slot = links_[link];
  replaced = std::exchange(slot, std::move(handle));
}

bool Ble::receive(std::uint64_t link, std::string chunk) {
  const std::scoped_lock lock(links_mutex_);
  const auto found = links_.find(link);
  return found != links_.end() && found->second->receive(std::move(chunk));
}

bool Ble::resize(std::uint64_t link, std::uint32_t largest_write) {
  const std::scoped_lock lock(links_mutex_);
  const auto found = links_.find(link);
  if (found == links_.end()) return false;
  // A size of 10 becomes 20, and 600 becomes 512.
  found->second->resize(bounded_ble_write(largest_write));
  return true;
}

void Ble::close(std::uint64_t link) {
  std::shared_ptr<BleLink> closed;
  const std::scoped_lock lock(links_mutex_);
  if (const auto found = links_.find(link); found != links_.end()) {
    closed = std::move(found->second);
    links_.erase(found);
  }
}

std::vector<std::shared_ptr<BleLink>> Ble::take_all() {
  std::vector<std::shared_ptr<BleLink>> all;
  const std::scoped_lock lock(links_mutex_);
  for (auto& [id, handle] : links_) all.push_back(std::move(handle));
  links_.clear();
  return all;
}

}  // namespace qlm_ffi::remote_door
