/*
 * Turns one pulled item into a playlist item, finding or creating the songs, shows and passages it
 * needs through the dispatcher. map_item chooses by content, and a step that fails yields a
 * placeholder carrying the reason, so the remaining items are still mapped. Ids for new songs and
 * shows are derived from the gathering and item ids, which lets a repeated run find what an
 * earlier one stored. The digest and encoding functions near the end produce the two values kept
 * in the record for later comparison.
 */
#include "core/qlm-ffi/sync/landing.h"

#include <fmt/format.h>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/format.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/show/text_slide.h"
#include "core/qlm-ffi/sync/library_port.h"
#include "core/qlm-import/lyric_sheet.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-search/reference/reference.h"

namespace qlm_ffi::landing {

namespace {

using qlm_sync::wire::Item;
using qlm_sync::wire::SetSong;

constexpr std::uint32_t most_lines_per_slide = 16;
constexpr std::uint32_t listing_page = 500;
constexpr std::uint32_t ccli_hits = 20;
constexpr std::string_view phone_tag = "From the phone";

// Two steps over wrapping 64-bit arithmetic: FNV-style mixing, then a finaliser that never gives 0.
class Derived {
 public:
  // Each kind of id starts from its own value, so equal strings give different ids for a song and
  // a show.
  explicit Derived(std::uint64_t initial) : h_(initial) {}
  Derived& mix(std::uint64_t value) {
    h_ = (h_ ^ value) * 0x100000001b3ULL;
    return *this;
  }
  // The length goes in first so that neighbouring strings can't run together: "ab" then "c" mixes
  // 2, a, b, 1, c, while "a" then "bc" mixes 1, a, 2, b, c.
  Derived& mix(std::string_view text) {
    mix(static_cast<std::uint64_t>(text.size()));
    // Going through unsigned char stops bytes above 127 from being sign-extended, so an id doesn't
    // depend on whether char is signed.
    for (const char byte : text) mix(static_cast<std::uint64_t>(static_cast<unsigned char>(byte)));
    return *this;
  }
  [[nodiscard]] std::uint64_t id() const {
    // Each step below can be undone and maps 0 to 0, so only a zero state could end as 0. That one
    // case is replaced here.
    if (h_ == 0) return ~0ULL;
    std::uint64_t x = h_;
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
  }

