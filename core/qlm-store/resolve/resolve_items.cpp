// The resolver's playlists and their items.
#include <fmt/format.h>

#include <utility>

#include "core/qlm-store/resolve/resolver.h"

namespace qlm_store {

using namespace qlm_domain;

namespace {

// An item's own transitions beat those of any theme but a slide's.
void apply_item_transitions(const ItemTransitions& own, ResolvedTheme& theme) {
  // Judges each moment alone. The level says where the current transition came from, so one set at
  // item level or above stays. Otherwise both values change together, because moments_of() later
  // reports the level as the transition's source. An item that states only a words transition
  // leaves the other two as the themes set them.
  const auto apply = [](const std::optional<Transition>& stated, Transition& moment, TransitionLevel& level) {
    if (!stated || level >= TransitionLevel::Item) return;
    moment = *stated;
    level = TransitionLevel::Item;
  };
  apply(own.words, theme.transition, theme.moment_sources.words);
  apply(own.background, theme.background_transition, theme.moment_sources.background);
  apply(own.next_item, theme.next_item_transition, theme.moment_sources.next_item);
}

// Reads the theme after the item's transitions have been applied, so each pair tells the
// transition in force and the level it came from.
ItemMoments moments_of(const ResolvedTheme& theme) {
  return {.words = {theme.transition, theme.moment_sources.words},
          .background = {theme.background_transition, theme.moment_sources.background},
          .next_item = {theme.next_item_transition, theme.moment_sources.next_item}};
}

// Every file that the item puts on a screen.
std::set<MediaId> media_shown_by(const ResolvedItem& item) {
  // A set, so a file used on ten slides is looked up once by item().
  std::set<MediaId> shown;
  const auto add_background = [&](const std::optional<ItemBackground>& background) {
    if (const auto* media = background ? std::get_if<MediaBackground>(&*background) : nullptr)
      shown.insert(media->media);
  };
  // A media item's slide has no elements, so its file can be found only through the source. The
  // source must therefore be set before this is called.
  if (const auto* placed = item.source.as<MediaItemRef>()) shown.insert(placed->media);
  add_background(item.background);
  for (const ResolvedSlide& slide : item.slides) {
    add_background(slide.background);
    for (const Element& element : slide.elements) {
      if (const auto media = media_of(element)) shown.insert(*media);
    }
  }
  return shown;
}

}  // namespace

// Gives an item of each kind its title, slides, background and attributes.
class Resolver::ItemBuilder {
 public:
  // Lives for a single visit and keeps references to the floor and the transitions. The own level
  // starts out null, and only the song and show overloads fill it.
  ItemBuilder(const Resolver& resolver, const Floor& floor, SharedTheme lower,
              const ItemTransitions& transitions)
      : resolver_(resolver), floor_(floor), levels_{.lower = std::move(lower)}, transitions_(transitions) {}

  ThemedItem operator()(const SongItem& entry) {
    const auto song = resolver_.song(entry.song);
    // Must come before cascade(), which reads the levels as they stand. Otherwise the song's own
    // theme would have no effect.
    levels_.own = resolver_.theme(song->theme);
    ResolvedTheme theme = cascade();
    // Zero means the same as no value. A stated 2 replaces the theme's limit, while 0 or nothing
    // leaves that limit in force. It is set before song_deck takes the theme.
    if (entry.max_lines.value_or(0) != 0) theme.slide_split.max_lines = *entry.max_lines;
    return item_of(song->title, song_deck(*song, entry.arrangement.value_or(song->default_arrangement),
                                          std::move(theme), resolver_.dimensions_lookup()));
  }

  // Loads a reference through load_passage, which throws when there is no answer. That ends the
  // whole playlist's resolution.
  ThemedItem operator()(const ScriptureItem& entry) {
    DerivedDeck deck{.theme = cascade()};
    // Set before the slides are cut, since passage_labelled splits the verses by this theme.
    if (entry.verses_per_slide.value_or(0) != 0)
      deck.theme.slide_split.verses_per_slide = *entry.verses_per_slide;
    const Passage passage = resolver_.load_passage(entry.reference);
    std::string title = passage.reference.format_with(passage.book_name);
    deck.slides = resolver_.passage_labelled(passage, deck.theme);
    // Uses the title before it is moved into the item on the next line.
    deck.attributes = passage_attributes(title);
    return item_of(std::move(title), std::move(deck));
  }

