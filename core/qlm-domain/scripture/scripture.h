// Scripture references, and the slides that fetched verses become. Pure: any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qlm-domain/slide/slide.h"

namespace qlm_domain {

struct ResolvedTheme;

// Books, chapters and verses all count from 1.
inline constexpr std::uint8_t max_book = 80;
inline constexpr std::uint16_t max_chapter = 150;
inline constexpr std::uint16_t max_verse = 176;
// As the last verse of a range: to the end of the chapter.
inline constexpr std::uint16_t chapter_end = 65535;

struct ScriptureRef {
  // The translation's code, in lower case.
  std::string translation;
  std::uint8_t book = 1;
  std::uint16_t chapter = 1;
  std::uint16_t from_verse = 1;
  std::uint16_t to_verse = 1;

  // "John 3:16-18 KJV".
  std::string format_with(std::string_view book_name) const;

  bool operator==(const ScriptureRef&) const = default;
};

struct Verse {
  std::string text;
  std::uint16_t chapter = 0;
  std::uint16_t verse = 0;

  bool operator==(const Verse&) const = default;
};

// What a Bible lookup answers.
struct Passage {
  ScriptureRef reference;
  std::string book_name;
  std::vector<Verse> verses;

  bool operator==(const Passage&) const = default;
};

// One verse in 24 bits, a byte each for book, chapter and verse. Keys sort in reading order.
class VerseKey {
 public:
  // Both give nothing when a part is out of bounds.
  static std::optional<VerseKey> make(std::uint32_t book, std::uint32_t chapter, std::uint32_t verse);
  static std::optional<VerseKey> from_u32(std::uint32_t value);

  std::uint32_t value() const { return value_; }
  std::uint8_t book() const { return static_cast<std::uint8_t>(value_ >> 16); }
  std::uint16_t chapter() const { return static_cast<std::uint8_t>(value_ >> 8); }
  std::uint16_t verse() const { return static_cast<std::uint8_t>(value_); }

  auto operator<=>(const VerseKey&) const = default;

 private:
  explicit VerseKey(std::uint32_t value) : value_(value) {}

  std::uint32_t value_;
};

struct VerseSlide {
  Slide slide;
  // "26", "26–27" or "8:39–9:1".
  std::string verses;

  bool operator==(const VerseSlide&) const = default;
};

// The title, followed by the translation's code in capitals when there is one.
std::string reference_line(std::string_view title, std::string_view translation);
// "[16] For God… [17] For God…"
std::string body_text(std::span<const Verse> verses);
TextElement reference_element(const ResolvedTheme& theme, std::string text);

// One slide of `verses`, which may not be empty. Its id depends on the verses alone, not on the
// item or passage that shows them.
VerseSlide verse_slide(std::string_view translation, std::uint8_t book, std::span<const Verse> verses,
                       std::string_view reference, const ResolvedTheme& theme);
// Cuts a lookup into slides by the theme's split.
std::vector<VerseSlide> derive_slides_with_verses(const Passage& passage, const ResolvedTheme& theme);

}  // namespace qlm_domain
