// Reading the server's records from parsed JSON, with the reader's sentence for the first fault.

#include <fmt/format.h>

#include <limits>

#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::wire {

namespace {

using qlm_base::Json;

// Thrown from any depth of the record readers to abandon the whole read. It must not leave this
// unit: guarded turns it into an error value, and try_shape into an absent shape.
struct Refused {
  std::string text;
};

// Names the value as it appears in the reader's sentences. Strings go through dump, so they show
// quoted and escaped, and objects reach the default case as a map.
std::string found(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case Json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case Json::value_t::number_float: return fmt::format("floating point `{}`", value.get<double>());
    case Json::value_t::string: return fmt::format("string {}", value.dump());
    case Json::value_t::array: return "sequence";
    default: return "map";
  }
}

[[noreturn]] void wrong_type(const Json& value, std::string_view expected) {
  throw Refused{fmt::format("invalid type: {}, expected {}", found(value), expected)};
}

// One object of a record: required and optional members by key.
class Fields {
 public:
  // Keeps a pointer to the value and a view of the name, so both must outlive this object. The
  // readers here use it only while the parsed tree is alive, and pass literals as names.
  Fields(const Json& value, std::string_view record) : record_(record) {
    if (!value.is_object()) wrong_type(value, record);
    object_ = &value;
  }

  // Null counts as a wrong type and not as a missing field, so the two faults give different
  // sentences. The result refers into the parsed tree.
  const Json& required(std::string_view key) const {
    const auto found = object_->find(key);
    if (found == object_->end()) throw Refused{fmt::format("missing field `{}`", key)};
    if (found->is_null()) wrong_type(*found, expectation_);
    return *found;
  }
  // Treats null and a missing key alike. Use present where a null has to be told apart.
  const Json* optional(std::string_view key) const {
    const auto found = object_->find(key);
    if (found == object_->end() || found->is_null()) return nullptr;
    return &*found;
  }
  // Hands back a null as a value, so the caller decides: point refuses null splits, while
  // lenient_count takes a null as absent.
  const Json* present(std::string_view key) const {
    const auto found = object_->find(key);
    return found == object_->end() ? nullptr : &*found;
  }

  std::string text(std::string_view key) const { return as_text(required(key)); }
  std::optional<std::string> optional_text(std::string_view key) const {
    const Json* value = optional(key);
    if (value == nullptr) return std::nullopt;
    return as_text(*value);
  }
  bool boolean(std::string_view key) const {
    const Json& value = required(key);
    if (!value.is_boolean()) wrong_type(value, "a boolean");
    return value.get<bool>();
  }
  std::int64_t i64(std::string_view key) const { return as_i64(required(key)); }
  std::uint32_t u32(std::string_view key) const { return as_u32(required(key)); }

  static std::string as_text(const Json& value) {
    if (!value.is_string()) wrong_type(value, "a string");
    return value.get<std::string>();
  }
  static std::int64_t as_i64(const Json& value) {
    // The library's integer test holds for signed and unsigned numbers alike, so 2.5 is a wrong
    // type, while an integer too large for i64 passes here and is refused below as an invalid
    // value.
    if (!value.is_number_integer()) wrong_type(value, "i64");
    const auto read = qlm_base::as_i64(value);
    if (!read) throw Refused{fmt::format("invalid value: integer `{}`, expected i64", value.dump())};
    return *read;
  }
  static std::uint32_t as_u32(const Json& value) {
    if (!value.is_number_integer()) wrong_type(value, "u32");
    const auto read = qlm_base::as_u64(value);
    // The conversion goes through 64 bits so that the range can be checked before narrowing:
    // 4294967296 is refused and does not wrap to 0.
    if (!read || *read > std::numeric_limits<std::uint32_t>::max()) {
      throw Refused{fmt::format("invalid value: integer `{}`, expected u32", value.dump())};
    }
    return static_cast<std::uint32_t>(*read);
  }

 private:
  const Json* object_ = nullptr;
  std::string_view record_;
  std::string_view expectation_ = "a value";
};

// The element type comes from read's return type; the call inside decltype is not executed. One
// refused entry throws out of the loop, so a list is read whole or not at all.
template <typename Read>
auto list_of(const Json& value, Read read) {
  if (!value.is_array()) wrong_type(value, "a sequence");
  std::vector<decltype(read(value))> out;
  out.reserve(value.size());
  for (const Json& entry : value) out.push_back(read(entry));
  return out;
}

