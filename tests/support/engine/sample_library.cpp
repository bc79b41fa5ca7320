/*
 * Builds songs, shows, themes and playlists and stores them through a core's requests, returning
 * the id from each response. The item helpers wrap such ids as playlist entries, so the document
 * comes before the entry that refers to it. Two helpers use the disk directly: one installs the
 * Bibles, the other finds a document's file.
 */
#include "tests/support/engine/sample_library.h"

#include <fmt/format.h>

#include "core/qlm-base/format.h"
#include "core/qlm-base/text/text.h"
#include "tests/support/bundled_bibles.h"

namespace qlm_test {

pb::Song sample_song(std::string_view title, const std::vector<std::string>& verses) {
  pb::Song song;
  song.set_title(std::string(title));
  pb::Arrangement& arrangement = *song.add_arrangements();
  arrangement.set_name("Default");
  for (const std::string& verse : verses) {
    pb::LyricSection& section = *song.add_sections();
    // The size already counts the new section, so ids run 1, 2, 3. It must be set before the
    // arrangement lists it below.
    section.set_id(song.sections_size());
    // Asking for the mutable verse is enough to set it, with its default values.
    section.mutable_label()->mutable_verse();
    for (const std::string_view line : qlm_base::split_lines(verse)) section.add_lines(std::string(line));
    arrangement.add_section_ids(section.id());
  }
  return song;
}

std::uint64_t add_song(const TestCore& core, const pb::Song& song) {
  pb::UpsertSongRequest request;
  *request.mutable_song() = song;
  return core.call(request).song();
}

std::uint64_t add_song(const TestCore& core, std::string_view title) {
  return add_song(core, sample_song(title));
}

std::uint64_t add_show(const TestCore& core, std::string_view title, const std::vector<std::string>& slides) {
  pb::UpsertShowRequest request;
  pb::Show& show = *request.mutable_show();
  show.set_title(std::string(title));
  for (const std::string& words : slides) {
    // Each string gets a slide of its own with one text box.
    pb::TextElement& box = *show.add_slides()->add_elements()->mutable_text();
    box.set_role(pb::TEXT_ROLE_LYRICS);
    box.mutable_content()->set_static_text(words);
  }
  return core.call(request).show();
}

std::uint64_t add_theme(const TestCore& core, std::string_view name, pb::ThemeKind kind) {
  pb::UpsertThemeRequest request;
  request.mutable_theme()->set_name(std::string(name));
  request.mutable_theme()->set_kind(kind);
  return core.call(request).theme();
}

std::uint64_t add_playlist(const TestCore& core, std::string_view name,
                           const std::vector<pb::PlaylistItem>& items) {
  pb::UpsertPlaylistRequest request;
  request.mutable_playlist()->set_name(std::string(name));
  // Copies the items in order; an empty list gives an empty playlist.
  request.mutable_playlist()->mutable_items()->Add(items.begin(), items.end());
  return core.call(request).playlist();
}

pb::PlaylistItem song_item(std::uint64_t song) { return message<pb::PlaylistItem>("song { song: {} }", song); }

pb::PlaylistItem show_item(std::uint64_t show) { return message<pb::PlaylistItem>("show { show: {} }", show); }

pb::PlaylistItem passage_item(std::uint64_t passage) {
  return message<pb::PlaylistItem>("passage { passage: {} }", passage);
}

pb::PlaylistItem placeholder_item(std::string_view hint) {
  pb::PlaylistItem item;
  // Set directly and not through the text format, where a quote in the hint would need escaping.
  item.mutable_placeholder()->set_hint(std::string(hint));
  return item;
}

pb::PlaylistItem group_item(std::string_view name, const std::vector<pb::PlaylistItem>& items) {
  pb::PlaylistItem item;
  item.mutable_group()->set_name(std::string(name));
  // The items may be groups themselves, and are copied with all they hold.
  item.mutable_group()->mutable_items()->Add(items.begin(), items.end());
  return item;
}

void install_bibles(TestCore& core) {
  // The core is closed during the copy and finds the Bibles when it opens again. The root is
  // created first because the copy needs a parent folder.
  core.close();
  std::filesystem::create_directories(core.root());
  std::filesystem::copy(bundled_bibles(), core.root() / "bibles");
  core.open();
}

std::filesystem::path document_file(const TestCore& core, std::string_view folder, std::uint64_t id) {
  for (const auto& entry : std::filesystem::directory_iterator(core.root() / folder)) {
    // The stem leaves out the extension, so the folder and id are enough to find the file.
    if (entry.path().stem() == qlm_base::to_hex16(id)) return entry.path();
  }
  throw std::runtime_error(fmt::format("no file for {} in {}", id, folder));
}

}  // namespace qlm_test
