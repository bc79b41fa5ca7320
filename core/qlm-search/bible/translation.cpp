/*
 * Turns a translation file's key and value rows into a checked Translation, and decides whether a
 * given number of its verses may be exported. read_translation wraps the rows in a MetaReader,
 * which hands each typed value to a small parser and turns an unreadable one into a BibleError
 * that names the key. The parsers answer a bad value with an empty optional and leave the throwing
 * to the reader, which knows the path and the key. permits_export needs only the finished
 * Translation.
 */
#include "core/qlm-search/bible/translation.h"

#include <fmt/format.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-search/bible/bible_error.h"

namespace qlm_search {
namespace {

using qlm_base::parse_integer;
using qlm_base::quote;

constexpr std::size_t date_length = std::string_view("YYYY-MM-DD").size();

std::optional<std::string> parse_https_url(std::string_view text) {
  return text.starts_with("https://") ? std::optional<std::string>(text) : std::nullopt;
}

// "0" gives an optional that holds false, which is not the same as the empty one that means
// unreadable.
std::optional<bool> parse_flag(std::string_view text) {
  return text == "0" || text == "1" ? std::optional(text == "1") : std::nullopt;
}

// One leading plus is dropped, so "+500" and "500" both give 500.
std::optional<std::uint32_t> parse_count(std::string_view text) {
  return parse_integer<std::uint32_t>(text.starts_with('+') ? text.substr(1) : text);
}

std::optional<std::string> parse_date(std::string_view text) {
  // The length is tested first because the two dash tests index the text directly.
  if (text.size() != date_length || text[4] != '-' || text[7] != '-') return std::nullopt;
  // An unreadable month or day becomes 0, which lies outside both ranges below and so fails the
  // date.
  const auto month = parse_integer<unsigned>(text.substr(5, 2)).value_or(0);
  const auto day = parse_integer<unsigned>(text.substr(8, 2)).value_or(0);
  const bool valid = parse_integer<unsigned>(text.substr(0, 4)) && qlm_base::is_within(month, 1, 12) &&
                     qlm_base::is_within(day, 1, 31);
  return valid ? std::optional<std::string>(text) : std::nullopt;
}

// An absent key and an empty value mean the same.
struct MetaReader {
  const std::filesystem::path& path;
  const Meta& meta;

  std::string text(std::string_view key) const {
    const auto row = meta.find(key);
    return row == meta.end() ? std::string() : row->second;
  }

  std::string required(std::string_view key) const {
    std::string value = text(key);
    if (value.empty()) refuse(fmt::format("meta.{} is missing or empty", key));
    return value;
  }

  // T comes from the parser's return type. An empty value never reaches the parser but yields T{}:
  // "", 0, false, or the enumerator whose value is 0. Canon::Protestant and ExportPolicy::Allow
  // are thus the defaults, and reordering either enum would change what an absent key means.
  template <typename T>
  T parsed(std::string_view key, std::optional<T> (*parse)(std::string_view),
           std::string_view expected) const {
    const std::string value = text(key);
    if (value.empty()) return T{};
    if (auto result = parse(value)) return *std::move(result);
    refuse(fmt::format("meta.{} is {}, expected {}", key, quote(value), expected));
  }

  [[noreturn]] void refuse(std::string_view problem) const {
    throw BibleError(BibleError::Reason::Invalid, path, problem);
  }
};

// The keys are checked in the order written here, so with several bad values the error names the
// first.
Terms read_terms(const MetaReader& meta) {
  constexpr std::string_view a_url = "an https:// URL or nothing";
  Terms terms;
  terms.licence_id = meta.text("licence_id");
  terms.publisher = meta.text("publisher");
  terms.credit_short = meta.text("credit_short");
  terms.licence_url = meta.parsed("licence_url", parse_https_url, a_url);
  terms.homepage = meta.parsed("homepage", parse_https_url, a_url);
  terms.credit_required = meta.parsed("credit_required", parse_flag, "0 or 1");
  terms.canon = meta.parsed("canon", parse_canon, "protestant, nt, deuterocanon or partial");
  terms.export_policy = meta.parsed("export", parse_export_policy, "allow or deny");
  terms.print_verse_cap = meta.parsed("print_verse_cap", parse_count, "a whole number");
  terms.refresh_due = meta.parsed("refresh_due", parse_date, "YYYY-MM-DD or nothing");
  return terms;
}

}  // namespace

std::string_view name_of(Canon canon) {
  switch (canon) {
    case Canon::Protestant: return "protestant";
    case Canon::Nt: return "nt";
    case Canon::Deuterocanon: return "deuterocanon";
    case Canon::Partial: return "partial";
  }
  std::unreachable();
}

// Compares against name_of, so reading and writing share one spelling. The list is written by
// hand: a new enumerator must be added here as well as to the switch.
std::optional<Canon> parse_canon(std::string_view text) {
  for (const Canon canon : {Canon::Protestant, Canon::Nt, Canon::Deuterocanon, Canon::Partial}) {
    if (text == name_of(canon)) return canon;
  }
  return std::nullopt;
}

std::optional<ExportPolicy> parse_export_policy(std::string_view text) {
  if (text == "allow") return ExportPolicy::Allow;
  if (text == "deny") return ExportPolicy::Deny;
  return std::nullopt;
}

std::expected<void, ExportRefusal> Translation::permits_export(std::uint32_t verses) const {
  const std::string label = qlm_base::to_ascii_upper(code);
  if (terms.export_policy == ExportPolicy::Deny) {
    return std::unexpected(
        ExportRefusal{fmt::format("{}'s licence lets it be shown, but not exported or printed", label)});
  }
  // The cap is inclusive: with a cap of 500, 500 verses pass and 501 are refused.
  if (terms.print_verse_cap != 0 && verses > terms.print_verse_cap) {
    return std::unexpected(
        ExportRefusal{fmt::format("{}'s licence allows {} verses in one export, and this has {}", label,
                                  terms.print_verse_cap, verses)});
  }
  return {};
}

Translation read_translation(const std::filesystem::path& path, const Meta& meta) {
  const MetaReader reader{path, meta};
  Translation translation{.code = reader.required("code"),
                          .name = reader.required("name"),
                          .language = reader.text("language"),
                          .copyright = reader.text("copyright"),
                          .version = reader.text("version")};
  // A code with capitals is refused, not folded, and under its own reason, so a caller can tell it
  // from other bad metadata.
  if (translation.code != qlm_base::to_ascii_lower(translation.code)) {
    throw BibleError(BibleError::Reason::CodeNotLowercase, path,
                     fmt::format("translation code {} is not lowercase", quote(translation.code)));
  }
  translation.terms = read_terms(reader);
  return translation;
}

// Keeps the first ten characters of the timestamp. Dates in this form sort as plain text in
// calendar order, so the result can be compared directly with refresh_due.
std::string utc_today() {
  return qlm_base::utc_timestamp(qlm_base::unix_milliseconds()).substr(0, date_length);
}

}  // namespace qlm_search