  // A library passage has no theme of its own, so the cascade is the floor, the lower level and
  // the item's transitions. The per-slide verse lists in the result are not carried into the item.
  ThemedItem operator()(const PassageItem& entry) {
    PassageDeck passage =
        resolver_.library_passage_slides(*resolver_.library_passage(entry.passage), cascade());
    return item_of(std::move(passage.title), std::move(passage.deck));
  }

  ThemedItem operator()(const ShowItem& entry) {
    const auto show = resolver_.show(entry.show);
    levels_.own = resolver_.theme(show->theme);
    ThemedItem themed = item_of(show->title, resolver_.show_deck(*show, levels_, cascade()));
    // item_of() chose a background from the themes alone. One that the show's own style states
    // replaces it.
    if (show->style.background) themed.item.background = *show->style.background;
    return themed;
  }

  ThemedItem operator()(const MediaItemRef& entry) {
    // The item keeps its place, so that one lost file does not cost the whole service.
    const auto file = resolver_.media_if_listed(entry.media);
    ThemedItem themed = title_alone(file ? file->shown_title() : std::string(missing_media_title));
    // One slide without elements. Its id is derived from the media id, so the same file gives the
    // same slide id each time it is resolved. The transition is the cascade's, with the item's own
    // already applied.
    themed.item.slides.push_back({.slide = media_slide_id(entry.media),
                                  .label = Label{themed.item.title},
                                  .transition = themed.theme.transition});
    themed.item.media_duration_ns = file ? file->duration_ns : 0;
    themed.item.media_dimensions = resolver_.media_dimensions(entry.media);
    return themed;
  }

  ThemedItem operator()(const HeaderItem& entry) { return title_alone(entry.text); }
  ThemedItem operator()(const PlaceholderItem& entry) { return title_alone(entry.hint); }
  // Flattening has taken every group away.
  ThemedItem operator()(const GroupItem&) { std::unreachable(); }

 private:
  // Computed afresh from the levels at each call, so a method that sets the own level has to do so
  // first.
  ResolvedTheme cascade() const {
    ResolvedTheme theme = levels_.over(floor_);
    apply_item_transitions(transitions_, theme);
    return theme;
  }

  // Chooses the background from the levels, not from the deck's theme, so it too depends on the
  // own level being set. The null stands where a slide's theme would go.
  ThemedItem item_of(std::string title, DerivedDeck deck) const {
    return {.item = {.title = std::move(title),
                     .slides = std::move(deck.slides),
                     .background = item_background_of(levels_.lower.get(), levels_.own.get(), nullptr),
                     .origins = std::move(deck.origins),
                     .attributes = std::move(deck.attributes)},
            .theme = std::move(deck.theme)};
  }

  // Leaves the slides and the background empty, which is the whole result for headers and
  // placeholders. A media item adds its slide afterwards.
  ThemedItem title_alone(const std::string& title) const {
    return {.item = {.title = title, .attributes = {{"title", title}}}, .theme = cascade()};
  }

