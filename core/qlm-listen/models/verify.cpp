// The import copy and the check of a complete partial file against its pin.
#include <string>

#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-listen/models/steps.h"

namespace qlm_listen::models {

// Copies the entry's file from the chosen folder to the partial path, reporting progress after
// each chunk. It compares neither size nor hash; verify does that on the complete partial. A
// cancel or an error leaves the partial as far as it got.
Step import_copy(Context& context, const Entry& entry, const std::filesystem::path& folder,
                 const std::filesystem::path& partial) {
  const std::filesystem::path source_path = folder / entry.file;
  std::optional<qlm_base::FileInfo> info;
  try {
    // A throw leaves info empty, so a path that cannot be looked up and one that is not a regular
    // file both end as missing.
    info = qlm_base::file_info(source_path);
  } catch (const qlm_base::FileError&) {
  }
  if (!info || !info->is_regular()) return std::unexpected(JobError::missing(entry.file));
  std::optional<qlm_base::File> source;
  std::optional<qlm_base::File> target;
  try {
    source = qlm_base::File::open(source_path);
    target = qlm_base::File::create(partial, 0666);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(io_err(entry.file, error));
  }
  std::string buffer(chunk_bytes, '\0');
  std::uint64_t copied = 0;
  for (;;) {
    if (context.cancelled()) return std::unexpected(JobError::cancelled());
    try {
      const std::size_t count = source->read(buffer);
      if (count == 0) break;
      target->write(std::string_view(buffer).substr(0, count));
      copied += count;
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(entry.file, error));
    }
    // copied counts this entry alone, so context.done is added as the base.
    context.report(entry, context.done + copied);
  }
  return {};
}

// Checks the length first, since that is cheap, and hashes the content only when it fits. A
// mismatch deletes the partial; a cancel or a read error keeps it. Both entry.size and
// entry.sha256 must be set, as they are read without a test.
Step verify(Context& context, const Entry& entry, const std::filesystem::path& partial) {
  const auto discard = [&] {
    // A failed removal is swallowed so that the caller still hears of the mismatch.
    try {
      qlm_base::remove_file(partial);
    } catch (const qlm_base::FileError&) {
    }
    return std::unexpected(JobError::mismatch(entry.file));
  };
  // A length that cannot be read counts as 0, which is a mismatch for any pin of non-zero size.
  if (length_of(partial).value_or(0) != *entry.size) return discard();
  std::optional<qlm_base::File> file;
  try {
    file = qlm_base::File::open(partial);
  } catch (const qlm_base::FileError& error) {
    return std::unexpected(io_err(entry.file, error));
  }
  qlm_base::Sha256 hasher;
  std::string buffer(hash_bytes, '\0');
  for (;;) {
    if (context.cancelled()) return std::unexpected(JobError::cancelled());
    std::size_t count = 0;
    try {
      count = file->read(buffer);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(entry.file, error));
    }
    if (count == 0) break;
    hasher.update(std::string_view(buffer).substr(0, count));
  }
  const qlm_base::Digest digest = hasher.finish();
  // The digests are compared as text, so the pin has to use the same letter case as to_hex.
  if (qlm_base::to_hex(digest) != *entry.sha256) return discard();
  return {};
}

}  // namespace qlm_listen::models
