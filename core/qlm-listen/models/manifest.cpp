/*
 * Parses a manifest from JSON into entries, supplies the built-in one, and decides from the disk
 * whether an entry or a role is installed. `Manifest::parse` runs in stages: JSON syntax first,
 * then shape and types through `Record`, then the rules between values in `broken_rule`. A shape
 * fault carries a path of names and positions, and `Locator` walks the text a second time to turn
 * that path into a line and column. The built-in manifest is written as text and goes through the
 * same parser. The installed checks rest on the pin file and on file metadata, so model files are
 * not hashed again here.
 */
#include "core/qlm-listen/models/manifest.h"

#include <fmt/format.h>

#include <array>
#include <variant>

#include "core/qlm-base/build_settings.h"
#include "core/qlm-base/files.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"

namespace qlm_listen::models {
namespace {

using qlm_base::Json;

// The way from the top of the document to one value: member names and array positions.
using PathStep = std::variant<std::string_view, std::size_t>;
using Path = std::vector<PathStep>;

// Walks a text already known to be valid JSON, to say where a value starts.
class Locator {
 public:
  // Keeps only a view, so the text must outlive the locator.
  explicit Locator(std::string_view text) : text_(text) {}

  // The byte offset at which the value on `path` starts, or the deepest one found on the way.
  std::size_t find(const Path& path) {
    at_ = 0;
    space();
    // For the path files, 1, "size" this enters the top object, skips members up to "files", skips
    // one element of the array, then skips members of that entry up to "size". After each
    // successful step the cursor stands on the first byte of the value.
    for (const PathStep& step : path) {
      // `enter` moves the cursor even when it fails, so the start of the enclosing value is kept
      // to fall back on. That happens for a member name written with escapes, which does not
      // compare equal to the plain name.
      const std::size_t here = at_;
      if (!enter(step)) return here;
    }
    return at_;
  }

  // "line L column C", both counted from 1.
  [[nodiscard]] std::string where(std::size_t offset) const {
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
    return fmt::format("line {} column {}", line, offset - line_start + 1);
  }

 private:
  bool enter(const PathStep& step) {
    if (const auto* key = std::get_if<std::string_view>(&step)) {
      if (peek() != '{') return false;
      ++at_;
      space();
      while (peek() == '"') {
        // The text is valid JSON, so after the name come only whitespace and a colon, and the
        // colon can be stepped over without a look.
        const std::string name = string_value();
        space();
        ++at_;  // ':'
        space();
        if (name == *key) return true;
        skip_to_next();
      }
      return false;
    }
    const std::size_t index = std::get<std::size_t>(step);
    if (peek() != '[') return false;
    ++at_;
    space();
    // The cursor stands on element `i` at the top of each round. Reaching the closing bracket
    // first means the array is shorter than the index, and the step fails.
    for (std::size_t i = 0; peek() != ']' && at_ < text_.size(); ++i) {
      if (i == index) return true;
      skip_to_next();
    }
    return false;
  }

  // Gives a zero character past the end, which matches none of the characters the walk tests for,
  // so callers need no bounds check of their own.
  [[nodiscard]] char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Past the string at the cursor; its bytes with escapes left as written, which is enough to
  // compare plain member names.
  std::string string_value() {
    std::string out;
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      // A backslash is taken together with the character after it, so an escaped quote does not
      // end the string.
      if (text_[at_] == '\\') out.push_back(text_[at_++]);
      if (at_ < text_.size()) out.push_back(text_[at_++]);
    }
    ++at_;
    return out;
  }

  // Past the value at the cursor and the comma after it, to the next member or element.
  void skip_to_next() {
    skip_value();
    space();
    if (peek() == ',') {
      ++at_;
      space();
    }
  }

