// Fitting what we send to the server's limits, and the small normal forms the sync needs.

#include <fmt/format.h>

#include <algorithm>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::wire {

namespace {

// The server's limits, in UTF-16 code units.
constexpr std::size_t song_title_limit = 120;
constexpr std::size_t lyrics_limit = 20000;
constexpr std::size_t library_id_limit = 100;
constexpr std::size_t item_title_limit = 200;
constexpr std::size_t slide_label_limit = 100;
constexpr std::size_t slide_text_limit = 2000;
// Used in two units: clip counts UTF-16 code units, while translation_code compares bytes. For the
// ASCII codes it accepts the two are equal.
constexpr std::size_t translation_limit = 16;
// Counts entries of a log, not code units.
constexpr std::size_t unplanned_limit = 100;
constexpr std::size_t unplanned_label_limit = 200;
constexpr std::size_t unplanned_text_limit = 500;
constexpr std::size_t gathering_id_limit = 64;
// 2020-01-01 00:00:00 UTC: nothing was landed before.
constexpr std::int64_t earliest_landing = 1577836800;

// Turns a blank value into an absent one, so that the writer leaves the key out instead of sending
// spaces.
void drop_blank(std::optional<std::string>& value) {
  if (value && qlm_base::is_blank(*value)) value.reset();
}

// An absent id fails like an empty or overlong one. Callers choose the consequence: a Song is
// refused, an unplanned entry only loses its id.
bool fits_id(const std::optional<std::string>& id) {
  return id && !id->empty() && qlm_base::utf16_length(*id) <= library_id_limit;
}

}  // namespace

std::string clip(std::string_view text, std::size_t limit) {
  std::size_t total = 0;
  for (const qlm_base::CodePoint c : qlm_base::CodePoints(text)) {
    total += qlm_base::utf16_length(c.value);
    // The offset is where the character that went over the limit begins, so the prefix ends on a
    // character boundary. With 119 letters and a two-unit emoji at limit 120, the total reaches
    // 121 and the cut is at byte 119.
    if (total > limit) return std::string(text.substr(0, c.offset));
  }
  return std::string(text);
}

std::optional<Song> Song::fitted(Song song) {
  // Trimming comes before cutting, so leading spaces do not use up the 120 units. The emptiness
  // check below relies on it too, since a title of spaces becomes empty here.
  song.title = clip(qlm_base::trim(song.title), song_title_limit);
  song.lyrics = clip(song.lyrics, lyrics_limit);
  drop_blank(song.author);
  drop_blank(song.ccli);
  drop_blank(song.key);
  if (!fits_id(song.library_id) || song.title.empty()) return std::nullopt;
  return song;
}

// Only shortens texts and never refuses; the item index, the item count and the verse numbers pass
// through untouched.
OnAir OnAir::fitted(OnAir on_air) {
  on_air.item_title = clip(on_air.item_title, item_title_limit);
  on_air.slide_label = clip(on_air.slide_label, slide_label_limit);
  on_air.text = clip(on_air.text, slide_text_limit);
  if (on_air.reference)
    on_air.reference->translation = clip(on_air.reference->translation, translation_limit);
  return on_air;
}

RunLog RunLog::fitted(RunLog log) {
  // Keeps the first 100 entries in their order. Doing this before the loop spares work on entries
  // that are dropped.
  if (log.unplanned.size() > unplanned_limit) log.unplanned.resize(unplanned_limit);
  for (Unplanned& entry : log.unplanned) {
    entry.label = clip(entry.label, unplanned_label_limit);
    entry.text = clip(entry.text, unplanned_text_limit);
    if (entry.reference) entry.reference->translation = clip(entry.reference->translation, translation_limit);
    if (!fits_id(entry.library_id)) entry.library_id.reset();
  }
  // A finish earlier than the start is raised to the start, so the duration is never negative.
  log.finished_at = std::max(log.finished_at, log.started_at);
  return log;
}

bool LandedState::fits(const LandedState& state, std::int64_t now) {
  const std::size_t length = qlm_base::utf16_length(state.gathering_id);
  return length >= 1 && length <= gathering_id_limit && state.landed_at >= earliest_landing &&
         state.landed_at <= now;
}

std::string translation_code(std::string_view text) {
  // Lower case has to come before the character check, which accepts no capitals: KJV passes as
  // kjv.
  std::string code = qlm_base::to_lower(qlm_base::trim(text));
  if (code.size() > translation_limit) return {};
  const bool plain =
      std::ranges::all_of(code, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
  return plain ? code : std::string{};
}

std::string join_url(std::string_view web_host, std::string_view code) {
  std::string url = fmt::format("https://{}/j/", web_host);
  for (const char byte : qlm_base::trim(code)) {
    // The unsigned value lets a byte above 0x7F print as two hex digits, as in %C3. Escaping works
    // byte by byte, so a multi-byte character yields several escapes, and a slash becomes %2F and
    // cannot add a path segment.
    const auto c = static_cast<unsigned char>(byte);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      url += byte;
    } else {
      fmt::format_to(std::back_inserter(url), "%{:02X}", c);
    }
  }
  return url;
}

}  // namespace qlm_sync::wire