 private:
  std::uint64_t h_;
};

// A missing song and a failed read both come back as nothing, so callers simply go on to their
// next way of finding it.
std::optional<pb::Song> get_song(LiveDispatcher& dispatcher, std::uint64_t id) {
  pb::Request request;
  request.mutable_get_song()->set_song(id);
  auto answer = sync::call(dispatcher, std::move(request));
  if (!answer || !answer->has_get_song() || !answer->get_song().has_song()) return std::nullopt;
  return answer->get_song().song();
}

// Drops one leading plus and then accepts digits only: "+42" gives 42, while "++42", "-1" and an
// empty text give nothing.
std::optional<std::uint64_t> parse_library_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return qlm_base::parse_integer<std::uint64_t>(text);
}

// wanted must already be reduced to digits. A search hit may have matched on something else, so
// each song is read and its own number compared before it is accepted. Only the first ccli_hits
// results are considered.
std::optional<std::uint64_t> by_ccli(LiveDispatcher& dispatcher, const std::string& wanted) {
  pb::Request request;
  request.mutable_search_songs()->set_query(wanted);
  request.mutable_search_songs()->set_limit(ccli_hits);
  auto answer = sync::call(dispatcher, std::move(request));
  if (!answer || !answer->has_search_songs()) return std::nullopt;
  for (const auto& hit : answer->search_songs().hits()) {
    const auto song = get_song(dispatcher, hit.song());
    if (song && digits(song->ccli()) == wanted) return hit.song();
  }
  return std::nullopt;
}

// Builds the plain text that ParseSongText reads, with a heading line above each section and a
// blank line between sections. An empty label becomes Verse, a label the lyric parser knows is
// used as it is, and another such as Xyz becomes [Xyz]: so that it is marked as a heading.
std::string song_text(const SetSong& song) {
  std::vector<std::string> sections;
  for (const auto& section : song.sections) {
    const std::string label(qlm_base::trim(section.label));
    std::string heading;
    if (label.empty()) {
      heading = "Verse";
    } else if (qlm_import::lyrics::heading(label)) {
      heading = label;
    } else {
      heading = fmt::format("[{}]:", label);
    }
    std::string text = heading + "\n" + qlm_base::join(section.lines, "\n");
    sections.push_back(std::move(text));
  }
  return qlm_base::join(sections, "\n\n");
}

// Takes two requests: the library parses the text into sections, and those go into the song that
// is stored. The id is derived from the gathering and set ids, so repeating the call addresses the
// same song. The id returned is the one the library answers with.
std::expected<std::uint64_t, std::string> create_song(LiveDispatcher& dispatcher, std::string_view gathering,
                                                      const SetSong& set) {
  pb::Request parse;
  parse.mutable_parse_song_text()->set_text(song_text(set));
  auto parsed = sync::call(dispatcher, std::move(parse));
  if (!parsed) return std::unexpected(parsed.error().text);
  if (!parsed->has_parse_song_text()) return std::unexpected("ParseSongText answered something else");
  pb::Request upsert;
  pb::Song& song = *upsert.mutable_upsert_song()->mutable_song();
  song.set_id(song_id(gathering, set.id));
  song.set_title(std::string(qlm_base::trim(set.title)));
  if (const auto author = qlm_base::trim(set.author); !author.empty()) song.add_authors(std::string(author));
  song.set_ccli(set.ccli.value_or(""));
  song.set_key(set.key.value_or(""));
  song.add_tags(std::string(phone_tag));
  *song.mutable_sections() = parsed->parse_song_text().sections();
  if (parsed->parse_song_text().has_arrangement())
    *song.add_arrangements() = parsed->parse_song_text().arrangement();
  auto stored = sync::call(dispatcher, std::move(upsert));
  if (!stored) return std::unexpected(stored.error().text);
  if (!stored->has_upsert_song()) return std::unexpected("UpsertSong answered something else");
  return stored->upsert_song().song();
}

// Tries the phone's library id, then the ccli number, then title and author, then the derived id,
// and creates a song only when all four find nothing. The order goes from the most specific
// evidence to the least, so moving a step can change which song is chosen.
pb::PlaylistItem set_song_item(std::string_view gathering, const SetSong& set, DispatcherLibrary& library) {
  LiveDispatcher& dispatcher = library.dispatcher();
  std::optional<std::uint64_t> found;
  if (set.library_id) {
    // An id that parses still counts only if the song can be read; otherwise the later lookups get
    // their turn.
    if (const auto id = parse_library_id(*set.library_id); id && get_song(dispatcher, *id)) found = *id;
  }
  if (!found && set.ccli) {
    if (const std::string wanted = digits(*set.ccli); !wanted.empty()) found = by_ccli(dispatcher, wanted);
  }
  if (!found) found = library.find_by_title(fold(set.title), fold(set.author));
  if (!found) {
    // A song created earlier may have been retitled since, which the title lookup would miss.
    // Finding it by id avoids storing over it.
    const auto derived = song_id(gathering, set.id);
    if (get_song(dispatcher, derived)) found = derived;
  }
  if (!found) {
    auto created = create_song(dispatcher, gathering, set);
    // The title list was read before this song was added. Without dropping it, a later set with
    // the same title would search the old list.
    library.forget_index();
    if (!created) return placeholder(fmt::format("Couldn't add “{}”: {}", set.title, created.error()));
    found = *created;
  }
  pb::PlaylistItem item;
  auto& song = *item.mutable_song();
  song.set_song(*found);
  // A missing value becomes 0 and a large one is capped, so 40 is stored as 16.
  song.set_max_lines(std::min(set.lines_per_slide.value_or(0), most_lines_per_slide));
  return item;
}

pb::PlaylistItem passage_or_why(DispatcherLibrary& library, std::string_view reference) {
  auto passage = library.passage(reference);
  if (!passage) return placeholder(fmt::format("Couldn't read “{}”: {}", reference, passage.error()));
  pb::PlaylistItem item;
  item.mutable_passage()->set_passage(*passage);
  return item;
}

// The show id is derived, so the first step is to ask whether that show is already stored. If so
// it is used as it stands; otherwise a show with a single text slide is made under that id.
pb::PlaylistItem title_show(std::string_view gathering, const Item& item, std::string_view words,
                            LiveDispatcher& dispatcher) {
  const std::uint64_t show = show_id(gathering, item.id);
  pb::Request get;
  get.mutable_get_show()->set_show(show);
  std::uint64_t stored = 0;
  if (auto answer = sync::call(dispatcher, std::move(get)); answer && answer->has_get_show()) {
    stored = show;
  } else {
    pb::Request upsert;
    pb::Show& made = *upsert.mutable_upsert_show()->mutable_show();
    made.set_id(show);
    made.set_title(item.title);
    *made.add_slides() =
        qlm_proto::to_wire(qlm_domain::text_slide(qlm_domain::SlideId{slide_id(show)}, std::string(words)));
    auto made_show = sync::call(dispatcher, std::move(upsert));
    if (!made_show)
      return placeholder(fmt::format("Couldn't make “{}”: {}", item.title, made_show.error().text));
    if (!made_show->has_upsert_show()) {
      return placeholder(fmt::format("Couldn't make “{}”: UpsertShow answered something else", item.title));
    }
    stored = made_show->upsert_show().show();
  }
  pb::PlaylistItem made;
  made.mutable_show()->set_show(stored);
  return made;
}

pb::PlaylistItem group(std::string name, std::vector<pb::PlaylistItem> items) {
  pb::PlaylistItem made;
  auto& group = *made.mutable_group();
  group.set_name(std::move(name));
  for (auto& item : items) *group.add_items() = std::move(item);
  return made;
}

}  // namespace

