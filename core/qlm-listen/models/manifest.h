// The list of model files Listen can install, and where they live once installed.
//
// A manifest is a JSON text: the engine carries one (`Manifest::bundled`), and a test or rehearsal
// may name another. Each entry is one downloaded file of one model: its address, its pinned length
// and SHA-256, and the archive members to take out of it. Installed files live in
// <install base>/listen/<model>/, and a pin file ".<file>.pin" holding the verified digest, written
// last, marks an entry as installed.
//
// Plain values: a parsed manifest is never changed and is shared read-only between threads. The
// functions keep no state, take no lock and read no file but those named.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlm_listen::models {

enum class Role : std::uint8_t { speech, retrieval };

[[nodiscard]] std::string_view name_of(Role role);

struct Entry {
  // Also the name of the model's folder.
  std::string model;
  Role role = Role::speech;
  // The downloaded file's name; every message about the entry starts with it.
  std::string file;
  std::string url;
  std::optional<std::uint64_t> size;
  // 64 lowercase hex digits.
  std::optional<std::string> sha256;
  std::string licence;
  // Members of the downloaded archive to put in the model folder; empty: the file is the model.
  std::vector<std::string> extract;
  // Why an entry carries neither length nor digest.
  std::optional<std::string> waiver;
  std::optional<std::string> note;

  // Neither length nor digest: such an entry can never count as installed.
  [[nodiscard]] bool waived() const { return !size && !sha256; }
};

struct Manifest {
  std::uint32_t schema = 1;
  std::string pinned;
  std::vector<Entry> files;

  // The manifest, or the first rule the text breaks.
  [[nodiscard]] static std::expected<Manifest, std::string> parse(std::string_view text);
  // The engine's own, parsed; an empty manifest should its text ever fail to parse.
  [[nodiscard]] static Manifest bundled();
  // The built-in text as this build writes it.
  [[nodiscard]] static std::string bundled_text();

  // The sum of the known sizes of the role's entries.
  [[nodiscard]] std::uint64_t group_size(Role role) const;
};

// Neither empty, "." nor "..", and free of '/', ':' and '\'.
[[nodiscard]] bool is_plain_name(std::string_view name);

// <install base>/listen/<model>. Touches no file.
[[nodiscard]] std::filesystem::path model_dir(const std::filesystem::path& install_base, std::string_view model);
// ".<file>.pin" in the model folder.
[[nodiscard]] std::filesystem::path pin_path(const std::filesystem::path& install_base, const Entry& entry);

// Whether the pin agrees and every model file is a non-empty regular file (of the pinned length for
// an entry without members). Reads metadata and the pin only; every failure is false.
[[nodiscard]] bool entry_installed(const std::filesystem::path& install_base, const Entry& entry);
// At least one entry of the role, and every one installed.
[[nodiscard]] bool role_installed(const std::filesystem::path& install_base, const Manifest& manifest, Role role);

}  // namespace qlm_listen::models
