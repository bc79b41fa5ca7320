// How the store tells the rest of the engine what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/qlm-base/hash.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-store/document/kind.h"
#include "core/qlm-store/rescan/report.h"

namespace qlm_store {

enum class SaveState : std::uint8_t { Saved, Dirty, Failed };

struct MediaIdentityResolved {
  qlm_domain::MediaId media;
  qlm_base::Digest full_hash{};
};

struct MediaRelinkNeeded {
  qlm_domain::MediaId media;
  std::string path_hint;
};

using MediaEvent = std::variant<MediaIdentityResolved, MediaRelinkNeeded>;

// Shared between threads, and called from any of them. No call may throw.
class StoreEvents {
 public:
  virtual ~StoreEvents() = default;

  // Sent after the change is committed.
  virtual void library_changed(LibraryKind kind, std::span<const std::uint64_t> ids) = 0;
  virtual void autosave_completed(DocKind kind, std::uint64_t id) = 0;
  // `error` is empty unless the state is Failed.
  virtual void save_state_changed(DocKind kind, std::uint64_t id, SaveState state,
                                  std::string_view error) = 0;
  virtual void rescanned(qlm_domain::JobId job, const RescanReport& report) = 0;
  virtual void media(const MediaEvent& event) = 0;
};

using SharedStoreEvents = std::shared_ptr<StoreEvents>;

}  // namespace qlm_store
