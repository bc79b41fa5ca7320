/*
 * Keeps a list of worker threads, each with a flag that it sets when its body has returned. Each
 * accepted start first joins the workers whose flag is set, so ended threads do not pile up, and
 * stop takes over the whole list and joins it. The mutex guards the list, and joins happen with it
 * released.
 */
#include "core/qlm-packs/install/installer.h"

#include <system_error>

#include "core/qlm-base/threads/thread.h"

namespace qlm_packs::install {

std::optional<std::string> Installer::start(const std::string& name, std::function<void()> body) {
  std::unique_lock lock(mutex_);
  if (stopping_) return "the library is closing";
  reap(lock);
  // Shared, because the thread and its list entry both use it. The body must not let an exception
  // out, which would end the process.
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread thread([name, body = std::move(body), done] {
      qlm_base::name_this_thread(name);
      body();
      done->store(true);
    });
    workers_.push_back({std::move(thread), std::move(done)});
  } catch (const std::system_error& error) {
    return error.code().message();
  }
  return std::nullopt;
}

// Joins the threads that have ended, outside the lock.
void Installer::reap(std::unique_lock<std::mutex>& lock) {
  std::list<Worker> ended;
  for (auto worker = workers_.begin(); worker != workers_.end();) {
    // Taken before the splice, which moves the current node into the other list.
    auto next = std::next(worker);
    if (worker->done->load()) ended.splice(ended.end(), workers_, worker);
    worker = next;
  }
  if (ended.empty()) return;
  lock.unlock();
  for (Worker& worker : ended) worker.thread.join();
  lock.lock();
}

void Installer::raise() {
  const std::scoped_lock lock(mutex_);
  stopping_ = true;
}

void Installer::stop() {
  std::list<Worker> all;
  {
    const std::scoped_lock lock(mutex_);
    stopping_ = true;
    // The swap leaves an empty list, so a second stop has nothing to join.
    all.swap(workers_);
  }
  for (Worker& worker : all) {
    if (worker.thread.joinable()) worker.thread.join();
  }
}

}  // namespace qlm_packs::install
