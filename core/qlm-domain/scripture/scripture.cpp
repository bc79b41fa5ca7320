#include "core/qlm-domain/scripture/scripture.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/slide/derived_id.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {
namespace {

SlideId id_of(std::string_view translation, std::uint8_t book, std::span<const Verse> verses) {
  DerivedId id;
  id.mix(translation.size());
  for (const char byte : translation) id.mix(static_cast<unsigned char>(byte));
  id.mix(book);
  for (const Verse& verse : verses) id.mix(verse.chapter).mix(verse.verse);
  return id.finish();
}

std::string verses_label(const Verse& first, const Verse& last) {
  if (first.chapter != last.chapter) {
    return fmt::format("{}:{}–{}:{}", first.chapter, first.verse, last.chapter, last.verse);
  }
  return first.verse == last.verse ? fmt::to_string(first.verse)
                                   : fmt::format("{}–{}", first.verse, last.verse);
}

}  // namespace

std::string ScriptureRef::format_with(std::string_view book_name) const {
  std::string text = fmt::format("{} {}:{}", book_name, chapter, from_verse);
  if (to_verse != from_verse) text += fmt::format("-{}", to_verse);
  return reference_line(text, translation);
}

std::optional<VerseKey> VerseKey::make(std::uint32_t book, std::uint32_t chapter, std::uint32_t verse) {
  using qlm_base::is_within;
  if (!is_within(book, 1, max_book) || !is_within(chapter, 1, max_chapter) ||
      !is_within(verse, 1, max_verse)) {
    return std::nullopt;
  }
  return VerseKey(book << 16 | chapter << 8 | verse);
}

std::optional<VerseKey> VerseKey::from_u32(std::uint32_t value) {
  return make(value >> 16, (value >> 8) & 0xFF, value & 0xFF);
}

std::string reference_line(std::string_view title, std::string_view translation) {
  if (translation.empty()) return std::string(title);
  return fmt::format("{} {}", title, qlm_base::to_ascii_upper(translation));
}

std::string body_text(std::span<const Verse> verses) {
  std::vector<std::string> numbered;
  for (const Verse& verse : verses) numbered.push_back(fmt::format("[{}] {}", verse.verse, verse.text));
  return qlm_base::join(numbered, " ");
}

TextElement reference_element(const ResolvedTheme& theme, std::string text) {
  TextElement element = theme.roles[TextRole::ScriptureRef].text_element(std::move(text));
  element.role = TextRole::ScriptureRef;
  return element;
}

VerseSlide verse_slide(std::string_view translation, std::uint8_t book, std::span<const Verse> verses,
                       std::string_view reference, const ResolvedTheme& theme) {
  return {.slide = {.id = id_of(translation, book, verses),
                    .elements = {theme.roles[TextRole::ScriptureBody].text_element(body_text(verses)),
                                 reference_element(theme, std::string(reference))},
                    .transition = theme.transition},
          .verses = verses_label(verses.front(), verses.back())};
}

std::vector<VerseSlide> derive_slides_with_verses(const Passage& passage, const ResolvedTheme& theme) {
  const SlideSplit split = theme.slide_split;
  const std::size_t per_slide =
      split.verses_per_slide != 0 ? split.verses_per_slide : std::max<int>(split.max_lines, 1);
  const ScriptureRef& reference = passage.reference;
  const std::string line = reference.format_with(passage.book_name);

  std::vector<VerseSlide> slides;
  for (std::span<const Verse> rest = passage.verses; !rest.empty();) {
    const std::size_t count = std::min(per_slide, rest.size());
    slides.push_back(verse_slide(reference.translation, reference.book, rest.first(count), line, theme));
    rest = rest.subspan(count);
  }
  return slides;
}

}  // namespace qlm_domain
