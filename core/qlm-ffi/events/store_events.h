// Publishes what the store and its jobs report. Their threads call in, whichever those are.
#pragma once

#include <functional>
#include <memory>

#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-store/events.h"
#include "core/qlm-store/jobs/job_runner.h"

namespace qlm_ffi {

class LibraryEvents final : public qlm_store::StoreEvents {
 public:
  using Upkeep = std::function<void(qlm_store::LibraryKind, std::span<const std::uint64_t> ids)>;

  // Work that a change on disk calls for. Neither may throw. They take the dispatcher's locks, so
  // `library_changed` is called with none of those held.
  struct Hooks {
    // Runs before the change is published: what a subscriber must find done when it reads again.
    Upkeep before;
    // Runs afterwards: what it need not wait for.
    Upkeep after;
  };

  LibraryEvents(std::shared_ptr<EventPublisher> publisher, Hooks hooks)
      : publisher_(std::move(publisher)), hooks_(std::move(hooks)) {}

  void library_changed(qlm_store::LibraryKind kind, std::span<const std::uint64_t> ids) override;
  void autosave_completed(qlm_store::DocKind kind, std::uint64_t id) override;
  void save_state_changed(qlm_store::DocKind kind, std::uint64_t id, qlm_store::SaveState state,
                          std::string_view error) override;
  void rescanned(qlm_domain::JobId job, const qlm_store::RescanReport& report) override;
  void media(const qlm_store::MediaEvent& event) override;

 private:
  std::shared_ptr<EventPublisher> publisher_;
  Hooks hooks_;
};

class PoolEvents final : public qlm_store::JobEvents {
 public:
  explicit PoolEvents(std::shared_ptr<EventPublisher> publisher) : publisher_(std::move(publisher)) {}

  void progress(qlm_domain::JobId job, std::uint32_t done, std::uint32_t total,
                std::string_view phase) override;
  void completed(qlm_domain::JobId job, const qlm_store::JobOutcome& outcome) override;

 private:
  std::shared_ptr<EventPublisher> publisher_;
};

}  // namespace qlm_ffi
