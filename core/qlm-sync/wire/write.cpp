// The written form of the server's records: compact JSON, keys in a fixed order.

#include <fmt/format.h>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-sync/wire/records.h"

namespace qlm_sync::wire {

namespace {

// Decides on the comma from the last character written: right after an opening brace there is
// none. The caller must therefore have appended the brace already, as out may not be empty here. A
// string value ending in a brace does not confuse it, because its closing quote comes last.
void key(std::string& out, std::string_view name) {
  if (out.back() != '{') out += ',';
  write_string(out, name);
  out += ':';
}

void text(std::string& out, std::string_view name, std::string_view value) {
  key(out, name);
  write_string(out, value);
}

// For keys that stay present when the value is absent. Optional keys that are to be left out are
// guarded by an if at the call instead.
void text_or_null(std::string& out, std::string_view name, const std::optional<std::string>& value) {
  key(out, name);
  if (value) {
    write_string(out, *value);
  } else {
    out += "null";
  }
}

void number(std::string& out, std::string_view name, auto value) {
  key(out, name);
  fmt::format_to(std::back_inserter(out), "{}", value);
}

void boolean(std::string& out, std::string_view name, bool value) {
  key(out, name);
  out += value ? "true" : "false";
}

// Tracks the first element with a flag, since list elements have no key and the test in key does
// not apply to them. The callback must append exactly one JSON value for each element, or the
// commas no longer match.
template <typename Each>
void list(std::string& out, std::string_view name, const auto& values, Each each) {
  key(out, name);
  out += '[';
  bool first = true;
  for (const auto& value : values) {
    if (!first) out += ',';
    first = false;
    each(value);
  }
  out += ']';
}

void texts(std::string& out, std::string_view name, const std::vector<std::string>& values) {
  list(out, name, values, [&](const std::string& value) { write_string(out, value); });
}

// Each nested object opens its own brace, which restarts the comma rule in key for its members.
void section(std::string& out, const Section& section) {
  out += '{';
  text(out, "label", section.label);
  texts(out, "lines", section.lines);
  out += '}';
}

// The absent optionals differ: library_id and linesPerSlide are left out, while ccli and key are
// written as null. The tests pin the nulls, so the two styles are not interchangeable.
void set_song(std::string& out, const SetSong& song) {
  out += '{';
  text(out, "id", song.id);
  if (song.library_id) text(out, "library_id", *song.library_id);
  text(out, "title", song.title);
  text(out, "author", song.author);
  text_or_null(out, "ccli", song.ccli);
  text_or_null(out, "key", song.key);
  list(out, "sections", song.sections, [&](const Section& each) { section(out, each); });
  if (song.lines_per_slide) number(out, "linesPerSlide", *song.lines_per_slide);
  out += '}';
}

void point(std::string& out, const Point& point) {
  out += '{';
  text(out, "heading", point.heading);
  text(out, "text", point.text);
  texts(out, "refs", point.refs);
  // An empty list is left out, so a point read with an empty splits list is written without the
  // key. Reading it again gives the same empty list.
  if (!point.splits.empty()) {
    list(out, "splits", point.splits, [&](const Split& split) {
      out += '{';
      text(out, "ref", split.ref);
      number(out, "versesPerSlide", split.verses_per_slide);
      out += '}';
    });
  }
  out += '}';
}

// Visits the variant with one handler for each shape; a new alternative in Content fails to
// compile until it has a handler here. No type tag is written, so reading the output back depends
// again on the order in which the shapes are tried.
void content(std::string& out, const Content& content) {
  std::visit(qlm_base::Overloaded{
                 [&](const Songs& songs) {
                   out += '{';
                   list(out, "songs", songs.songs, [&](const SetSong& song) { set_song(out, song); });
                   out += '}';
                 },
                 [&](const Sermon& sermon) {
                   out += '{';
                   text(out, "title", sermon.title);
                   text(out, "writer", sermon.writer);
                   list(out, "points", sermon.points, [&](const Point& each) { point(out, each); });
                   out += '}';
                 },
                 [&](const Scripture& scripture) {
                   out += '{';
                   text(out, "reference", scripture.reference);
                   out += '}';
                 },
                 [&](const Text& words) {
                   out += '{';
                   text(out, "text", words.text);
                   out += '}';
                 },
                 // A sorted copy: keys in byte order, the last of a repeated key kept.
                 [&](const Other& other) { out += nlohmann::json(other.value).dump(); },
             },
             content);
}

}  // namespace

// Works byte by byte. Bytes of multi-byte UTF-8 characters match no case and are copied as they
// are, so é stays é and is not turned into an escape.
void write_string(std::string& out, std::string_view value) {
  out += '"';
  for (const char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there,
        // count as below 0x20 and be escaped as a control character.
        if (static_cast<unsigned char>(c) < 0x20) {
          fmt::format_to(std::back_inserter(out), "\\u00{:02x}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void write(std::string& out, const Item& item) {
  out += '{';
  text(out, "id", item.id);
  text(out, "type", item.type);
  text(out, "title", item.title);
  boolean(out, "ready", item.ready);
  // The key is written in either case and the value follows at once, as null when there is no
  // content. The owner below is left out entirely when absent.
  key(out, "content");
  if (item.content) {
    content(out, *item.content);
  } else {
    out += "null";
  }
  if (item.owner_name) text(out, "owner_name", *item.owner_name);
  out += '}';
}

void write(std::string& out, const Gathering& gathering) {
  out += '{';
  text(out, "id", gathering.id);
  text(out, "kind", gathering.kind);
  text(out, "name", gathering.name);
  number(out, "starts_at", gathering.starts_at);
  number(out, "due_at", gathering.due_at);
  // The call resolves to the Item overload by the element's type, so a gathering's items come out
  // just like an item written alone.
  list(out, "items", gathering.items, [&](const Item& item) { write(out, item); });
  out += '}';
}

void write(std::string& out, const MemberLink& link) {
  out += '{';
  text(out, "code", link.code);
  text(out, "url", link.url);
  out += '}';
}

// Unlike the songs of a set, absent ccli and key are left out here and not written as null. Lyrics
// and times_sung are always written, even when empty or zero. Nothing is cut at this point, so the
// limits hold only if the song went through Song::fitted first.
void write(std::string& out, const Song& song) {
  out += '{';
  text(out, "library_id", song.library_id);
  text(out, "title", song.title);
  if (song.author) text(out, "author", *song.author);
  if (song.ccli) text(out, "ccli", *song.ccli);
  if (song.key) text(out, "key", *song.key);
  text(out, "lyrics", song.lyrics);
  number(out, "times_sung", song.times_sung);
  if (song.last_sung_at) number(out, "last_sung_at", *song.last_sung_at);
  out += '}';
}

void write(std::string& out, const Reference& reference) {
  out += '{';
  text(out, "translation", reference.translation);
  number(out, "book", reference.book);
  number(out, "chapter", reference.chapter);
  number(out, "from_verse", reference.from_verse);
  number(out, "to_verse", reference.to_verse);
  out += '}';
}

void write(std::string& out, const Unplanned& unplanned) {
  out += '{';
  number(out, "at", unplanned.at);
  // Uses the same names that unplanned_kind compares against, so a written kind can be read back.
  text(out, "kind", name_of(unplanned.kind));
  text(out, "label", unplanned.label);
  text(out, "text", unplanned.text);
  if (unplanned.reference) {
    // The nested writer starts with its brace and knows nothing of the key, so the key must be
    // appended first.
    key(out, "reference");
    write(out, *unplanned.reference);
  }
  if (unplanned.library_id) text(out, "library_id", *unplanned.library_id);
  out += '}';
}

// An absent gathering_id is left out, and started_at then follows the brace without a comma. An
// empty unplanned list is still written as [], because run_log requires that key.
void write(std::string& out, const RunLog& log) {
  out += '{';
  if (log.gathering_id) text(out, "gathering_id", *log.gathering_id);
  number(out, "started_at", log.started_at);
  number(out, "finished_at", log.finished_at);
  number(out, "slides_shown", log.slides_shown);
  number(out, "items", log.items);
  list(out, "unplanned", log.unplanned, [&](const Unplanned& entry) { write(out, entry); });
  out += '}';
}

}  // namespace qlm_sync::wire
