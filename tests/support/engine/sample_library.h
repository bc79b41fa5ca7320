// Small documents for tests, stored through a core's own requests. Each function answers the new id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/engine/test_core.h"

namespace qlm_test {

// A verse for each text, whose lines are parted by "\n", sung once each in order.
pb::Song sample_song(std::string_view title,
                     const std::vector<std::string>& verses = {"First line\nSecond line", "Third line"});

std::uint64_t add_song(const TestCore& core, const pb::Song& song);
std::uint64_t add_song(const TestCore& core, std::string_view title);

// A text slide for each text.
std::uint64_t add_show(const TestCore& core, std::string_view title,
                       const std::vector<std::string>& slides = {"Welcome", "Notices"});

std::uint64_t add_theme(const TestCore& core, std::string_view name,
                        pb::ThemeKind kind = pb::THEME_KIND_PRESENTATION);

std::uint64_t add_playlist(const TestCore& core, std::string_view name,
                           const std::vector<pb::PlaylistItem>& items = {});

pb::PlaylistItem song_item(std::uint64_t song);
pb::PlaylistItem show_item(std::uint64_t show);
pb::PlaylistItem passage_item(std::uint64_t passage);
pb::PlaylistItem placeholder_item(std::string_view hint);
pb::PlaylistItem group_item(std::string_view name, const std::vector<pb::PlaylistItem>& items);

// Puts the bundled translations (kjv and web) into the library and opens it, or opens it again.
void install_bibles(TestCore& core);

// Where a document is kept, as in document_file(core, "songs", id).
std::filesystem::path document_file(const TestCore& core, std::string_view folder, std::uint64_t id);

}  // namespace qlm_test
