// A media file is known by its content: at once by a hash of its size and first mebibyte, and later
// by a hash of all of it. Any thread; failures throw StoreError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/qlm-base/hash.h"
#include "core/qlm-domain/media.h"
#include "core/qlm-store/events.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store::media {

struct FileHead {
  // Of the whole file.
  std::uint64_t size = 0;
  std::string bytes;

  [[nodiscard]] qlm_base::Digest hash() const;
  [[nodiscard]] bool matches(const qlm_domain::MediaRef& ref) const {
    return size == ref.size && hash() == ref.head_hash;
  }
};

[[nodiscard]] FileHead read_head(const std::filesystem::path& path);
[[nodiscard]] qlm_base::Digest full_hash(const std::filesystem::path& path);

// Hashes the item's file and makes its status Ok. False when the job was cancelled first.
bool resolve_identity(const Library& library, Db& db, StoreEvents& events, qlm_domain::MediaId id, JobCtx& job);

}  // namespace qlm_store::media
