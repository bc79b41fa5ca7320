/*
 * Turns the bytes of a signed translation list into a Catalogue, and writes a payload back to JSON
 * text. verify opens the envelope first and parses only a payload whose signature held, then tests
 * each entry where it lies and sorts the translations into kept and skipped. Two kinds of trouble
 * are told apart: a malformed entry refuses the whole list, while a well-formed translation with
 * an unfamiliar canon or export value is set aside with its reason. The JsonRecord tables at the
 * top tie JSON keys to struct members for both directions. Nothing is shared between calls.
 */
#include "core/qlm-packs/catalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "core/qlm-base/format.h"
#include "core/qlm-base/json/json_record.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-packs/envelope.h"

namespace qb = qlm_base;
using qlm_packs::catalogue::CataloguePack;
using qlm_packs::catalogue::Payload;
using qlm_packs::catalogue::StudyPack;

template <>
struct qlm_base::JsonRecord<CataloguePack> {
  using P = CataloguePack;
  static constexpr std::string_view name = "CataloguePack";
  // The key "export" maps to export_ because export is a C++ keyword.
  static constexpr std::tuple fields{
      required("code", &P::code), required("name", &P::name), required("language", &P::language),
      required("version", &P::version), required("file", &P::file), required("size", &P::size),
      required("sha256", &P::sha256), required("attribution", &P::attribution),
      defaulted("licence_id", &P::licence_id), defaulted("licence_url", &P::licence_url),
      defaulted("publisher", &P::publisher), defaulted("homepage", &P::homepage),
      defaulted("credit_short", &P::credit_short), defaulted("credit_required", &P::credit_required),
      required("canon", &P::canon), required("export", &P::export_),
      defaulted("print_verse_cap", &P::print_verse_cap), defaulted("reporting", &P::reporting),
      defaulted("reporting_owner", &P::reporting_owner), defaulted("revoked", &P::revoked)};
};

template <>
struct qlm_base::JsonRecord<StudyPack> {
  using S = StudyPack;
  static constexpr std::string_view name = "StudyPack";
  static constexpr std::tuple fields{
      required("code", &S::code), required("name", &S::name), required("version", &S::version),
      required("base", &S::base), required("file", &S::file), required("size", &S::size),
      required("sha256", &S::sha256), required("attribution", &S::attribution),
      defaulted("licence_id", &S::licence_id), defaulted("licence_url", &S::licence_url),
      defaulted("homepage", &S::homepage), defaulted("credit_short", &S::credit_short),
      defaulted("credit_required", &S::credit_required), defaulted("revoked", &S::revoked)};
};

template <>
struct qlm_base::JsonRecord<Payload> {
  static constexpr std::string_view name = "Payload";
  static constexpr std::tuple fields{required("format", &Payload::format), required("serial", &Payload::serial),
                                     required("issued", &Payload::issued), required("packs", &Payload::packs),
                                     defaulted("studies", &Payload::studies)};
};

