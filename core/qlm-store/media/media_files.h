// Where the catalogue's files lie, and the few things done to them. Any thread; failures throw
// StoreError. A path hint is a place below the library root: plain UTF-8 names joined with "/".
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/qlm-base/files.h"
#include "core/qlm-domain/media.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store::media {

inline constexpr std::size_t mebibyte = std::size_t{1} << 20;

// The hint of a path under the root, however the root is spelt in it. The root's own is empty.
[[nodiscard]] std::string path_hint(const Library& library, const std::filesystem::path& path);
[[nodiscard]] std::optional<std::string> try_path_hint(const Library& library, const std::filesystem::path& path);
// Whether `hint` is `folder` or lies below it.
[[nodiscard]] bool is_at_or_under(std::string_view hint, std::string_view folder);

[[nodiscard]] std::filesystem::path path_of(const Library& library, const qlm_domain::MediaItem& item);
[[nodiscard]] std::optional<std::filesystem::path> thumbnail_of(const Library& library,
                                                                const qlm_domain::MediaItem& item);

// Whether anything is there, a dangling link included.
[[nodiscard]] bool is_present(const std::filesystem::path& path);
// Never replaces anything: false when the name is taken. Throws FileError.
[[nodiscard]] bool move_unless_taken(const std::filesystem::path& from, const std::filesystem::path& to);
// A file that is already gone is no failure.
void delete_file(const std::filesystem::path& path);
// For clean-ups, whose own failure must not hide the one being reported.
void discard_file(const std::filesystem::path& path) noexcept;
void create_folder(const std::filesystem::path& path);

// Refuses a pipe or a device, which could block for ever. Throws FileError.
[[nodiscard]] qlm_base::File open_regular(const std::filesystem::path& path);
// Hands over the file a mebibyte at a time. False when `take` asked to stop. Throws FileError.
bool read_in_chunks(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take);

}  // namespace qlm_store::media
