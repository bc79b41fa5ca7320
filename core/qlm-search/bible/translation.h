// What a translation file says about itself and its licence. Plain values; any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qlm_search {

enum class Canon : std::uint8_t { Protestant, Nt, Deuterocanon, Partial };
enum class ExportPolicy : std::uint8_t { Allow, Deny };

[[nodiscard]] std::string_view name_of(Canon canon);
[[nodiscard]] std::optional<Canon> parse_canon(std::string_view text);
[[nodiscard]] std::optional<ExportPolicy> parse_export_policy(std::string_view text);

struct Terms {
  std::string licence_id;
  std::string licence_url;
  std::string publisher;
  std::string homepage;
  // The short mark that a slide can carry.
  std::string credit_short;
  // "YYYY-MM-DD", the day by which the publisher asks for a fresh copy; empty for never.
  std::string refresh_due;
  // The most verses that one export may carry; 0 is no cap.
  std::uint32_t print_verse_cap = 0;
  bool credit_required = false;
  ExportPolicy export_policy = ExportPolicy::Allow;
  Canon canon = Canon::Protestant;
};

struct ExportRefusal {
  std::string sentence;
};

struct Translation {
  std::string code;
  std::string name;
  std::string language;
  std::string copyright;
  std::string version;
  Terms terms;

  // Whether the licence lets so many verses leave the application at once.
  [[nodiscard]] std::expected<void, ExportRefusal> permits_export(std::uint32_t verses) const;
};

using Meta = std::map<std::string, std::string, std::less<>>;

// Reads a file's `meta` rows; the path only serves the sentence of the BibleError that it may throw.
[[nodiscard]] Translation read_translation(const std::filesystem::path& path, const Meta& meta);

// "YYYY-MM-DD".
[[nodiscard]] std::string utc_today();

}  // namespace qlm_search