namespace qlm_packs::catalogue {
namespace {

// The canon names the scripture reader knows, byte for byte.
bool is_known_canon(std::string_view canon) {
  return canon == "protestant" || canon == "nt" || canon == "deuterocanon" || canon == "partial";
}

// The code becomes the stem of a file name, so no dot, slash or capital may get in: "abc2" passes,
// "2abc", "Abc" and "a-b" do not. Characters are compared by hand, which keeps the answer
// independent of the locale.
bool is_code(std::string_view code) {
  if (code.empty() || code[0] < 'a' || code[0] > 'z') return false;
  return std::ranges::all_of(code.substr(1), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// An empty text counts as "not given". The prefix is matched by case, and nothing after it is
// looked at.
bool is_https_or_empty(std::string_view text) { return text.empty() || text.starts_with("https://"); }

// Whether `file` is exactly `code` and then `extension`.
bool is_file_of(std::string_view file, std::string_view code, std::string_view extension) {
  // The length test is what makes the match exact. With code "abc", the file "abc/x.qlmbible" has
  // the right start and end, but it is 14 characters long where 3 + 9 = 12 are allowed.
  return file.size() == code.size() + extension.size() && file.starts_with(code) && file.ends_with(extension);
}

// The codes seen so far, as views of the entries, which stay where they are while they are tested.
using Codes = std::unordered_set<std::string_view>;

// The first fault found is the one reported, and in verify it refuses the whole list. A call also
// records the code in `seen`, so testing the same entry twice would report it as listed twice. The
// view stored there points into `pack`, which must neither move nor die while `seen` is in use.
std::optional<std::string> form_fault(const CataloguePack& pack, Codes& seen) {
  if (!is_code(pack.code)) return "the code is not [a-z][a-z0-9]*";
  if (!seen.insert(pack.code).second) return "listed twice";
  if (qb::is_blank(pack.name)) return "no name";
  if (!is_file_of(pack.file, pack.code, ".qlmbible")) {
    return fmt::format("file is {}, expected {}", qb::quote(pack.file), qb::quote(pack.code + ".qlmbible"));
  }
  if (pack.size == 0) return "size is 0";
  if (!is_sha256_hex(pack.sha256)) return fmt::format("sha256 {} is not 64 lowercase hex digits", qb::quote(pack.sha256));
  if (!is_https_or_empty(pack.licence_url)) return fmt::format("licence_url {} is not https://", qb::quote(pack.licence_url));
  if (!is_https_or_empty(pack.homepage)) return fmt::format("homepage {} is not https://", qb::quote(pack.homepage));
  // An owner makes sense only beside a reporting text. The reverse, an obligation without a named
  // owner, is accepted.
  if (qb::is_blank(pack.reporting) && !pack.reporting_owner.empty()) return "a reporting owner with no obligation to own";
  return std::nullopt;
}

// These values cost the list one pack instead of all of them, so a list that uses a newer canon
// name still loads. verify calls this after form_fault, so a malformed pack is refused even when
// its canon would have left it out.
std::optional<std::string> left_out_because(const CataloguePack& pack) {
  if (!is_known_canon(pack.canon)) return fmt::format("canon {} is not one this build knows", qb::quote(pack.canon));
  if (pack.export_ != "allow" && pack.export_ != "deny") {
    return fmt::format("export {} is not one this build knows", qb::quote(pack.export_));
  }
  return std::nullopt;
}

// Study codes are collected in a set of their own, so a study may share its code with a
// translation. The base is tested for its form alone: a study whose base is absent from the list,
// or was skipped, still passes.
std::optional<std::string> form_fault(const StudyPack& study, Codes& seen) {
  if (!is_code(study.code)) return "the code is not [a-z][a-z0-9]*";
  if (!seen.insert(study.code).second) return "listed twice";
  if (qb::is_blank(study.name)) return "no name";
  if (!is_code(study.base)) return fmt::format("base {} is not a translation code", qb::quote(study.base));
  if (!is_file_of(study.file, study.code, ".qlmstudy")) {
    return fmt::format("file is {}, expected {}", qb::quote(study.file), qb::quote(study.code + ".qlmstudy"));
  }
  if (study.size == 0) return "size is 0";
  if (!is_sha256_hex(study.sha256)) {
    return fmt::format("sha256 {} is not 64 lowercase hex digits", qb::quote(study.sha256));
  }
  if (!is_https_or_empty(study.licence_url)) return fmt::format("licence_url {} is not https://", qb::quote(study.licence_url));
  if (!is_https_or_empty(study.homepage)) return fmt::format("homepage {} is not https://", qb::quote(study.homepage));
  if (study.credit_required && qb::is_blank(study.credit_short)) return "a credit is required and none is given";
  return std::nullopt;
}

}  // namespace

bool is_sha256_hex(std::string_view text) {
  // The size is compared first, so a text of another length, the empty one included, is refused
  // before its characters are read. Capital hex digits are refused too.
  return text.size() == 64 && std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::expected<Catalogue, CatalogueError> verify(std::string_view bytes, const Keyring& keyring) {
  auto opened = envelope::open(bytes, keyring);
  if (!opened) return std::unexpected(opened.error());
  auto payload = qb::parse_json_as<Payload>(opened->payload);
  if (!payload) return std::unexpected(CatalogueError::not_payload(payload.error()));
  // The format is settled before any entry is judged, so a list in another format is reported as
  // such and not as a bad pack.
  if (payload->format != 1) return std::unexpected(CatalogueError::payload_format(payload->format));

  // Every entry is tested in place before any is moved, so that the codes seen can be views of them.
  std::vector<std::optional<std::string>> left_out(payload->packs.size());
  // A short string keeps its characters inside the string object, so moving an entry now would
  // leave the views in this set pointing at changed text.
  Codes pack_codes;
  pack_codes.reserve(payload->packs.size());
  for (std::size_t i = 0; i < payload->packs.size(); ++i) {
    const CataloguePack& pack = payload->packs[i];
    if (auto fault = form_fault(pack, pack_codes)) return std::unexpected(CatalogueError::pack(pack.code, *fault));
    left_out[i] = left_out_because(pack);
  }
  // Studies have no leaving-out step: each one passes or the list is refused.
  Codes study_codes;
  for (const StudyPack& study : payload->studies) {
    if (auto fault = form_fault(study, study_codes)) return std::unexpected(CatalogueError::pack(study.code, *fault));
  }

  Catalogue catalogue{.kid = std::move(opened->kid)};
  // With nothing left out, the vector is handed on as it stands. Otherwise it is rebuilt in the
  // list's order: of packs A, B and C with B left out, `kept` holds A and C, and `skipped` holds B
  // with its reason. From the first move on, the views in pack_codes are stale and must not be
  // looked up.
  if (std::ranges::any_of(left_out, [](const auto& reason) { return reason.has_value(); })) {
    std::vector<CataloguePack> kept;
    kept.reserve(payload->packs.size());
    for (std::size_t i = 0; i < payload->packs.size(); ++i) {
      if (left_out[i]) {
        catalogue.skipped.push_back({std::move(payload->packs[i]), std::move(*left_out[i])});
      } else {
        kept.push_back(std::move(payload->packs[i]));
      }
    }
    payload->packs = std::move(kept);
  }
  // Comes last because the loop above still takes packs out of the payload. The studies, serial
  // and issue date travel along unchanged.
  catalogue.payload = std::move(*payload);
  return catalogue;
}

// Writes what it is given without testing it. The text is the bare payload, which still has to be
// sealed in an envelope before verify can take it.
std::string write_payload(const Payload& payload) { return qb::to_json_text(qb::write_json(payload)); }

}  // namespace qlm_packs::catalogue
