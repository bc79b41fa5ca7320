/*
 * Turns the bytes of a demo pack into a checked Pack, or into a PackError that names the first
 * fault. parse() reads the JSON through the JsonRecord and JsonForm specializations, which settle
 * shape and number types, then hands the result to check(), which settles meaning: well-formed
 * names, unique keys, resolved references, usable values. check() first gathers the keys of every
 * list into one Keys value and then tests the references against it, so a playlist or song may
 * name something wherever it stands in the document. The specializations have to be declared
 * before parse(), where reading a Pack first instantiates them.
 */
#include "core/qlm-import/demo/pack.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/qlm-base/format.h"
#include "core/qlm-base/json/json_record.h"

namespace qlm_base {

using namespace qlm_import::demo;

// Takes whole numbers as well as fractions, so a size may be written as 1 or 0.06, but refuses a
// number inside a string. The explicit test makes the message name the wanted type.
template <>
struct JsonForm<float> {
  static float read(const Json& json) {
    if (!json.is_number()) throw JsonShapeError::wrong_type(json, "f32");
    return json.get<float>();
  }
  static Json write(float value) { return value; }
};

// The order of the tuple is part of the format. A record may be written as an array, and then
// position decides: ["bg.jpg", "Dawn"] fills `file` and then `title`. Reordering the fields of a
// record here would change what existing packs mean.
template <>
struct JsonRecord<PackMedia> {
  static constexpr std::string_view name = "PackMedia";
  static constexpr std::tuple fields{required("file", &PackMedia::file), required("title", &PackMedia::title)};
};
// Reads `kind` as free text; check() later narrows it to "dissolve" or "through_black". Any `ms`
// that fits the field is accepted.
template <>
struct JsonRecord<PackTransition> {
  static constexpr std::string_view name = "PackTransition";
  static constexpr std::tuple fields{required("kind", &PackTransition::kind), required("ms", &PackTransition::ms)};
};
template <>
struct JsonRecord<PackShadow> {
  static constexpr std::string_view name = "PackShadow";
  static constexpr std::tuple fields{required("x", &PackShadow::x), required("y", &PackShadow::y),
                                     required("blur", &PackShadow::blur), required("color", &PackShadow::color)};
};
// `weight` and `line_height` have defaults in the struct, yet the document must give them. Letter
// spacing, capitals, shadow and minimum scale may be left out.
template <>
struct JsonRecord<PackRole> {
  static constexpr std::string_view name = "PackRole";
  static constexpr std::tuple fields{
      required("family", &PackRole::family),          required("weight", &PackRole::weight),
      required("size", &PackRole::size),              required("color", &PackRole::color),
      required("align", &PackRole::align),            required("valign", &PackRole::valign),
      required("line_height", &PackRole::line_height), defaulted("letter_spacing", &PackRole::letter_spacing),
      defaulted("all_caps", &PackRole::all_caps),      nullable("shadow", &PackRole::shadow),
      required("frame", &PackRole::frame),            defaulted("min_scale", &PackRole::min_scale)};
};
// Role names are taken as they come, so a misspelt one still reads. check() then looks each up
// with role() and reports it along with the theme's key.
template <>
struct JsonForm<std::map<std::string, PackRole>> {
  static std::map<std::string, PackRole> read(const Json& json) {
    if (!json.is_object()) throw JsonShapeError::wrong_type(json, "a map");
    std::map<std::string, PackRole> roles;
    for (const auto& [name, value] : json.items()) roles[name] = read_json<PackRole>(value);
    return roles;
  }
  static Json write(const std::map<std::string, PackRole>&) { return Json::object(); }
};
template <>
struct JsonRecord<PackTheme> {
  static constexpr std::string_view name = "PackTheme";
  static constexpr std::tuple fields{required("key", &PackTheme::key),
                                     required("name", &PackTheme::name),
                                     required("background", &PackTheme::background),
                                     required("background_dim", &PackTheme::background_dim),
                                     required("max_lines", &PackTheme::max_lines),
                                     required("verses_per_slide", &PackTheme::verses_per_slide),
                                     required("transition", &PackTheme::transition),
                                     required("background_transition", &PackTheme::background_transition),
                                     required("next_item_transition", &PackTheme::next_item_transition),
                                     required("roles", &PackTheme::roles)};
};
template <>
struct JsonRecord<PackSection> {
  static constexpr std::string_view name = "PackSection";
  static constexpr std::tuple fields{required("name", &PackSection::name), required("lines", &PackSection::lines)};
};
template <>
struct JsonRecord<PackSong> {
  static constexpr std::string_view name = "PackSong";
  static constexpr std::tuple fields{required("key", &PackSong::key),         required("title", &PackSong::title),
                                     required("authors", &PackSong::authors), required("sections", &PackSong::sections),
                                     required("arrangement", &PackSong::arrangement), nullable("theme", &PackSong::theme)};
};
// `text` and `countdown_ms` are both optional here because the record cannot say that exactly one
// is needed; check() enforces that.
template <>
struct JsonRecord<PackElement> {
  static constexpr std::string_view name = "PackElement";
  static constexpr std::tuple fields{required("role", &PackElement::role), nullable("text", &PackElement::text),
                                     nullable("countdown_ms", &PackElement::countdown_ms),
                                     nullable("frame", &PackElement::frame), nullable("size", &PackElement::size)};
};
template <>
struct JsonRecord<PackSlide> {
  static constexpr std::string_view name = "PackSlide";
  static constexpr std::tuple fields{required("label", &PackSlide::label), required("color", &PackSlide::color),
                                     defaulted("notes", &PackSlide::notes), required("elements", &PackSlide::elements),
                                     defaulted("builds", &PackSlide::builds)};
};
template <>
struct JsonRecord<PackShow> {
  static constexpr std::string_view name = "PackShow";
  static constexpr std::tuple fields{required("key", &PackShow::key), required("title", &PackShow::title),
                                     nullable("theme", &PackShow::theme), required("slides", &PackShow::slides)};
};
// `items` goes back through JsonForm<PackItem>, so a group inside a group reads without complaint.
// items_fault() is what limits groups to the top level.
template <>
struct JsonRecord<PackGroup> {
  static constexpr std::string_view name = "variant PackItem::Group";
  static constexpr std::tuple fields{required("name", &PackGroup::name), required("color", &PackGroup::color),
                                     required("items", &PackGroup::items)};
};
template <>
struct JsonRecord<PackMediaItem> {
  static constexpr std::string_view name = "variant PackItem::Media";
  static constexpr std::tuple fields{required("file", &PackMediaItem::file), required("layer", &PackMediaItem::layer)};
};
// As an array, the order is translation, book, chapter, from, to, verses per slide: ["kjv", 45, 8,
// 28, 39, 2] is book 45, chapter 8, verses 28 to 39, two to a slide.
template <>
struct JsonRecord<PackScripture> {
  static constexpr std::string_view name = "variant PackItem::Scripture";
  static constexpr std::tuple fields{
      required("translation", &PackScripture::translation), required("book", &PackScripture::book),
      required("chapter", &PackScripture::chapter),         required("from", &PackScripture::from),
      required("to", &PackScripture::to),                   required("verses_per_slide", &PackScripture::verses_per_slide)};
};
// An item is an object with a single key, and that key picks the variant alternative: {"song":
// "grace"} becomes a PackSongItem with key "grace". A new kind needs a branch here, its spelling
// in the error text, an alternative in PackItem and a branch in items_fault().
template <>
struct JsonForm<PackItem> {
  static PackItem read(const Json& json) {
    if (!json.is_object()) throw JsonShapeError::wrong_type(json, "enum PackItem");
    // Also keeps an empty object from reaching begin(), whose key and value are read next.
    if (json.size() != 1) throw JsonShapeError("an entry holds exactly one kind");
    const auto first = json.begin();
    const std::string& kind = first.key();
    const Json& content = first.value();
    if (kind == "group") return {read_json<PackGroup>(content)};
    // Songs and shows are bare strings in the document. Naming the wrapper type selects the
    // alternative, since both wrappers hold nothing but a string.
    if (kind == "song") return {PackSongItem{read_json<std::string>(content)}};
    if (kind == "show") return {PackShowItem{read_json<std::string>(content)}};
    if (kind == "media") return {read_json<PackMediaItem>(content)};
    if (kind == "scripture") return {read_json<PackScripture>(content)};
    // The wording reaches the user: parse() puts it after "not a demo pack: ", and the tests
    // compare it.
    throw JsonShapeError(
        fmt::format("unknown variant `{}`, expected one of `group`, `song`, `show`, `media`, `scripture`", kind));
  }
  static Json write(const PackItem&) { return Json::object(); }
};
template <>
struct JsonRecord<PackPlaylist> {
  static constexpr std::string_view name = "PackPlaylist";
  static constexpr std::tuple fields{required("key", &PackPlaylist::key), required("name", &PackPlaylist::name),
                                     nullable("theme", &PackPlaylist::theme),
                                     nullable("auto_advance_ms", &PackPlaylist::auto_advance_ms),
                                     required("items", &PackPlaylist::items)};
};
// All six fields are required, so a pack without songs still writes an empty list. A missing
// `format` is a reading failure and gives NotPack, not WrongFormat.
template <>
struct JsonRecord<Pack> {
  static constexpr std::string_view name = "Pack";
  static constexpr std::tuple fields{required("format", &Pack::format),   required("media", &Pack::media),
                                     required("themes", &Pack::themes),   required("songs", &Pack::songs),
                                     required("shows", &Pack::shows),     required("playlists", &Pack::playlists)};
};

}  // namespace qlm_base

