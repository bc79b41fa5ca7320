// The translation shelf's own files: the record of packs added from the list (".packs.json" in the
// shelf), the highest list serial seen on this computer ("serial" in the list folder), and the
// SHA-256 of a file as text. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace qlm_packs::install {

inline constexpr std::string_view record_name = ".packs.json";
inline constexpr std::string_view staging_name = ".staging";
inline constexpr std::string_view kept_list_name = "catalogue.json";
inline constexpr std::string_view serial_name = "serial";

// One pack added from the list and still on the shelf.
struct Installed {
  std::string sha256;
  std::uint64_t size = 0;
  std::string version;
  std::uint64_t serial = 0;
  std::uint64_t added = 0;  // the order of adding
  bool operator==(const Installed&) const = default;
};

struct Record {
  std::uint32_t format = 0;
  std::map<std::string, Installed> packs;
};

// The shelf file of a translation code.
[[nodiscard]] std::filesystem::path shelf_file(const std::filesystem::path& shelf, std::string_view code);

// The empty record when the file is absent or does not read.
[[nodiscard]] Record read_record(const std::filesystem::path& shelf);
// The record as it is written, two spaces to a level.
[[nodiscard]] std::string render_record(const Record& record);
// Writes a sibling and renames it into place; a failure answers "{path}: {error}".
[[nodiscard]] std::expected<void, std::string> write_record(const std::filesystem::path& shelf, const Record& record);

// 0 when the file is absent or holds anything but a decimal number.
[[nodiscard]] std::uint64_t read_serial(const std::filesystem::path& list_dir);

// SHA-256 as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string hex_digest(std::string_view bytes);
[[nodiscard]] std::expected<std::string, std::string> file_digest(const std::filesystem::path& path);

}  // namespace qlm_packs::install