// The ids in this group depend on the starting value and on the order of the mix calls. Changing
// either gives new ids, and songs or shows stored under the old ones would no longer be found.
std::uint64_t playlist_id(std::string_view gathering) {
  return Derived(0xb12602192b7cb6dfULL).mix(gathering).id();
}
std::uint64_t song_id(std::string_view gathering, std::string_view set_song) {
  return Derived(0xb43a0dee9b12cc4cULL).mix(gathering).mix(set_song).id();
}
std::uint64_t show_id(std::string_view gathering, std::string_view item) {
  return Derived(0x9a77b2ee8c8c6df4ULL).mix(gathering).mix(item).id();
}
// Derived from the show's id alone, which is enough because title_show makes one slide per show.
std::uint64_t slide_id(std::uint64_t show) { return Derived(0xb585d1bb2ebede6fULL).mix(show).id(); }

// Gives titles and authors one form for comparison: "  Amazing   GRACE " becomes "amazing grace".
// Both sides of a comparison must go through it.
std::string fold(std::string_view text) {
  return qlm_base::to_lower(qlm_base::join(qlm_base::split_whitespace(text), " "));
}

// Lets differently written numbers compare equal: "No. 12-34" becomes "1234". Text without digits
// gives an empty result, which set_song_item treats as having no number.
std::string digits(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c >= '0' && c <= '9') out += c;
  }
  return out;
}

std::string_view what_to_add(std::string_view type) {
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"logo", "the logo"},     {"video", "the video"},     {"title", "the words"},
      {"images", "the images"}, {"notices", "the notices"}, {"countdown", "the countdown"},
  };
  for (const auto& [name, said] : words) {
    if (name == type) return said;
  }
  return "what goes here";
}