  void skip_value() {
    const char first = peek();
    if (first == '"') {
      string_value();
      return;
    }
    if (first == '{' || first == '[') {
      // One counter serves braces and brackets alike, since valid JSON nests them properly. An
      // array holding an object takes it through 1, 2, 1, 0.
      int depth = 0;
      while (at_ < text_.size()) {
        const char c = text_[at_];
        // Strings inside the value are passed whole, so a bracket between quotes does not change
        // the depth.
        if (c == '"') {
          string_value();
          continue;
        }
        // The cursor moves before the depth is tested, so on return it stands just after the
        // closing bracket.
        ++at_;
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) return;
      }
      return;
    }
    // Numbers, true, false and null have no closing mark; they end at a comma, a closing bracket
    // or whitespace, and the cursor is left on that character.
    while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
           text_[at_] != ' ' && text_[at_] != '\n' && text_[at_] != '\t' && text_[at_] != '\r') {
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// A shape or type error and the value it concerns. Readers pass it up unchanged, and only `parse`
// turns the path into a position in the text.
struct Fault {
  std::string what;
  Path path;
};

std::string_view type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a floating-point number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "a value";
  }
}

Fault wrong_type(const Json& value, std::string_view expected, Path path) {
  return {fmt::format("invalid type: {}, expected {}", type_name(value), expected), std::move(path)};
}

// Reads one record written as an object of named fields or an array of values in field order. An
// array holds at least the first `required` values; an object names every field but the
// `optional` ones.
class Record {
 public:
  // Keeps pointers into `value` and a view of `names`, so both must outlive the record. Unknown
  // fields are reported before missing ones, and after a fault the values may be incomplete, so
  // callers check `fault()` before they read any.
  Record(const Json& value, std::span<const std::string_view> names, std::size_t required,
         std::span<const std::size_t> optional, std::string_view what, Path path)
      : names_(names), path_(std::move(path)) {
    // Every field starts as null, which is how a field left out of an object or off the end of an
    // array is later recognised.
    values_.resize(names.size(), nullptr);
    if (value.is_object()) {
      for (const auto& [key, member] : value.items()) {
        const auto known = std::ranges::find(names, key);
        if (known == names.end()) {
          fault_ = Fault{fmt::format("unknown field `{}`", key), path_};
          return;
        }
        values_[static_cast<std::size_t>(known - names.begin())] = &member;
        // Named members are found by name.
        by_name_ = true;
      }
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (values_[i] == nullptr && std::ranges::find(optional, i) == optional.end()) {
          fault_ = Fault{fmt::format("missing field `{}`", names[i]), path_};
          return;
        }
      }
      return;
    }
    if (value.is_array()) {
      const std::size_t count = value.size();
      // An entry array may hold 7 to 10 values. With 6 the message is "invalid length 6, expected
      // an entry with at least 7 elements".
      if (count < required || count > names.size()) {
        fault_ = Fault{count < required
                           ? fmt::format("invalid length {}, expected {} with at least {} elements", count, what, required)
                           : fmt::format("invalid length {}, expected {} with at most {} elements", count, what,
                                         names.size()),
                       path_};
        return;
      }
      for (std::size_t i = 0; i < count; ++i) values_[i] = &value[i];
      return;
    }
    fault_ = wrong_type(value, what, path_);
  }

  [[nodiscard]] const std::optional<Fault>& fault() const { return fault_; }

  // The value of field `index`, or null when it was left out.
  [[nodiscard]] const Json* at(std::size_t index) const { return values_[index]; }

  // Follows the form the record was written in, because `Locator` needs the same kind of step: for
  // an entry's url that is the name "url" in an object and position 3 in an array.
  [[nodiscard]] Path path_of(std::size_t index) const {
    Path path = path_;
    if (by_name_) {
      path.emplace_back(names_[index]);
    } else {
      path.emplace_back(index);
    }
    return path;
  }

 private:
  std::span<const std::string_view> names_;
  Path path_;
  std::vector<const Json*> values_;
  std::optional<Fault> fault_;
  bool by_name_ = false;
};

// The order matters: `read_manifest` and `read_entry` fetch fields by these positions, and the
// array form lists its values in the same order. Moving a name means changing the indices there
// too.
constexpr std::array<std::string_view, 3> manifest_fields{"schema", "pinned", "files"};
constexpr std::array<std::string_view, 10> entry_fields{"model", "role", "file", "url", "size",
                                                         "sha256", "licence", "extract", "waiver", "note"};

