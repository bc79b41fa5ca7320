// The demo content pack: one JSON document, "pack.json", beside the media files it names. Read,
// checked whole (the builder only ever sees a pack whose every name is well formed, every key unique
// and every reference resolved), and built into library documents. Pure values; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-domain/geom.h"
#include "core/qlm-domain/slide/text_style.h"
#include "core/qlm-domain/song/song.h"

namespace qlm_import::demo {

inline constexpr std::uint32_t PACK_FORMAT = 1;

using Frame = std::array<float, 4>;

struct PackMedia {
  std::string file;
  std::string title;
};

struct PackTransition {
  std::string kind;
  std::uint64_t ms = 0;
};

struct PackShadow {
  float x = 0;
  float y = 0;
  float blur = 0;
  std::string color;
};

struct PackRole {
  std::string family;
  std::uint16_t weight = 400;
  float size = 0;
  std::string color;
  std::string align;
  std::string valign;
  float line_height = 1;
  float letter_spacing = 0;
  bool all_caps = false;
  std::optional<PackShadow> shadow;
  Frame frame{};
  float min_scale = 0;
};

struct PackTheme {
  std::string key;
  std::string name;
  std::string background;
  float background_dim = 0;
  std::uint8_t max_lines = 0;
  std::uint8_t verses_per_slide = 0;
  PackTransition transition;
  PackTransition background_transition;
  PackTransition next_item_transition;
  // By role name, in byte order.
  std::map<std::string, PackRole> roles;
};

struct PackSection {
  std::string name;
  std::vector<std::string> lines;
};

struct PackSong {
  std::string key;
  std::string title;
  std::vector<std::string> authors;
  std::vector<PackSection> sections;
  std::vector<std::string> arrangement;
  std::optional<std::string> theme;
};

struct PackElement {
  std::string role;
  std::optional<std::string> text;
  std::optional<std::uint64_t> countdown_ms;
  std::optional<Frame> frame;
  std::optional<float> size;
};

struct PackSlide {
  std::string label;
  std::string color;
  std::string notes;
  std::vector<PackElement> elements;
  std::vector<std::uint32_t> builds;
};

struct PackShow {
  std::string key;
  std::string title;
  std::optional<std::string> theme;
  std::vector<PackSlide> slides;
};

struct PackItem;

struct PackGroup {
  std::string name;
  std::string color;
  std::vector<PackItem> items;
};

struct PackMediaItem {
  std::string file;
  std::string layer;
};

struct PackScripture {
  std::string translation;
  std::uint8_t book = 0;
  std::uint16_t chapter = 0;
  std::uint16_t from = 0;
  std::uint16_t to = 0;
  std::uint8_t verses_per_slide = 0;
};

struct PackSongItem {
  std::string key;
};

struct PackShowItem {
  std::string key;
};

struct PackItem {
  std::variant<PackGroup, PackSongItem, PackShowItem, PackMediaItem, PackScripture> entry;
};

struct PackPlaylist {
  std::string key;
  std::string name;
  std::optional<std::string> theme;
  std::optional<std::uint32_t> auto_advance_ms;
  std::vector<PackItem> items;
};

struct Pack {
  std::uint32_t format = 0;
  std::vector<PackMedia> media;
  std::vector<PackTheme> themes;
  std::vector<PackSong> songs;
  std::vector<PackShow> shows;
  std::vector<PackPlaylist> playlists;
};

// The one failure of reading, checking and building a pack; `text()` is shown as it stands.
struct PackError {
  enum class Form { NotPack, WrongFormat, Invalid, Build };

  Form form = Form::Invalid;
  std::string detail;
  std::uint32_t found = 0;

  [[nodiscard]] std::string text() const;
};

// A check failure: "{context}: {reason}".
[[nodiscard]] PackError entry(std::string_view context, std::string_view reason);

[[nodiscard]] bool is_file_name(std::string_view text);
[[nodiscard]] std::optional<qlm_domain::SectionLabel> section_label(std::string_view code);
[[nodiscard]] std::optional<qlm_domain::TextRole> role(std::string_view name);
[[nodiscard]] std::optional<qlm_domain::Rgba> color(std::string_view text);

// Reads the document and checks it.
[[nodiscard]] std::expected<Pack, PackError> parse(std::string_view bytes);
// Nothing when the pack holds together, else its first fault.
[[nodiscard]] std::optional<PackError> check(const Pack& pack);

}  // namespace qlm_import::demo
