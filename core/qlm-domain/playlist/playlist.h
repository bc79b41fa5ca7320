// A service list: items in order, which may be nested in groups. Plain values: any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/id.h"
#include "core/qlm-domain/scripture/scripture.h"
#include "core/qlm-domain/stage/layer.h"
#include "core/qlm-domain/transition.h"

namespace qlm_domain {

// An item's own transitions. A moment left out comes from the theme.
struct ItemTransitions {
  std::optional<Transition> words;
  std::optional<Transition> background;
  std::optional<Transition> next_item;

  bool is_empty() const { return !words && !background && !next_item; }

  bool operator==(const ItemTransitions&) const = default;
};

struct SongItem {
  SongId song;
  // Absent, the song's default arrangement and the theme's split apply.
  std::optional<std::uint32_t> arrangement;
  std::optional<std::uint8_t> max_lines;

  bool operator==(const SongItem&) const = default;
};

struct ScriptureItem {
  ScriptureRef reference;
  std::optional<std::uint8_t> verses_per_slide;

  bool operator==(const ScriptureItem&) const = default;
};

struct ShowItem {
  ShowId show;

  bool operator==(const ShowItem&) const = default;
};

// What a timed file does at its out point.
enum class EndAction : std::uint8_t { Hold, Loop, Next, Clear };

// A media file on the background or the slide layer. How it plays belongs to the item.
struct MediaItemRef {
  MediaId media;
  LayerKind layer = LayerKind::Slide;
  std::uint64_t in_point_ns = 0;
  std::optional<std::uint64_t> out_point_ns;
  EndAction end = EndAction::Hold;
  bool muted = false;
  Fit fit = Fit::Contain;
  float volume = 1;

  bool operator==(const MediaItemRef&) const = default;
};

// Only older documents hold headers; reading folds them into groups.
struct HeaderItem {
  std::string text;
  Rgba color;

  bool operator==(const HeaderItem&) const = default;
};

// A slot to be filled while the service is prepared.
struct PlaceholderItem {
  std::string hint;

  bool operator==(const PlaceholderItem&) const = default;
};

struct PlaylistItem;

struct GroupItem {
  std::string name;
  std::vector<PlaylistItem> items;
  std::optional<Rgba> color;

  bool operator==(const GroupItem&) const;
};

struct PassageItem {
  PassageId passage;

  bool operator==(const PassageItem&) const = default;
};

struct PlaylistItem {
  using Kind = std::variant<SongItem, ScriptureItem, ShowItem, MediaItemRef, HeaderItem, PlaceholderItem,
                            GroupItem, PassageItem>;

  Kind kind;
  // Always empty on an item that cannot be cued.
  ItemTransitions transitions;

  // Null unless the item is of this kind.
  template <typename Item>
  const Item* as() const {
    return std::get_if<Item>(&kind);
  }
  template <typename Item>
  Item* as() {
    return std::get_if<Item>(&kind);
  }

  bool is_cueable() const { return !as<HeaderItem>() && !as<PlaceholderItem>() && !as<GroupItem>(); }

  bool operator==(const PlaylistItem&) const = default;
};

inline bool GroupItem::operator==(const GroupItem&) const = default;

// An item that is not a group, borrowed from its playlist, and the groups around it from the
// outermost in.
struct FlatItem {
  const PlaylistItem* item = nullptr;
  std::vector<std::string> group_path;
};

// Turns each header into a group of the items that follow it. True when there was one.
bool fold_headers(std::vector<PlaylistItem>& items);
// The field path of the first header, such as "items[1].group.items[0]".
std::optional<std::string> first_header(std::span<const PlaylistItem> items);
void push_flattened(std::span<const PlaylistItem> items, std::vector<std::string>& group_path,
                    std::vector<FlatItem>& flat);

struct Playlist {
  PlaylistId id;
  std::string name;
  std::optional<ThemeId> theme;
  // Days since the Unix epoch.
  std::optional<std::uint32_t> service_date;
  std::vector<PlaylistItem> items;

  bool fold_headers() { return qlm_domain::fold_headers(items); }
  std::vector<FlatItem> flatten_with_paths() const;
  std::vector<const PlaylistItem*> flatten() const;

  bool operator==(const Playlist&) const = default;
};

}  // namespace qlm_domain