// Only for fields the record requires: the pointer is used without a null check.
std::expected<std::string, Fault> text_of(const Record& record, std::size_t index) {
  const Json& value = *record.at(index);
  if (!value.is_string()) return std::unexpected(wrong_type(value, "a string", record.path_of(index)));
  return value.get<std::string>();
}

// Absent and null are both nothing.
std::expected<std::optional<std::string>, Fault> optional_text(const Record& record, std::size_t index) {
  const Json* value = record.at(index);
  if (value == nullptr || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return std::unexpected(wrong_type(*value, "a string or null", record.path_of(index)));
  return value->get<std::string>();
}

// A value of the wrong shape is a type error, while a well-formed name other than the two known
// ones is an unknown variant. Names are compared exactly, so "Speech" is refused.
std::expected<Role, Fault> role_of(const Record& record, std::size_t index) {
  const Json& value = *record.at(index);
  std::optional<std::string> name;
  if (value.is_string()) name = value.get<std::string>();
  // A role may also be an object of its one name with a null value.
  if (value.is_object() && value.size() == 1 && value.begin().value().is_null()) name = value.begin().key();
  if (!name) return std::unexpected(wrong_type(value, "`speech` or `retrieval`", record.path_of(index)));
  if (*name == "speech") return Role::speech;
  if (*name == "retrieval") return Role::retrieval;
  return std::unexpected(Fault{fmt::format("unknown variant `{}`, expected `speech` or `retrieval`", *name),
                               record.path_of(index)});
}

std::expected<Entry, Fault> read_entry(const Json& value, Path path) {
  // Size, sha256, extract, waiver and note may be left out of an object. In the array form size
  // and sha256 come before licence, the seventh required value, so there they must be written, as
  // null when unknown.
  static constexpr std::array<std::size_t, 5> optional{4, 5, 7, 8, 9};
  const Record record(value, entry_fields, 7, optional, "an entry", std::move(path));
  if (record.fault()) return std::unexpected(*record.fault());
  Entry entry;
  auto model = text_of(record, 0);
  if (!model) return std::unexpected(model.error());
  entry.model = std::move(*model);
  auto role = role_of(record, 1);
  if (!role) return std::unexpected(role.error());
  entry.role = *role;
  auto file = text_of(record, 2);
  if (!file) return std::unexpected(file.error());
  entry.file = std::move(*file);
  auto url = text_of(record, 3);
  if (!url) return std::unexpected(url.error());
  entry.url = std::move(*url);
  // Absent and null both leave the size unset; whether that is allowed is decided later, in
  // `broken_rule`.
  if (const Json* size = record.at(4); size != nullptr && !size->is_null()) {
    const auto bytes = qlm_base::as_u64(*size);
    if (!bytes) return std::unexpected(wrong_type(*size, "an unsigned 64-bit integer or null", record.path_of(4)));
    entry.size = *bytes;
  }
  auto sha256 = optional_text(record, 5);
  if (!sha256) return std::unexpected(sha256.error());
  entry.sha256 = std::move(*sha256);
  auto licence = text_of(record, 6);
  if (!licence) return std::unexpected(licence.error());
  entry.licence = std::move(*licence);
  // Absent leaves the list empty, meaning the file itself is the model. Unlike the other optional
  // fields, an explicit null is refused here.
  if (const Json* extract = record.at(7)) {
    if (!extract->is_array()) return std::unexpected(wrong_type(*extract, "an array of strings", record.path_of(7)));
    for (std::size_t i = 0; i < extract->size(); ++i) {
      const Json& member = (*extract)[i];
      if (!member.is_string()) {
        // Adds the member's position, so the error points at the offending element and not at the
        // start of the array.
        Path member_path = record.path_of(7);
        member_path.emplace_back(i);
        return std::unexpected(wrong_type(member, "a string", std::move(member_path)));
      }
      entry.extract.push_back(member.get<std::string>());
    }
  }
  auto waiver = optional_text(record, 8);
  if (!waiver) return std::unexpected(waiver.error());
  entry.waiver = std::move(*waiver);
  auto note = optional_text(record, 9);
  if (!note) return std::unexpected(note.error());
  entry.note = std::move(*note);
  return entry;
}

std::expected<Manifest, Fault> read_manifest(const Json& value) {
  // No field is optional, and the empty path stands for the top of the document.
  const Record record(value, manifest_fields, 3, {}, "a manifest", {});
  if (record.fault()) return std::unexpected(*record.fault());
  Manifest manifest;
  const Json& schema = *record.at(0);
  const auto number = qlm_base::as_u64(schema);
  // The range is checked before the narrowing below. Without it 4294967297 would become 1 and pass
  // for the supported schema.
  if (!number || *number > UINT32_MAX) {
    return std::unexpected(wrong_type(schema, "an unsigned 32-bit integer", record.path_of(0)));
  }
  manifest.schema = static_cast<std::uint32_t>(*number);
  auto pinned = text_of(record, 1);
  if (!pinned) return std::unexpected(pinned.error());
  manifest.pinned = std::move(*pinned);
  const Json& files = *record.at(2);
  if (!files.is_array()) return std::unexpected(wrong_type(files, "an array of entries", record.path_of(2)));
  for (std::size_t i = 0; i < files.size(); ++i) {
    Path path = record.path_of(2);
    // The entry's position goes into its path, so a fault in a field of the third entry is located
    // under files, 2.
    path.emplace_back(i);
    auto entry = read_entry(files[i], std::move(path));
    if (!entry) return std::unexpected(entry.error());
    manifest.files.push_back(std::move(*entry));
  }
  return manifest;
}

bool has_content(const std::optional<std::string>& text) { return text && !qlm_base::is_blank(*text); }

// Capital digits are refused because `entry_installed` compares the pin's text with this digest
// character by character.
bool is_lower_hex_digest(std::string_view text) {
  return text.size() == 64 &&
         std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The first rule the entry breaks, as the text after its file name.
std::optional<std::string_view> broken_rule(const Entry& entry) {
  // These names become path components under the install base, so separators, colons and the dot
  // names are refused before any path is built from them.
  if (!is_plain_name(entry.model) || !is_plain_name(entry.file)) return ": model and file must be plain names";
  if (!std::ranges::all_of(entry.extract, is_plain_name)) return ": an extract member is not a plain name";
  if (qlm_base::is_blank(entry.url)) return ": no url";
  if (qlm_base::is_blank(entry.licence)) return ": no licence";
  // Must come before the next rule, which treats two missing values as a consistent pair. A waiver
  // of only whitespace counts as none.
  if (entry.waived() && !has_content(entry.waiver)) return ": no size or digest, and no waiver";
  if (entry.size.has_value() != entry.sha256.has_value()) return ": size and sha256 are both set or both null";
  if (entry.sha256 && !is_lower_hex_digest(*entry.sha256)) return ": sha256 is not 64 lowercase hex digits";
  // `entry_installed` wants a non-empty file, so an entry without members and with size 0 could
  // never count as installed.
  if (entry.size && *entry.size == 0) return ": size is zero";
  return std::nullopt;
}

// The built-in entries. The retrieval model's digest is the maker's to give; without it the entry
// is written as waived, which keeps the manifest valid and that model uninstallable.
constexpr std::string_view vad_sha256 = "9e2449e1087496d8d4caba907f23e0bd3f78d91fa552479bb9c23ac09cbb1fd6";
constexpr std::string_view asr_sha256 = "1495e91b59d7fc53ddca91f3431758ec99f8fa253fdb0e1e851be0f72b14b0f9";
// Used only together with a digest, because `broken_rule` refuses an entry that has one without
// the other.
constexpr std::uint64_t retrieval_size = 309855456;

}  // namespace

std::string_view name_of(Role role) { return role == Role::speech ? "speech" : "retrieval"; }

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/:\\") == std::string_view::npos;
}

