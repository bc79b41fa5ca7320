// The stills that the Logo key can show: the operator's own and one built-in cover. They belong to
// this installation and are kept apart from the media catalogue, so no listing or rescan meets them.
// A short-lived view of a connection, used on its thread. Failures throw StoreError.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-base/hash.h"
#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store {

struct LogoItem {
  qlm_domain::LogoId id;
  // What the chosen file was called.
  std::string name;
  // The copy's name in the logos folder.
  std::string file;
  std::uint64_t size = 0;
  qlm_domain::Dimensions dimensions;
  bool builtin = false;

  bool operator==(const LogoItem&) const = default;
};

// A picture that is ready to be stored.
struct LogoImport {
  std::string name;
  std::string bytes;
  std::string_view mime;
  qlm_base::Digest hash{};
  qlm_domain::Dimensions dimensions;
};

// Why a file cannot be a logo, such as "it is Video and a logo must be an image".
struct LogoRefusal {
  std::string reason;
};

class Logos {
 public:
  Logos(const Library& library, Db& db) : folder_(library.install_dir() / "logos"), db_(db) {}

  // Reads and decodes the whole file, so call it before taking the connection.
  [[nodiscard]] static std::expected<LogoImport, LogoRefusal> prepare(const std::filesystem::path& source);
  // Bytes that are stored already keep their row and their first name. Either way it becomes the
  // most recent.
  LogoItem store(const LogoImport& logo);
  void mark_used(qlm_domain::LogoId id);

  [[nodiscard]] std::optional<LogoItem> find(qlm_domain::LogoId id) const;
  // NotFound when there is no such row.
  [[nodiscard]] LogoItem get(qlm_domain::LogoId id) const;
  [[nodiscard]] std::optional<LogoItem> builtin() const;
  // The most recent first, and the built-in cover last.
  [[nodiscard]] std::vector<LogoItem> list() const;
  [[nodiscard]] std::filesystem::path path_of(const LogoItem& logo) const { return folder_ / logo.file; }

  // Makes this build's cover the built-in one. An earlier build's stays as an ordinary logo.
  LogoItem seed_builtin();
  // What the Logo key shows: the chosen logo while its copy is there, or else the built-in cover.
  [[nodiscard]] std::optional<LogoItem> drawn_logo(qlm_domain::LogoId chosen) const;

 private:
  [[nodiscard]] std::optional<LogoItem> find_by_hash(const qlm_base::Digest& hash) const;
  [[nodiscard]] bool has_copy(const LogoItem& logo) const;
  void restore_copy(const LogoItem& logo, std::string_view bytes) const;
  LogoItem add_and_commit(qlm_base::sqlite::Transaction& transaction, const LogoImport& logo, bool builtin,
                          std::string_view context);

  std::filesystem::path folder_;
  Db& db_;
};

}  // namespace qlm_store
