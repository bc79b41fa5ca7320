// The records that church sync exchanges with the church's planning server, and the rules that fit
// what we send to the server's limits. Plain values and pure functions; any thread.
//
// Reading ignores keys it does not know, refuses a key written twice, a missing required key, null
// for a required key, a wrong type and an integer out of range, each with the reader's sentence.
// Writing is compact JSON with the keys in a fixed order, and cannot fail.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-base/json/json.h"

namespace qlm_sync::wire {

struct Section {
  std::string label;
  std::vector<std::string> lines;
};

// One song of a set, as the planner chose it.
struct SetSong {
  std::string id;
  std::optional<std::string> library_id;
  std::string title;
  std::string author;
  std::optional<std::string> ccli;
  std::optional<std::string> key;
  std::vector<Section> sections;
  // Read leniently: anything but a whole non-negative number leaves it absent.
  std::optional<std::uint32_t> lines_per_slide;
};

struct Split {
  std::string ref;
  std::uint32_t verses_per_slide = 0;
};

struct Point {
  std::string heading;
  std::string text;
  std::vector<std::string> refs;
  std::vector<Split> splits;
};

struct Songs {
  std::vector<SetSong> songs;
};

struct Sermon {
  std::string title;
  std::string writer;
  std::vector<Point> points;
};

struct Scripture {
  std::string reference;
};

struct Text {
  std::string text;
};

// Content that fits none of the known shapes, kept as it came.
struct Other {
  qlm_base::Json value;
};

// The shapes are tried in this order, and the first that reads wins.
using Content = std::variant<Songs, Sermon, Scripture, Text, Other>;

struct Item {
  std::string id;
  std::string type;
  std::string title;
  bool ready = false;
  std::optional<Content> content;
  std::optional<std::string> owner_name;
};

// A coming service at this computer's location.
struct Gathering {
  std::string id;
  std::string kind;
  std::string name;
  std::int64_t starts_at = 0;
  std::int64_t due_at = 0;
  std::vector<Item> items;
};

struct MemberLink {
  std::string code;
  std::string url;

  bool operator==(const MemberLink&) const = default;
};

// A library song as the server's song index takes it.
struct Song {
  std::string library_id;
  std::string title;
  std::optional<std::string> author;
  std::optional<std::string> ccli;
  std::optional<std::string> key;
  std::string lyrics;
  std::uint64_t times_sung = 0;
  std::optional<std::int64_t> last_sung_at;

  // The song cut to the server's limits, or nothing when it must not be sent.
  [[nodiscard]] static std::optional<Song> fitted(Song song);
};

struct Reference {
  std::string translation;
  std::uint32_t book = 0;
  std::uint32_t chapter = 0;
  std::uint32_t from_verse = 0;
  std::uint32_t to_verse = 0;

  bool operator==(const Reference&) const = default;
};

// What is on the wall, for the members' phones.
struct OnAir {
  std::uint32_t item_index = 0;
  std::uint32_t item_count = 0;
  std::string item_title;
  std::string slide_label;
  std::string text;
  std::optional<Reference> reference;

  bool operator==(const OnAir&) const = default;

  [[nodiscard]] static OnAir fitted(OnAir on_air);
};

enum class UnplannedKind { passage, song, other };

struct Unplanned {
  std::int64_t at = 0;
  UnplannedKind kind = UnplannedKind::other;
  std::string label;
  std::string text;
  std::optional<Reference> reference;
  std::optional<std::string> library_id;

  bool operator==(const Unplanned&) const = default;
};

// The log of one service.
struct RunLog {
  std::optional<std::string> gathering_id;
  std::int64_t started_at = 0;
  std::int64_t finished_at = 0;
  std::uint32_t slides_shown = 0;
  std::uint32_t items = 0;
  std::vector<Unplanned> unplanned;

  bool operator==(const RunLog&) const = default;

  [[nodiscard]] static RunLog fitted(RunLog log);
};

// What this computer says of one gathering it made into a playlist.
struct LandedState {
  std::string gathering_id;
  std::int64_t landed_at = 0;
  bool removed = false;
  std::uint32_t pending = 0;

  // Whether the state may be reported at `now` (Unix seconds).
  [[nodiscard]] static bool fits(const LandedState& state, std::int64_t now);
};

// Sent with every pull.
struct LaptopState {
  std::vector<LandedState> landed;
  std::optional<std::string> translation;
};

// ---- Reading ----

[[nodiscard]] std::expected<std::vector<Gathering>, std::string> read_gatherings(const qlm_base::Json& value);
[[nodiscard]] std::expected<std::vector<Gathering>, std::string> read_gatherings_text(std::string_view text);
[[nodiscard]] std::expected<MemberLink, std::string> read_member_link(const qlm_base::Json& value);
[[nodiscard]] std::expected<std::vector<RunLog>, std::string> read_run_logs(const qlm_base::Json& value);
[[nodiscard]] std::expected<std::vector<RunLog>, std::string> read_run_logs_text(std::string_view text);

// ---- Writing ----

// A JSON string: quotation mark and backslash escaped, control characters as \b \t \n \f \r or
// \u00xx, nothing else.
void write_string(std::string& out, std::string_view text);
void write(std::string& out, const Gathering& gathering);
void write(std::string& out, const Item& item);
void write(std::string& out, const MemberLink& link);
void write(std::string& out, const Song& song);
void write(std::string& out, const Reference& reference);
void write(std::string& out, const Unplanned& unplanned);
void write(std::string& out, const RunLog& log);

// ---- Fitting ----

// The longest prefix of whole characters whose UTF-16 length is at most `limit`.
[[nodiscard]] std::string clip(std::string_view text, std::size_t limit);
// The translation code in its normal form (trimmed, lower case, 1 to 16 ASCII letters and digits),
// or the empty text.
[[nodiscard]] std::string translation_code(std::string_view text);
// "https://" + web host + "/j/" + the trimmed code, percent-encoded.
[[nodiscard]] std::string join_url(std::string_view web_host, std::string_view code);

[[nodiscard]] std::string_view name_of(UnplannedKind kind);

}  // namespace qlm_sync::wire