std::expected<Manifest, std::string> Manifest::parse(std::string_view text) {
  const auto json = qlm_base::parse_json(text);
  if (!json) return std::unexpected(json.error());
  auto manifest = read_manifest(*json);
  if (!manifest) {
    // Runs only after `parse_json` accepted the text, which is what lets the locator walk without
    // handling malformed input.
    Locator locator(text);
    return std::unexpected(
        fmt::format("{} at {}", manifest.error().what, locator.where(locator.find(manifest.error().path))));
  }
  if (manifest->schema != 1) return std::unexpected(fmt::format("schema {} is not 1", manifest->schema));
  if (manifest->files.empty()) return std::unexpected("the manifest lists no files");
  // Rule errors carry the entry's file name instead of a position, for example "silero_vad.onnx:
  // no url".
  for (const Entry& entry : manifest->files) {
    if (const auto rule = broken_rule(entry)) return std::unexpected(entry.file + std::string(*rule));
  }
  // Speech is required while retrieval is not, so a manifest with speech entries alone is
  // accepted.
  if (std::ranges::none_of(manifest->files, [](const Entry& entry) { return entry.role == Role::speech; })) {
    return std::unexpected("the manifest lists no speech model");
  }
  return std::move(*manifest);
}

std::string Manifest::bundled_text() {
  // The digest decides the form of the retrieval entry: with one, size and digest are both
  // written; without one, both are null and a waiver is added. Either form meets the pairing rules
  // in `broken_rule`.
  const std::string& retrieval_digest = qlm_base::compiled_build_settings().listen_retrieval_sha256;
  Json retrieval = {
      {"model", "embeddinggemma-2-q8_0"},
      {"role", "retrieval"},
      {"file", "embeddinggemma-2-Q8_0.gguf"},
      {"url",
       "https://huggingface.co/ggml-org/embeddinggemma-2-GGUF/resolve/bfcd298762cc34d0357ece5ebdd31791a3a374d8/"
       "embeddinggemma-2-Q8_0.gguf"},
      {"size", retrieval_digest.empty() ? Json(nullptr) : Json(retrieval_size)},
      {"sha256", retrieval_digest.empty() ? Json(nullptr) : Json(retrieval_digest)},
      {"licence", "Apache-2.0"},
  };
  if (retrieval_digest.empty()) retrieval["waiver"] = "This build carries no digest for this file.";
  retrieval["note"] =
      "Retrieval (#2048): gates uncited-quote suggestions only. Pinned to revision bfcd2987 of "
      "ggml-org/embeddinggemma-2-GGUF, converted from google/embeddinggemma-2 at 914f7f89. Apache-2.0 on both model "
      "cards; the upstream card also requires deployments to follow the Gemma Prohibited Use Policy. The digest "
      "matches Hugging Face's LFS sha256 for the file.";
  // The retrieval entry is copied in here, so it has to be complete by this point. The schema
  // number must stay the one `parse` accepts, or `bundled` returns an empty manifest.
  const Json manifest = {
      {"schema", 1},
      {"pinned", "2026-10-16"},
      {"files",
       Json::array({
           Json{{"model", "silero-vad"},
                {"role", "speech"},
                {"file", "silero_vad.onnx"},
                {"url", "https://github.com/k2-fsa/sherpa-onnx/releases/download/asr-models/silero_vad.onnx"},
                {"size", 643854},
                {"sha256", vad_sha256},
                {"licence", "MIT"},
                {"note", "Voice activity. Stored as the file itself."}},
           Json{{"model", "parakeet-tdt-0.6b-v3-int8"},
                {"role", "speech"},
                {"file", "sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8.tar.bz2"},
                {"url",
                 "https://github.com/k2-fsa/sherpa-onnx/releases/download/asr-models/"
                 "sherpa-onnx-nemo-parakeet-tdt-0.6b-v3-int8.tar.bz2"},
                {"size", 487170055},
                {"sha256", asr_sha256},
                {"licence", "CC-BY-4.0"},
                {"extract", Json::array({"encoder.int8.onnx", "decoder.int8.onnx", "joiner.int8.onnx", "tokens.txt"})},
                {"note",
                 "Recogniser. The release ships one archive, so the archive is the unit that is pinned and downloaded, "
                 "and its four model files are extracted from it."}},
           retrieval,
       })},
  };
  return qlm_base::to_pretty_json_text(manifest);
}

