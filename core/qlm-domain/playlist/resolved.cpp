#include "core/qlm-domain/playlist/resolved.h"

#include <algorithm>
#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/theme/theme.h"

namespace qlm_domain {
namespace {

std::string_view up_to_line_ending(std::string_view text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

template <typename Value, typename Map, typename Key>
std::optional<Value> looked_up(const Map& map, const Key& key) {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::optional<ItemBackground> item_background_of(const Theme* base, const Theme* item, const Theme* slide) {
  const LayerContent* content = nullptr;
  float dim = 0;
  for (const Theme* theme : {base, item, slide}) {
    if (theme && theme->background) content = &*theme->background;
    if (theme && theme->background_dim) dim = *theme->background_dim;
  }
  if (const auto* media = std::get_if<MediaContent>(content)) return MediaBackground{media->media, dim};
  if (const auto* solid = std::get_if<SolidContent>(content)) return solid->color;
  return std::nullopt;
}

std::string_view ResolvedSlide::first_line() const { return up_to_line_ending(text); }

std::string_view ResolvedSlide::second_line() const {
  const std::size_t first_end = first_line().size();
  if (first_end == text.size()) return {};
  return up_to_line_ending(
      std::string_view(text).substr(first_end + qlm_base::line_ending_at(text, first_end)));
}

std::optional<Dimensions> ResolvedSlide::intrinsic_size(MediaId media) const {
  return looked_up<Dimensions>(media_sizes, media);
}

std::uint32_t ResolvedSlide::source_of(std::size_t position) const {
  if (position < element_sources.size()) return element_sources[position];
  return qlm_base::saturating_cast<std::uint32_t>(position);
}

std::expected<void, std::uint32_t> ResolvedSlide::leave_out(std::span<const std::uint32_t> stored_elements) {
  if (stored_elements.empty()) return {};
  std::vector<std::uint32_t> sources;
  for (std::size_t i = 0; i < elements.size(); ++i) sources.push_back(source_of(i));
  for (const std::uint32_t stored : stored_elements) {
    if (std::ranges::find(sources, stored) == sources.end()) return std::unexpected(stored);
  }

  for (auto i = std::ssize(sources); i-- > 0;) {
    if (std::ranges::find(stored_elements, sources[i]) == stored_elements.end()) continue;
    sources.erase(sources.begin() + i);
    elements.erase(elements.begin() + i);
    if (i < std::ssize(element_steps)) element_steps.erase(element_steps.begin() + i);
  }
  element_sources = std::move(sources);
  return {};
}

std::optional<ItemKind> item_kind_of(const PlaylistItem& item) {
  using Kind = std::optional<ItemKind>;
  return qlm_base::match(
      item.kind, [](const SongItem&) -> Kind { return ItemKind::Song; },
      [](const ScriptureItem&) -> Kind { return ItemKind::Scripture; },
      [](const PassageItem&) -> Kind { return ItemKind::Scripture; },
      [](const ShowItem&) -> Kind { return ItemKind::Show; },
      [](const MediaItemRef&) -> Kind { return ItemKind::Media; },
      [](const HeaderItem&) -> Kind { return ItemKind::Header; },
      [](const PlaceholderItem&) -> Kind { return ItemKind::Placeholder; },
      [](const GroupItem&) -> Kind { return std::nullopt; });
}

std::optional<ResolvedItem> ResolvedItem::make(PlaylistItem source, std::string title,
                                               std::vector<ResolvedSlide> slides,
                                               std::vector<std::string> group_path,
                                               std::optional<ItemBackground> background) {
  const auto kind = item_kind_of(source);
  if (!kind) return std::nullopt;
  return ResolvedItem{.kind = *kind,
                      .title = std::move(title),
                      .slides = std::move(slides),
                      .group_path = std::move(group_path),
                      .background = background,
                      .source = std::move(source)};
}

bool ResolvedItem::is_playable() const {
  return kind != ItemKind::Header && kind != ItemKind::Placeholder && !slides.empty();
}

std::optional<std::string_view> ResolvedItem::attribute(std::string_view name) const {
  return looked_up<std::string_view>(attributes, name);
}

std::optional<MediaKind> ResolvedItem::media_kind(MediaId media) const {
  return looked_up<MediaKind>(media_kinds, media);
}

std::optional<TimedEnd> ResolvedItem::timed_end_action() const {
  const auto* clip = source.as<MediaItemRef>();
  if (!clip || media_kind(clip->media) != MediaKind::Video || media_duration_ns == 0) return std::nullopt;
  // A background that ran out must not move the service on.
  const bool acts =
      clip->end == EndAction::Clear || (clip->end == EndAction::Next && clip->layer == LayerKind::Slide);
  const std::uint64_t out_point = clip->out_point_ns.value_or(0);
  const std::uint64_t end = out_point == 0 ? media_duration_ns : std::min(out_point, media_duration_ns);
  if (!acts || end <= clip->in_point_ns) return std::nullopt;
  return TimedEnd{clip->media, end, clip->end};
}

std::optional<std::uint32_t> ResolvedPlaylist::first_playable_from(std::uint32_t first) const {
  const auto count = qlm_base::saturating_cast<std::uint32_t>(items.size());
  for (std::uint32_t i = first; i < count; ++i) {
    if (items[i].is_playable()) return i;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> ResolvedPlaylist::advance_item_after(std::uint32_t after) const {
  return first_playable_from(qlm_base::saturating_add(after, 1));
}

}  // namespace qlm_domain