std::vector<std::string> texts(const Json& value) { return list_of(value, Fields::as_text); }

Section section(const Json& value) {
  const Fields fields(value, "struct Section");
  return {.label = fields.text("label"), .lines = texts(fields.required("lines"))};
}

// Never throws, unlike as_u32, so an odd count cannot make the whole song fail and push the
// content on to a later shape.
std::optional<std::uint32_t> lenient_count(const Json* value) {
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  // Unsigned values are handled apart because those above the i64 maximum would not survive the
  // signed read below. Taking the minimum in 64 bits first makes 5000000000 become 4294967295
  // instead of wrapping.
  if (value->is_number_unsigned()) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value->get<std::uint64_t>(), std::numeric_limits<std::uint32_t>::max()));
  }
  const auto signed_value = value->get<std::int64_t>();
  if (signed_value < 0) return std::nullopt;
  return static_cast<std::uint32_t>(
      std::min<std::int64_t>(signed_value, std::numeric_limits<std::uint32_t>::max()));
}

// Any refusal here, such as a missing title, makes Songs as a whole fail to read within content.
// Only linesPerSlide is forgiving.
SetSong set_song(const Json& value) {
  const Fields fields(value, "struct SetSong");
  SetSong song;
  song.id = fields.text("id");
  song.library_id = fields.optional_text("library_id");
  song.title = fields.text("title");
  song.author = fields.text("author");
  song.ccli = fields.optional_text("ccli");
  song.key = fields.optional_text("key");
  song.sections = list_of(fields.required("sections"), section);
  song.lines_per_slide = lenient_count(fields.present("linesPerSlide"));
  return song;
}

Split split(const Json& value) {
  const Fields fields(value, "struct Split");
  return {.ref = fields.text("ref"), .verses_per_slide = fields.u32("versesPerSlide")};
}

Point point(const Json& value) {
  const Fields fields(value, "struct Point");
  Point point{
      .heading = fields.text("heading"), .text = fields.text("text"), .refs = texts(fields.required("refs"))};
  // A missing key leaves the list empty, but a null or any other non-list is refused.
  if (const Json* splits = fields.present("splits")) {
    if (!splits->is_array()) wrong_type(*splits, "a sequence");
    point.splits = list_of(*splits, split);
  }
  return point;
}

// Each shape answers nothing when it does not read, so that the next may try.
template <typename Shape>
std::optional<Content> try_shape(const Json& value, Shape shape) {
  if (!value.is_object()) return std::nullopt;
  try {
    return Content{shape(Fields(value, "content"))};
  } catch (const Refused&) {
    return std::nullopt;
  }
}

// Keys outside the chosen shape are not kept. An object with a valid songs list and a title is
// Songs, and the title is gone when it is written again.
Content content(const Json& value) {
  if (auto songs =
          try_shape(value, [](const Fields& f) { return Songs{list_of(f.required("songs"), set_song)}; })) {
    return *songs;
  }
  if (auto sermon = try_shape(value, [](const Fields& f) {
        return Sermon{.title = f.text("title"),
                      .writer = f.text("writer"),
                      .points = list_of(f.required("points"), point)};
      })) {
    return *sermon;
  }
  if (auto scripture = try_shape(value, [](const Fields& f) { return Scripture{f.text("reference")}; })) {
    return *scripture;
  }
  if (auto text = try_shape(value, [](const Fields& f) { return Text{f.text("text")}; })) return *text;
  // Accepts any value, including lists, numbers and objects that failed every shape, so content
  // itself never refuses.
  return Other{value};
}

// Faults inside content do not refuse the item, but a fault in one of its own fields refuses the
// item and with it the gathering list. Null content is stored as absent.
Item item(const Json& value) {
  const Fields fields(value, "struct Item");
  Item item;
  item.id = fields.text("id");
  item.type = fields.text("type");
  item.title = fields.text("title");
  item.ready = fields.boolean("ready");
  if (const Json* held = fields.optional("content")) item.content = content(*held);
  item.owner_name = fields.optional_text("owner_name");
  return item;
}