// With the empty manifest `role_installed` is false and `group_size` is 0 for both roles, so a
// failure here shows up as nothing installed and nothing to download.
Manifest Manifest::bundled() {
  auto manifest = parse(bundled_text());
  if (!manifest) return Manifest{};
  return std::move(*manifest);
}

std::uint64_t Manifest::group_size(Role role) const {
  std::uint64_t sum = 0;
  for (const Entry& entry : files) {
    // A waived entry adds nothing. The two built-in speech entries give 643854 + 487170055 =
    // 487813909 bytes, counting the archive as downloaded and not its unpacked members.
    if (entry.role == role) sum += entry.size.value_or(0);
  }
  return sum;
}

// Joins the name as it stands, so `model` must already have passed `is_plain_name`, as every entry
// out of `parse` has.
std::filesystem::path model_dir(const std::filesystem::path& install_base, std::string_view model) {
  return install_base / "listen" / std::string(model);
}

// For the built-in voice activity entry this is listen/silero-vad/.silero_vad.onnx.pin under the
// install base. The file name is part of it, so two entries sharing a model folder keep separate
// pins.
std::filesystem::path pin_path(const std::filesystem::path& install_base, const Entry& entry) {
  return model_dir(install_base, entry.model) / ("." + entry.file + ".pin");
}

