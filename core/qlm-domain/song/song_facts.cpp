// A song's facts as the short lines that the audience and the band see.
#include <fmt/format.h>

#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/song/song.h"

namespace qlm_domain {
namespace {

constexpr std::string_view between_facts = " · ";

// The trimmed text behind `prefix`, or nothing when it is missing or blank.
std::optional<std::string> fact(const std::optional<std::string>& text, std::string_view prefix = {}) {
  // Blank text counts as missing, so a prefix never stands alone.
  if (!text || qlm_base::is_blank(*text)) return std::nullopt;
  return fmt::format("{}{}", prefix, qlm_base::trim(*text));
}

// Absent facts are skipped along with their separators. When none is present the answer is null,
// not an empty string, so a joined list can itself be an absent fact in an outer call.
std::optional<std::string> joined(const std::vector<std::optional<std::string>>& facts,
                                  std::string_view separator) {
  // These views point into `facts`, which outlives the join.
  std::vector<std::string_view> present;
  for (const auto& one : facts) {
    if (one) present.push_back(*one);
  }
  if (present.empty()) return std::nullopt;
  return qlm_base::join(present, separator);
}

}  // namespace

std::optional<std::string> Song::credit_line() const {
  const auto holder = fact(copyright);
  if (!holder) return std::nullopt;
  std::vector<std::optional<std::string>> names;
  for (const std::string& author : authors) names.push_back(fact(author));
  // `holder` is already trimmed, so the sign is found even if the stored text began with spaces,
  // and "© Choir" does not gain a second one.
  return joined({fact(title), joined(names, ", "), fact(holder, holder->starts_with("©") ? "" : "© "),
                 fact(ccli, "CCLI ")},
                between_facts);
}

std::optional<std::string> Song::stage_band() const {
  return joined({fact(key, "Key "), tempo_text(), time_text()}, between_facts);
}

std::optional<std::string> Song::tempo_text() const {
  // An unset tempo stays unset, and `stage_band` then leaves it out.
  return tempo_bpm.transform([](std::uint32_t bpm) { return fmt::format("{} bpm", bpm); });
}

std::optional<std::string> Song::time_text() const { return fact(time_signature); }

}  // namespace qlm_domain