pb::PlaylistItem placeholder(std::string hint) {
  pb::PlaylistItem item;
  item.mutable_placeholder()->set_hint(std::move(hint));
  return item;
}

// Lists the whole song library page by page, once, for title lookups. index_ is set only after the
// last page, so a failure midway leaves no partial index and the next call starts over.
// listing_problem_ is not cleared by a later success here, so a caller can check it once after
// mapping everything.
bool DispatcherLibrary::fill_index() {
  if (index_) return true;
  std::vector<Indexed> listed;
  for (std::uint32_t offset = 0;; offset += listing_page) {
    pb::Request request;
    auto& list = *request.mutable_list_songs();
    list.mutable_page()->set_offset(offset);
    list.mutable_page()->set_limit(listing_page);
    list.set_sort(pb::ListSongsRequest::SONG_SORT_TITLE);
    auto answer = sync::call(dispatcher_, std::move(request));
    if (!answer || !answer->has_list_songs()) {
      listing_problem_ =
          fmt::format("the song library would not list: {}",
                      answer ? std::string("ListSongs answered something else") : answer.error().text);
      return false;
    }
    const auto& page = answer->list_songs();
    for (const auto& summary : page.songs()) {
      Indexed entry{.title = fold(summary.title()), .song = summary.song()};
      for (const auto& author : summary.authors()) entry.authors.push_back(fold(author));
      listed.push_back(std::move(entry));
    }
    // Songs that failed to load still take up places on the page. With 498 songs and 2 failures
    // the page is full and listing goes on; counting songs alone would end it early. A library of
    // exactly 500 costs one more, empty page.
    if (static_cast<std::uint32_t>(page.songs_size() + page.failures_size()) < listing_page) break;
  }
  index_ = std::move(listed);
  return true;
}

// Both arguments must already be folded, as the index is. The first match in listing order wins,
// and an empty author accepts any song with the title. Nothing is also returned when the listing
// failed, which listing_problem_ tells apart.
std::optional<std::uint64_t> DispatcherLibrary::find_by_title(std::string_view title,
                                                              std::string_view author) {
  if (!fill_index()) return std::nullopt;
  for (const auto& entry : *index_) {
    if (entry.title != title) continue;
    if (author.empty() || std::ranges::find(entry.authors, author) != entry.authors.end()) return entry.song;
  }
  return std::nullopt;
}

// Makes sure a reference has a translation when the library has no default. "John 3:16" is then
// sent as "John 3:16 kjv", but if any parsed part names a translation the text goes unchanged. A
// reference that doesn't parse is also sent as it is, so the library's own message explains it.
std::expected<std::uint64_t, std::string> DispatcherLibrary::passage(std::string_view reference) {
  const auto fallback = sync::default_translation_code(dispatcher_);
  const bool has_default = fallback && !qlm_base::is_blank(*fallback);
  std::string text(reference);
  if (!has_default) {
    const auto parsed = qlm_search::parse_reference(reference, "");
    const bool names_one =
        parsed && std::ranges::any_of(*parsed, [](const auto& ref) { return !ref.translation.empty(); });
    if (parsed && !names_one) text = fmt::format("{} kjv", qlm_base::trim_end(reference));
  }
  pb::Request request;
  request.mutable_create_passage()->set_text(text);
  auto answer = sync::call(dispatcher_, std::move(request));
  if (!answer) {
    // The prefix can be repeated, hence the loop. why is a view into the answer's text and is
    // copied into a string before that goes away.
    std::string_view why = answer.error().text;
    while (why.starts_with("CreatePassage: ")) why.remove_prefix(std::string_view("CreatePassage: ").size());
    return std::unexpected(std::string(why));
  }
  if (!answer->has_create_passage()) return std::unexpected("CreatePassage answered something else");
  return answer->create_passage().passage();
}