bool entry_installed(const std::filesystem::path& install_base, const Entry& entry) {
  // An entry without a digest has nothing to compare a pin with, and the comparison below
  // dereferences the digest.
  if (!entry.size || !entry.sha256) return false;
  // A pin is 64 digits; anything much longer is not one, and is not read whole.
  constexpr std::size_t pin_limit = 4096;
  std::string pin;
  try {
    // Asks for one byte more than the limit, so a pin of exactly 4096 bytes can be told from a
    // longer one.
    pin = qlm_base::read_file_prefix(pin_path(install_base, entry), pin_limit + 1);
  } catch (const qlm_base::Error&) {
    return false;
  }
  // Whitespace around the digest is tolerated, such as a final newline. A pin left from a
  // different digest does not match, so changing the manifest's digest makes the entry count as
  // not installed.
  if (pin.size() > pin_limit || !qlm_base::is_valid_utf8(pin) || qlm_base::trim(pin) != *entry.sha256) return false;
  const std::filesystem::path folder = model_dir(install_base, entry.model);
  // `exact` also demands the pinned length. That length belongs to the downloaded file, so archive
  // members, whose own lengths are not in the manifest, need only be regular and non-empty.
  const auto present = [&](const std::string& name, bool exact) {
    try {
      const auto info = qlm_base::file_info(folder / name);
      return info && info->is_regular() && info->size != 0 && (!exact || info->size == *entry.size);
    } catch (const qlm_base::Error&) {
      return false;
    }
  };
  // With members listed only they are looked for; the archive itself need not be on disk.
  if (entry.extract.empty()) return present(entry.file, true);
  return std::ranges::all_of(entry.extract, [&](const std::string& member) { return present(member, false); });
}

bool role_installed(const std::filesystem::path& install_base, const Manifest& manifest, Role role) {
  // Stays false when the manifest has no entry of this role, so a role with nothing to install
  // does not pass for installed.
  bool any = false;
  for (const Entry& entry : manifest.files) {
    if (entry.role != role) continue;
    // One entry that is not installed settles it for the role. A waived entry is never installed,
    // so a role containing one stays uninstalled whatever is on disk.
    if (!entry_installed(install_base, entry)) return false;
    any = true;
  }
  return any;
}

}  // namespace qlm_listen::models
