// A song is structured text: its slides are derived when needed and never stored. Plain values:
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-domain/id.h"
#include "core/qlm-domain/slide/slide.h"

namespace qlm_domain {

enum class SectionKind : std::uint8_t { Verse, Chorus, Bridge, PreChorus, Tag, Intro, Outro, Custom };

struct SectionLabel {
  SectionKind kind = SectionKind::Verse;
  // Derived by `derive_labels` for the numbered kinds; zero is unnumbered.
  std::uint8_t number = 0;
  // Only a custom label has one.
  std::string name;

  // Verse, Chorus, Bridge and Pre-Chorus.
  bool is_numbered_kind() const { return kind <= SectionKind::PreChorus; }
  // "Verse 2", "Tag", or the custom name.
  std::string text() const;

  bool operator==(const SectionLabel&) const = default;
};

struct LyricSection {
  SectionLabel label;
  std::vector<std::string> lines;
  // Non-zero and unique within a normalised song.
  std::uint32_t id = 0;

  bool operator==(const LyricSection&) const = default;
};

// Numbers each kind that occurs more than once from 1, and unnumbers a kind that occurs once.
void derive_labels(std::span<LyricSection> sections);

struct Arrangement {
  std::string name;
  // In sung order.
  std::vector<std::uint32_t> section_ids;

  bool operator==(const Arrangement&) const = default;
};

// A slide pinned in place of a derived one. It names its section by position, not by id.
struct SlideOverride {
  std::uint32_t section_index = 0;
  std::uint32_t chunk_index = 0;
  Slide slide;

  bool operator==(const SlideOverride&) const = default;
};

// A stage note on one derived slide.
struct SlideNote {
  std::uint32_t section_id = 0;
  std::uint32_t chunk = 0;
  std::string text;

  bool operator==(const SlideNote&) const = default;
};

enum class CreditPlacement : std::uint8_t { FirstSlide, LastSlide, None };

// Why a song may not be written.
struct SongError {
  std::string message;
  std::string field_path;

  bool operator==(const SongError&) const = default;
};

struct Song {
  SongId id;
  std::string title;
  std::vector<std::string> authors;
  std::optional<std::string> copyright;
  std::optional<std::string> ccli;
  std::optional<std::string> key;
  std::vector<std::string> tags;
  std::vector<LyricSection> sections;
  std::vector<Arrangement> arrangements;
  std::uint32_t default_arrangement = 0;
  ThemeId theme;
  std::vector<SlideOverride> overrides;
  std::optional<std::uint32_t> tempo_bpm;
  std::optional<std::string> time_signature;
  CreditPlacement credit_placement = CreditPlacement::FirstSlide;
  // Above every section id the song has ever held, so that none is used twice. It only rises.
  std::uint32_t section_id_mark = 0;
  // Sorted by section id and then chunk.
  std::vector<SlideNote> slide_notes;

  // Settles section ids, label numbers, the id mark and the notes.
  void normalize();
  std::expected<void, SongError> validate() const;

  std::uint32_t next_section_id() const;
  std::uint32_t raise_section_id_mark();
  std::optional<std::size_t> position_of(std::uint32_t section_id) const;
  // Removes arrangement steps that name no section, and answers how many went.
  std::size_t drop_unknown_steps();

  // Empty text removes the note. Answers the text that it had before.
  std::optional<std::string> set_slide_note(std::uint32_t section_id, std::uint32_t chunk, std::string text);
  // A section's last slide also shows the notes of chunks that the split no longer has.
  std::string drawn_note(std::uint32_t section_id, std::uint32_t chunk, std::uint32_t chunks) const;

  // "Title · Authors · © Holder · CCLI 123"; nothing without a copyright.
  std::optional<std::string> credit_line() const;
  // "Key G · 72 bpm · 3/4", for the musicians.
  std::optional<std::string> stage_band() const;
  std::optional<std::string> tempo_text() const;
  std::optional<std::string> time_text() const;

  bool operator==(const Song&) const = default;
};

}  // namespace qlm_domain