// Has no error result: whatever can't be made comes back as a placeholder telling the operator
// what to do. It may store songs, shows or passages on the way, before any playlist refers to
// them.
pb::PlaylistItem map_item(std::string_view gathering, const Item& item, DispatcherLibrary& library) {
  const auto add = [&] { return placeholder(fmt::format("Add {}: {}", what_to_add(item.type), item.title)); };
  // Without content, a logo or countdown asks the operator to add it even when someone is named as
  // owner. For other types a non-blank owner is named as the person being waited on.
  if (!item.content) {
    if (item.type == "logo" || item.type == "countdown") return add();
    if (item.owner_name && !qlm_base::is_blank(*item.owner_name)) {
      return placeholder(fmt::format("Waiting on {}: {}", qlm_base::trim(*item.owner_name), item.title));
    }
    return placeholder(fmt::format("Still to fill: {}", item.title));
  }
  return std::visit(
      qlm_base::Overloaded{
          [&](const qlm_sync::wire::Songs& songs) {
            std::vector<pb::PlaylistItem> items;
            for (const auto& set : songs.songs) items.push_back(set_song_item(gathering, set, library));
            return group(item.title, std::move(items));
          },
          [&](const qlm_sync::wire::Sermon& sermon) {
            // References from all points go into one flat list in order, so points with two and
            // one references make a group of three. One that can't be read becomes a placeholder
            // within the group, so the list is empty only when there were no references.
            std::vector<pb::PlaylistItem> items;
            for (const auto& point : sermon.points) {
              for (const auto& ref : point.refs) items.push_back(passage_or_why(library, ref));
            }
            if (items.empty()) {
              return placeholder(fmt::format("{}: {} has no passages to show", item.title, sermon.title));
            }
            return group(item.title, std::move(items));
          },
          [&](const qlm_sync::wire::Scripture& scripture) {
            return passage_or_why(library, scripture.reference);
          },
          [&](const qlm_sync::wire::Text& text) {
            // Only text of type title becomes a show; other text asks the operator to add it by
            // hand.
            if (item.type == "title") return title_show(gathering, item, text.text, library.dispatcher());
            return add();
          },
          [&](const qlm_sync::wire::Other&) { return add(); },
      },
      *item.content);
}

// A hex BLAKE3 hash of the item's JSON, which diff compares with the recorded one. Changing how
// write lays out the JSON would change the hashes and make landed items look changed by the phone.
std::string pulled_digest(const Item& item) {
  std::string json;
  qlm_sync::wire::write(json, item);
  const auto hash = qlm_base::blake3(json);
  return qlm_base::to_hex(std::span<const std::uint8_t>(hash.data(), hash.size()));
}

// Stores the item's wire bytes as text without padding. Matching compares decoded messages and not
// this text, so two encodings of an equal item still match.
std::string made_encoding(const pb::PlaylistItem& item) {
  std::string bytes;
  item.SerializeToString(&bytes);
  std::string text = qlm_base::base64url_encode(bytes);
  while (text.ends_with('=')) text.pop_back();
  return text;
}

// Gives nothing for text that isn't base64url or bytes that aren't an item. owners then matches
// that entry to no playlist item.
std::optional<pb::PlaylistItem> made_decoding(std::string_view text) {
  const auto bytes = qlm_base::base64url_decode(text);
  if (!bytes) return std::nullopt;
  pb::PlaylistItem item;
  if (!item.ParseFromString(*bytes)) return std::nullopt;
  return item;
}

// Nothing means the playlist is missing or couldn't be read, while an empty vector means it exists
// and holds no items.
std::optional<std::vector<pb::PlaylistItem>> stored_items(LiveDispatcher& dispatcher,
                                                          std::uint64_t playlist) {
  pb::Request request;
  request.mutable_get_playlist()->set_playlist(playlist);
  auto answer = sync::call(dispatcher, std::move(request));
  if (!answer || !answer->has_get_playlist() || !answer->get_playlist().has_playlist()) return std::nullopt;
  const auto& items = answer->get_playlist().playlist().items();
  return std::vector<pb::PlaylistItem>(items.begin(), items.end());
}

}  // namespace qlm_ffi::landing