  const Resolver& resolver_;
  const Floor& floor_;
  Levels levels_;
  const ItemTransitions& transitions_;
};

// Resolves one entry in two stages. The builder makes what depends on the kind, then the rest is
// filled in from the result, in an order that matters: the source and the background must be in
// place before the media are collected.
ThemedItem Resolver::item(const Floor& floor, const SharedTheme& playlist_theme, const PlaylistItem& source,
                          std::vector<std::string> group_path) const {
  const ItemKind kind = item_kind_of(source).value();
  // Taken before typed_level runs in the arguments below, so the default for the kind counts among
  // this item's reads.
  const auto earlier_reads = std::ssize(themes_read_);
  ThemedItem themed = std::visit(
      ItemBuilder(*this, floor, typed_level(floor, kind, playlist_theme), source.transitions), source.kind);

  ResolvedItem& resolved = themed.item;
  resolved.kind = kind;
  resolved.source = source;
  resolved.group_path = std::move(group_path);
  resolved.moments = moments_of(themed.theme);
  // The list of reads only grows, so the tail is what this item asked for. With 5 entries before
  // and 8 after, entries 5 to 7 are its own.
  resolved.theme_ids = {themes_read_.begin() + earlier_reads, themes_read_.end()};
  // The callers load the playlist's theme before the mark is taken, so the tail does not hold it.
  // Without this line a kept item would not show that it depends on that theme.
  if (playlist_theme) resolved.theme_ids.insert(playlist_theme->id);
  for (const MediaId id : media_shown_by(resolved)) {
    // A file that is not listed gets no entry.
    if (const auto file = media_if_listed(id)) resolved.media_kinds.emplace(id, file->kind);
  }
  if (const auto* behind =
          resolved.background ? std::get_if<MediaBackground>(&*resolved.background) : nullptr) {
    resolved.background_duration_ns = media_duration(behind->media);
  }
  return themed;
}

// With nothing earlier and a test that refuses everything, each item is resolved anew.
ResolvedPlaylist Resolver::resolve_loaded(const Playlist& playlist) const {
  return resolve_loaded(playlist, floor(), {}, [](const ResolvedItem&) { return false; });
}

// Walks the flattened playlist once and either copies the earlier item or resolves the entry. An
// exception from an item leaves no partial result.
ResolvedPlaylist Resolver::resolve_loaded(const Playlist& playlist, const Floor& floor,
                                          const ResolvedPlaylist& earlier,
                                          const std::function<bool(const ResolvedItem&)>& keep) const {
  // Loaded once for all items, and recorded as read even if each of them is kept.
  const SharedTheme playlist_theme = theme_of(playlist);
  ResolvedPlaylist resolved{.playlist = playlist.id};
  std::vector<FlatItem> entries = playlist.flatten_with_paths();
  resolved.items.reserve(entries.size());
  for (std::size_t index = 0; index < entries.size(); ++index) {
    FlatItem& entry = entries[index];
    // Compared by place, not searched for. If A, B becomes X, A, B, then A at index 1 is held
    // against the earlier B and is resolved again.
    const ResolvedItem* before = index < earlier.items.size() ? &earlier.items[index] : nullptr;
    // The cheap tests come first, so keep() is asked only about an item with the same source and
    // group path.
    if (before && before->source == *entry.item && before->group_path == entry.group_path && keep(*before)) {
      // Copying runs no theme reads, so the item's recorded ones are added by hand. Without them
      // themes_read() would miss themes that the result depends on.
      themes_read_.insert(themes_read_.end(), before->theme_ids.begin(), before->theme_ids.end());
      resolved.items.push_back(*before);
      continue;
    }
    resolved.items.push_back(item(floor, playlist_theme, *entry.item, std::move(entry.group_path)).item);
  }
  return resolved;
}

// Resolves the one entry and leaves the others alone, so a failure elsewhere in the playlist does
// not matter here.
ThemedItem Resolver::playlist_item(PlaylistId id, std::uint64_t index) const {
  const auto list = playlist(id);
  const Floor base = floor();
  const SharedTheme playlist_theme = theme_of(*list);
  std::vector<FlatItem> entries = list->flatten_with_paths();
  // The bound is the flattened count: of three items, index 2 is the last. The check comes before
  // any item is resolved.
  if (index >= entries.size()) {
    throw StoreError::not_found(
        fmt::format("item {} of playlist {}, which has {} items", index, id.value, entries.size()));
  }
  return item(base, playlist_theme, *entries[index].item, std::move(entries[index].group_path));
}

// Wraps the song in an item made on the spot, with no arrangement or line limit and no group path.
// A null playlist gives a null theme, which leaves the default for songs as the lower level.
ThemedItem Resolver::resolve_song_item(SongId id, PlaylistId playlist) const {
  const Floor base = floor();
  return item(base, theme_of(playlist), {SongItem{id}}, {});
}

}  // namespace qlm_store