// Members are read in this order, and the first fault is the one reported. Moving a line changes
// the sentence for input with several faults.
Gathering gathering(const Json& value) {
  const Fields fields(value, "struct Gathering");
  Gathering gathering;
  gathering.id = fields.text("id");
  gathering.kind = fields.text("kind");
  gathering.name = fields.text("name");
  gathering.starts_at = fields.i64("starts_at");
  gathering.due_at = fields.i64("due_at");
  gathering.items = list_of(fields.required("items"), item);
  return gathering;
}

MemberLink member_link(const Json& value) {
  const Fields fields(value, "struct MemberLink");
  return {.code = fields.text("code"), .url = fields.text("url")};
}

Reference reference(const Json& value) {
  const Fields fields(value, "struct Reference");
  return {.translation = fields.text("translation"),
          .book = fields.u32("book"),
          .chapter = fields.u32("chapter"),
          .from_verse = fields.u32("from_verse"),
          .to_verse = fields.u32("to_verse")};
}

// Compares with name_of, so reading and writing share one spelling. A new kind must be added to
// this loop, to name_of and to the sentence below.
UnplannedKind unplanned_kind(const Json& value) {
  const std::string word = Fields::as_text(value);
  for (const auto kind : {UnplannedKind::passage, UnplannedKind::song, UnplannedKind::other}) {
    if (word == name_of(kind)) return kind;
  }
  throw Refused{fmt::format("unknown variant `{}`, expected one of `passage`, `song`, `other`", word)};
}

Unplanned unplanned(const Json& value) {
  const Fields fields(value, "struct Unplanned");
  Unplanned entry;
  entry.at = fields.i64("at");
  entry.kind = unplanned_kind(fields.required("kind"));
  entry.label = fields.text("label");
  entry.text = fields.text("text");
  if (const Json* held = fields.optional("reference")) entry.reference = reference(*held);
  entry.library_id = fields.optional_text("library_id");
  return entry;
}

// Checks types and ranges only. A finish before the start is accepted here; RunLog::fitted is what
// raises it.
RunLog run_log(const Json& value) {
  const Fields fields(value, "struct RunLog");
  RunLog log;
  log.gathering_id = fields.optional_text("gathering_id");
  log.started_at = fields.i64("started_at");
  log.finished_at = fields.i64("finished_at");
  log.slides_shown = fields.u32("slides_shown");
  log.items = fields.u32("items");
  log.unplanned = list_of(fields.required("unplanned"), unplanned);
  return log;
}

// The boundary where a thrown refusal becomes the error of an expected. Only Refused is caught, so
// any other exception passes through.
template <typename Read>
auto guarded(Read read) -> std::expected<decltype(read()), std::string> {
  try {
    return read();
  } catch (const Refused& refused) {
    return std::unexpected(refused.text);
  }
}

// The read callable must itself return an expected with a string error: its type becomes this
// function's type, and a parse error is returned through it unchanged. Json{} only serves to name
// that type.
template <typename Read>
auto from_text(std::string_view text, Read read) -> decltype(read(Json{})) {
  auto parsed = qlm_base::parse_json(text);
  if (!parsed) return std::unexpected(parsed.error());
  return read(*parsed);
}

}  // namespace

std::string_view name_of(UnplannedKind kind) {
  switch (kind) {
    case UnplannedKind::passage: return "passage";
    case UnplannedKind::song: return "song";
    case UnplannedKind::other: break;
  }
  // Stands after the switch so that every path returns a name, and a value outside the enumeration
  // is written as other.
  return "other";
}

// All or nothing: one faulty gathering refuses the whole list, and the caller gets the sentence
// without the good entries.
std::expected<std::vector<Gathering>, std::string> read_gatherings(const Json& value) {
  return guarded([&] { return list_of(value, gathering); });
}

std::expected<std::vector<Gathering>, std::string> read_gatherings_text(std::string_view text) {
  return from_text(text, [](const Json& value) { return read_gatherings(value); });
}

std::expected<MemberLink, std::string> read_member_link(const Json& value) {
  return guarded([&] { return member_link(value); });
}

std::expected<std::vector<RunLog>, std::string> read_run_logs(const Json& value) {
  return guarded([&] { return list_of(value, run_log); });
}

std::expected<std::vector<RunLog>, std::string> read_run_logs_text(std::string_view text) {
  return from_text(text, [](const Json& value) { return read_run_logs(value); });
}

}  // namespace qlm_sync::wire