namespace qlm_import::demo {
namespace {

using qlm_base::quote;

// Empty text counts as blank, so callers need no separate test for it. Whitespace here means
// space, tab, newline and carriage return.
bool is_blank(std::string_view text) {
  return std::ranges::all_of(text, [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// Checks one role's style and returns its first fault. `context` already names the theme and the
// role, so the reasons hold just the offending value.
std::optional<PackError> role_fault(const std::string& context, const PackRole& role) {
  if (role.align != "left" && role.align != "centre" && role.align != "right")
    return entry(context, fmt::format("align {}", quote(role.align)));
  if (role.valign != "top" && role.valign != "middle" && role.valign != "bottom")
    return entry(context, fmt::format("valign {}", quote(role.valign)));
  // A role without a shadow passes; the colour is looked at only when there is one.
  if (role.shadow && !color(role.shadow->color))
    return entry(context, fmt::format("shadow colour {}", quote(role.shadow->color)));
  // Elements 2 and 3 of a frame are its width and height. Writing !(v > 0) rather than v <= 0 also
  // refuses NaN, for which both comparisons are false.
  if (!(role.frame[2] > 0) || !(role.frame[3] > 0) || !(role.size > 0) || is_blank(role.family))
    return entry(context, "a role needs a family, a size and a frame");
  if (!color(role.color)) return entry(context, fmt::format("colour {}", quote(role.color)));
  return std::nullopt;
}

// Tells whether a frame lies within a canvas that runs from 0 to 1 both ways. The bound sits
// slightly above 1 because the sum of two floats that should make exactly 1 can round upwards.
// Thus x 0.5 with width 0.5 passes and x 0.5 with width 0.51 does not.
bool on_canvas(const Frame& frame) {
  constexpr float bound = 1.000001F;
  const auto [x, y, width, height] = frame;
  return x >= 0 && x <= 1 && y >= 0 && y <= 1 && width > 0 && height > 0 && x + width <= bound &&
         y + height <= bound;
}

// The keys the pack holds, one set per kind, so a song and a show may share a key. check() fills
// all of them before it resolves any reference; `playlists` serves just to find duplicates.
struct Keys {
  std::set<std::string, std::less<>> media, themes, songs, shows, playlists;
};

// Returns the first fault among the items, going down into groups by calling itself.
// `at_top_level` is true for a playlist's own items and false for a group's, which is how nesting
// stops at one level. An empty list has no fault, so an empty group passes, while check() refuses
// an empty playlist itself.
std::optional<PackError> items_fault(const std::string& context, const std::vector<PackItem>& items, const Keys& keys,
                                     bool at_top_level) {
  for (const PackItem& item : items) {
    std::optional<PackError> fault;
    // The visitor returns nothing and leaves its finding in `fault`, which the loop tests after
    // each item so that the earliest one wins.
    std::visit(
        [&](const auto& entry_of) {
          using T = std::decay_t<decltype(entry_of)>;
          if constexpr (std::is_same_v<T, PackGroup>) {
            if (!at_top_level || is_blank(entry_of.name) || !color(entry_of.color)) {
              fault = entry(context, fmt::format("group {}: a named, coloured group at the top level", quote(entry_of.name)));
            } else {
              // The items of a group are reported under the playlist's context, without the
              // group's name.
              fault = items_fault(context, entry_of.items, keys, false);
            }
          } else if constexpr (std::is_same_v<T, PackSongItem>) {
            if (!keys.songs.contains(entry_of.key)) fault = entry(context, fmt::format("names song {}", quote(entry_of.key)));
          } else if constexpr (std::is_same_v<T, PackShowItem>) {
            if (!keys.shows.contains(entry_of.key)) fault = entry(context, fmt::format("names show {}", quote(entry_of.key)));
          } else if constexpr (std::is_same_v<T, PackMediaItem>) {
            // The file must be listed under `media`, and the layer must match exactly:
            // "Background" with a capital is refused.
            if (!keys.media.contains(entry_of.file) || (entry_of.layer != "background" && entry_of.layer != "slide"))
              fault = entry(context, fmt::format("media {} on {}", quote(entry_of.file), quote(entry_of.layer)));
          } else {
            // The last branch is PackScripture by elimination. A new alternative without its own
            // branch would land here and fail to compile unless it had the same members. The
            // translation code must be non-empty, in lower-case letters and digits: "kjv" passes,
            // "KJV" does not.
            const bool code = !entry_of.translation.empty() &&
                              std::ranges::all_of(entry_of.translation, [](unsigned char c) {
                                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                              });
            // Books run from 1 to 80, and chapters and verses start at 1. `to` may equal `from`,
            // which gives a single verse.
            if (!code || entry_of.book < 1 || entry_of.book > 80 || entry_of.chapter < 1 || entry_of.from < 1 ||
                entry_of.to < entry_of.from) {
              fault = entry(context, fmt::format("scripture {} {} {}:{}-{}", entry_of.translation, entry_of.book,
                                                 entry_of.chapter, entry_of.from, entry_of.to));
            }
          }
        },
        item.entry);
    if (fault) return fault;
  }
  return std::nullopt;
}

// Having no theme is no fault; a theme that is given must match a key exactly.
std::optional<PackError> theme_reference(const std::string& context, const std::optional<std::string>& theme,
                                         const Keys& keys) {
  if (theme && !keys.themes.contains(*theme))
    return entry(context, fmt::format("names theme {}, which the pack does not hold", quote(*theme)));
  return std::nullopt;
}

}  // namespace

// WrongFormat builds its sentence from `found` and ignores `detail`; the other forms rely on
// `detail`. Invalid and Build show it unchanged, so it has to be a whole message already.
std::string PackError::text() const {
  switch (form) {
    case Form::NotPack: return fmt::format("not a demo pack: {}", detail);
    case Form::WrongFormat: return fmt::format("demo pack format {}, this build reads {}", found, PACK_FORMAT);
    case Form::Invalid:
    case Form::Build: return detail;
  }
  // Reached only if `form` holds a value outside the enumerators. The switch has no default, so
  // compilers that warn about unhandled enumerators can point out a new form.
  return detail;
}

PackError entry(std::string_view context, std::string_view reason) {
  return {.form = PackError::Form::Invalid, .detail = fmt::format("{}: {}", context, reason)};
}

// Takes a relative path with "/" between segments and tests one segment per pass. A segment starts
// with a lower-case letter or digit, continues with those or "-", "." and "_", and holds no "..".
// So "images/bg.jpg" passes, while "Bg.jpg", ".hidden" and "a..b.jpg" fail.
bool is_file_name(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    const std::string_view segment = text.substr(start, slash == std::string_view::npos ? text.npos : slash - start);
    // An empty segment comes from a leading, doubled or trailing slash: "/bg.jpg", "a//b",
    // "bg.jpg/". This test must also come before front(), which needs at least one character.
    if (segment.empty()) return false;
    const auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!lower_or_digit(segment.front())) return false;
    for (const char c : segment)
      if (!lower_or_digit(c) && c != '-' && c != '.' && c != '_') return false;
    if (segment.find("..") != std::string_view::npos) return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// Reads a section code: "T" is a tag, "R" the first chorus, and "V" with a number from 1 to 255 a
// verse. Codes are case-sensitive, so "v1" gives nothing.
std::optional<qlm_domain::SectionLabel> section_label(std::string_view code) {
  using qlm_domain::SectionKind;
  if (code == "T") return qlm_domain::SectionLabel{.kind = SectionKind::Tag};
  if (code == "R") return qlm_domain::SectionLabel{.kind = SectionKind::Chorus, .number = 1};
  if (!code.starts_with('V')) return std::nullopt;
  std::string_view digits = code.substr(1);
  // One plus sign and leading zeros are allowed: "V+3" is verse 3 and "V007" is verse 7. A minus
  // sign fails the digit test.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Stopping as soon as the value passes 255 keeps a long run of digits from overflowing
    // `value`, and makes the cast to eight bits below lossless. "V256" goes 2, 25, 256 and is
    // refused.
    if (value > 255) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return qlm_domain::SectionLabel{.kind = SectionKind::Verse, .number = static_cast<std::uint8_t>(value)};
}

// Exact, case-sensitive lookup of a role's spelling. check() uses it for the roles of themes and
// of slide elements alike, so both accept the same names.
std::optional<qlm_domain::TextRole> role(std::string_view name) {
  using enum qlm_domain::TextRole;
  static constexpr std::pair<std::string_view, qlm_domain::TextRole> roles[] = {
      {"lyrics", Lyrics}, {"title", Title}, {"scripture_body", ScriptureBody}, {"scripture_ref", ScriptureRef},
      {"header", Header}, {"notes", Notes}, {"credit", Credit}};
  for (const auto& [spelling, value] : roles)
    if (spelling == name) return value;
  return std::nullopt;
}

// Accepts "#RRGGBB" and "#RRGGBBAA" with hex digits in either case, and scales each byte to the
// range 0 to 1. Without an alpha pair the colour is opaque. "#FFFFFF80" has alpha byte 128, so its
// alpha is 128/255, about 0.5.
std::optional<qlm_domain::Rgba> color(std::string_view text) {
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  const auto digits = qlm_base::from_hex(text.substr(1));
  if (!digits) return std::nullopt;
  // The cast to unsigned char matters where char is signed: byte 0x80 would otherwise become -128
  // and give a negative channel.
  const auto byte = [&](std::size_t i) { return static_cast<float>(static_cast<unsigned char>((*digits)[i])) / 255.0F; };
  return qlm_domain::Rgba{byte(0), byte(1), byte(2), digits->size() == 4 ? byte(3) : 1.0F};
}

// Stops at the first fault, so the order of the steps decides which message appears: format, media
// names, keys, then themes, songs, shows and playlists. Every key set must be complete before the
// first reference is tested, or the result would depend on list order.
std::optional<PackError> check(const Pack& pack) {
  if (pack.format != PACK_FORMAT) return PackError{.form = PackError::Form::WrongFormat, .found = pack.format};
  Keys keys;
  for (const auto& media : pack.media) {
    const std::string context = fmt::format("media {}", quote(media.file));
    // "pack.json" is the name of the document itself, which lies beside the media, so no media
    // file may take it.
    if (!is_file_name(media.file) || media.file == "pack.json") return entry(context, "not a pack file name");
    if (!keys.media.insert(media.file).second) return entry(context, "listed twice");
  }
  // Registers a key and reports it in one step: insert() says whether the key was new. An empty
  // key fails before it is inserted.
  const auto key_fault = [](std::string_view kind, const std::string& key, auto& set) -> std::optional<PackError> {
    if (key.empty() || !set.insert(key).second)
      return entry(fmt::format("{} {}", kind, quote(key)), "empty or listed twice");
    return std::nullopt;
  };
  for (const auto& theme : pack.themes)
    if (auto fault = key_fault("theme", theme.key, keys.themes)) return fault;
  for (const auto& song : pack.songs)
    if (auto fault = key_fault("song", song.key, keys.songs)) return fault;
  for (const auto& show : pack.shows)
    if (auto fault = key_fault("show", show.key, keys.shows)) return fault;
  for (const auto& playlist : pack.playlists)
    if (auto fault = key_fault("playlist", playlist.key, keys.playlists)) return fault;

  for (const auto& theme : pack.themes) {
    const std::string context = fmt::format("theme {}", quote(theme.key));
    if (!keys.media.contains(theme.background))
      return entry(context, fmt::format("background {} is not a pack file", quote(theme.background)));
    // Pointers let one loop cover the three members without copying them.
    for (const PackTransition* transition : {&theme.transition, &theme.background_transition, &theme.next_item_transition}) {
      if (transition->kind != "dissolve" && transition->kind != "through_black")
        return entry(context, fmt::format("transition {}", quote(transition->kind)));
    }
    for (const auto& [name, style] : theme.roles) {
      if (!role(name)) return entry(context, fmt::format("role {}", quote(name)));
      if (auto fault = role_fault(fmt::format("{} role {}", context, quote(name)), style)) return fault;
    }
  }

  for (const auto& song : pack.songs) {
    const std::string context = fmt::format("song {}", quote(song.key));
    if (auto fault = theme_reference(context, song.theme, keys)) return fault;
    std::set<std::string, std::less<>> names;
    for (const auto& section : song.sections) {
      // A section's name must be a code that section_label() reads, and may occur once per song.
      // `names` then serves to resolve the arrangement.
      if (!section_label(section.name) || !names.insert(section.name).second)
        return entry(context, fmt::format("section {}", quote(section.name)));
      if (section.lines.empty()) return entry(context, fmt::format("section {} has no lines", quote(section.name)));
    }
    if (song.arrangement.empty()) return entry(context, "no arrangement");
    // The arrangement may name a section repeatedly, as in V1, R, V1, and need not use every
    // section.
    for (const auto& code : song.arrangement)
      if (!names.contains(code)) return entry(context, fmt::format("the arrangement names {}, which it does not hold", quote(code)));
  }

  for (const auto& show : pack.shows) {
    const std::string context = fmt::format("show {}", quote(show.key));
    if (auto fault = theme_reference(context, show.theme, keys)) return fault;
    if (show.slides.empty()) return entry(context, "no slides");
    for (std::size_t n = 0; n < show.slides.size(); ++n) {
      const auto& slide = show.slides[n];
      // Slides are counted from 1 in messages, so index 0 reads as "slide 1".
      const std::string at = fmt::format("show {} slide {}", quote(show.key), n + 1);
      if (!color(slide.color)) return entry(at, fmt::format("label colour {}", quote(slide.color)));
      for (const auto& element : slide.elements) {
        if (!role(element.role)) return entry(at, fmt::format("role {}", quote(element.role)));
        const bool words = element.text && !is_blank(*element.text) && !element.countdown_ms;
        const bool countdown = !element.text && element.countdown_ms && *element.countdown_ms != 0;
        // The two flags cannot both be true, because each demands that the other field be absent.
        // Equal therefore means both false: neither field, both fields, blank text alone or a
        // countdown of zero.
        if (words == countdown) return entry(at, "an element is words or a countdown, not both or neither");
        if (element.frame && !on_canvas(*element.frame)) return entry(at, "an element's frame is off the canvas");
        if (element.size && !(*element.size > 0)) return entry(at, "an element's size is not positive");
      }
      // Builds are zero-based indexes into the slide's own elements, in any order: with two
      // elements, [1, 0] passes and 2 is refused.
      for (const std::uint32_t build : slide.builds)
        if (build >= slide.elements.size()) return entry(at, "a build names no element");
    }
  }

  for (const auto& playlist : pack.playlists) {
    const std::string context = fmt::format("playlist {}", quote(playlist.key));
    if (auto fault = theme_reference(context, playlist.theme, keys)) return fault;
    if (is_blank(playlist.name) || playlist.items.empty()) return entry(context, "no name, or no items");
    if (auto fault = items_fault(context, playlist.items, keys, true)) return fault;
  }
  return std::nullopt;
}

// Reading comes first and checking second, so a document that does not read gives NotPack whatever
// format number it carries. WrongFormat needs a document that has the present shape but another
// number.
std::expected<Pack, PackError> parse(std::string_view bytes) {
  auto pack = qlm_base::parse_json_as<Pack>(bytes);
  if (!pack) return std::unexpected(PackError{.form = PackError::Form::NotPack, .detail = pack.error()});
  if (auto fault = check(*pack)) return std::unexpected(std::move(*fault));
  return std::move(*pack);
}

}  // namespace qlm_import::demo
