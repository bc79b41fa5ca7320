// A playlist with every reference looked up and every slide known: all that the live thread needs,
// since it may not read the store. Plain values: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-domain/media.h"
#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-domain/slide/slide.h"
#include "core/qlm-domain/song/song_slides.h"

namespace qlm_domain {

struct Theme;

struct MediaBackground {
  MediaId media;
  // Black over the picture, 0 to 1.
  float dim = 0;

  bool operator==(const MediaBackground&) const = default;
};

// The background that a take shows: a picture or a video, or a solid colour.
using ItemBackground = std::variant<MediaBackground, Rgba>;

// The deepest of the given themes to state a background decides it; `slide` is the deepest.
std::optional<ItemBackground> item_background_of(const Theme* base, const Theme* item, const Theme* slide);

struct ResolvedSlide {
  SlideId slide;
  std::optional<Label> label;
  // The slide's static text and notes, for a stage display.
  std::string text;
  std::string notes;
  // What is drawn, with the theme applied.
  std::vector<Element> elements;
  std::map<MediaId, Dimensions> media_sizes;
  std::optional<Transition> transition;
  std::optional<ItemBackground> background;
  std::optional<MediaId> audio_cue;
  std::uint64_t audio_duration_ns = 0;
  // For each element, its reveal step; empty on a slide without builds.
  std::vector<std::uint32_t> element_steps;
  // For each element, the stored element that it came from.
  std::vector<std::uint32_t> element_sources;
  std::uint32_t build_steps = 0;
  // On a scripture slide: "26", "26–27" or "8:39–9:1".
  std::string verses;

  std::string_view first_line() const;
  std::string_view second_line() const;
  std::optional<Dimensions> intrinsic_size(MediaId media) const;
  // An element without a recorded source is its own.
  std::uint32_t source_of(std::size_t position) const;
  // Drops all that the given stored elements draw. If one of them draws nothing, fails with its
  // index and changes nothing.
  std::expected<void, std::uint32_t> leave_out(std::span<const std::uint32_t> stored_elements);

  bool operator==(const ResolvedSlide&) const = default;
};

enum class ItemKind : std::uint8_t { Song, Scripture, Show, Media, Header, Placeholder };

// Nothing for a group, which is flattened away before it could be resolved.
std::optional<ItemKind> item_kind_of(const PlaylistItem& item);

struct ResolvedMoment {
  Transition transition;
  TransitionLevel level = TransitionLevel::Output;

  bool operator==(const ResolvedMoment&) const = default;
};

struct ItemMoments {
  ResolvedMoment words;
  ResolvedMoment background;
  ResolvedMoment next_item;

  bool operator==(const ItemMoments&) const = default;
};

// When a video ends by itself, and what happens then.
struct TimedEnd {
  MediaId media;
  std::uint64_t end_ns = 0;
  EndAction action = EndAction::Next;

  bool operator==(const TimedEnd&) const = default;
};

// Named facts such as "title" and "credit", which attribute tokens show.
using Attributes = std::map<std::string, std::string, std::less<>>;

struct ResolvedItem {
  ItemKind kind = ItemKind::Placeholder;
  std::string title;
  std::vector<ResolvedSlide> slides;
  std::vector<std::string> group_path;
  std::optional<ItemBackground> background;
  // Every library theme that resolving it read.
  std::set<ThemeId> theme_ids;
  // For a song, one for each slide.
  std::vector<SlideOrigin> origins;
  std::optional<ItemMoments> moments;
  PlaylistItem source;
  Attributes attributes;
  std::map<MediaId, MediaKind> media_kinds;
  // The probed lengths of a media item's file and of a media background; zero when unknown.
  std::uint64_t media_duration_ns = 0;
  std::uint64_t background_duration_ns = 0;
  // The pixel size of a media item's file.
  std::optional<Dimensions> media_dimensions;

  // An item whose kind follows `source`; nothing for a group.
  static std::optional<ResolvedItem> make(PlaylistItem source, std::string title,
                                          std::vector<ResolvedSlide> slides,
                                          std::vector<std::string> group_path = {},
                                          std::optional<ItemBackground> background = {});

  // Whether navigation can land on it: it has slides and is neither header nor placeholder.
  bool is_playable() const;
  std::optional<std::string_view> attribute(std::string_view name) const;
  std::optional<MediaKind> media_kind(MediaId media) const;
  std::optional<TimedEnd> timed_end_action() const;

  bool operator==(const ResolvedItem&) const = default;
};

struct ResolvedPlaylist {
  PlaylistId playlist;
  std::vector<ResolvedItem> items;

  std::optional<std::uint32_t> first_playable_from(std::uint32_t first) const;
  // Where Advance lands after the last slide of item `after`.
  std::optional<std::uint32_t> advance_item_after(std::uint32_t after) const;

  bool operator==(const ResolvedPlaylist&) const = default;
};

}  // namespace qlm_domain
