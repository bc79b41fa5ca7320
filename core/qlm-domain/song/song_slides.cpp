#include "core/qlm-domain/song/song_slides.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/slide/derived_id.h"
#include "core/qlm-domain/theme/resolved_theme.h"

namespace qlm_domain {
namespace {

// Counts the lines of a text that is fed in pieces. A two-character ending counts once, even when
// its halves come from different pieces.
class LineCounter {
 public:
  void feed(std::string_view piece) {
    for (const char c : piece) {
      const bool is_ending = c == '\n' || c == '\r';
      const bool completes_pair = is_ending && unpaired_ != 0 && unpaired_ != c;
      unpaired_ = is_ending && !completes_pair ? c : '\0';
      if (unpaired_ != 0) line_ = qlm_base::saturating_add(line_, 1);
    }
  }

  std::uint32_t line() const { return line_; }

  // One past the line that the text ends on, given that a "\n" comes next.
  std::uint32_t end() const { return unpaired_ == '\r' ? line_ : qlm_base::saturating_add(line_, 1); }

 private:
  std::uint32_t line_ = 0;
  char unpaired_ = 0;
};

Rgba color_of(SectionKind kind) {
  switch (kind) {
    case SectionKind::Verse: return {0.2F, 0.45F, 0.85F, 1};
    case SectionKind::Chorus: return {0.95F, 0.65F, 0.15F, 1};
    case SectionKind::Bridge: return {0.55F, 0.35F, 0.8F, 1};
    case SectionKind::PreChorus: return {0.15F, 0.65F, 0.6F, 1};
    case SectionKind::Tag: return {0.85F, 0.3F, 0.45F, 1};
    case SectionKind::Intro: return {0.3F, 0.65F, 0.35F, 1};
    case SectionKind::Outro: return {0.4F, 0.45F, 0.55F, 1};
    case SectionKind::Custom: return {0.55F, 0.55F, 0.55F, 1};
  }
  std::unreachable();
}

// The positions of the sections, as they are sung.
std::vector<std::size_t> running_order(const Song& song, std::size_t arrangement) {
  std::vector<std::size_t> order;
  if (arrangement >= song.arrangements.size()) {
    order.resize(song.sections.size());
    std::iota(order.begin(), order.end(), 0);
    return order;
  }
  for (const std::uint32_t step : song.arrangements[arrangement].section_ids) {
    if (const auto position = song.position_of(step)) order.push_back(*position);
  }
  return order;
}

// The lines of one slide, within its section.
struct Chunk {
  std::size_t first = 0;
  std::size_t count = 0;
};

// Blank lines divide a section into stanzas, and each stanza is cut as evenly as it can be: five
// lines at four to a slide make three and two, not four and one.
std::vector<Chunk> chunks_of(std::span<const std::string> lines, std::size_t max_lines) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const auto rest = lines.subspan(at);
    auto left = static_cast<std::size_t>(std::ranges::find_if(rest, qlm_base::is_blank) - rest.begin());
    for (std::size_t slides = (left + max_lines - 1) / max_lines; slides > 0; --slides) {
      const std::size_t count = (left + slides - 1) / slides;
      chunks.push_back({at, count});
      at += count;
      left -= count;
    }
  }
  return chunks;
}

const Slide* pinned_slide(const Song& song, std::size_t position, std::uint32_t chunk) {
  const auto found = std::ranges::find_if(song.overrides, [&](const SlideOverride& pin) {
    return pin.section_index == position && pin.chunk_index == chunk;
  });
  return found == song.overrides.end() ? nullptr : &found->slide;
}

Slide lyric_slide(SlideId id, const LyricSection& section, Chunk chunk, const ResolvedTheme& theme) {
  Slide slide{.id = id,
              .transition = theme.transition,
              .label = Label{section.label.text(), color_of(section.label.kind)}};
  const auto lines = std::span(section.lines).subspan(chunk.first, chunk.count);
  slide.elements.emplace_back(theme.roles[TextRole::Lyrics].text_element(qlm_base::join(lines, "\n")));
  return slide;
}

void append_note(Slide& slide, std::string_view note) {
  if (!slide.notes.empty() && !note.empty()) slide.notes += '\n';
  slide.notes += note;
}

// The title goes on the first slide and the credit where the song asks, in the title's stead when
// they meet. A pinned slide is left as it is.
void add_captions(const Song& song, const ResolvedTheme& theme, std::vector<SongSlide>& slides,
                  const std::vector<bool>& is_pinned) {
  if (slides.empty()) return;
  const auto caption = [&](std::size_t at, TextRole role, std::string attribute) {
    if (is_pinned[at]) return;
    slides[at].slide.elements.emplace_back(
        theme.roles[role].text_element(AttributeToken{std::move(attribute)}));
  };
  std::optional<std::size_t> credited;
  if (song.credit_placement != CreditPlacement::None && song.credit_line()) {
    credited = song.credit_placement == CreditPlacement::FirstSlide ? 0 : slides.size() - 1;
    caption(*credited, TextRole::Credit, "credit");
  }
  if (credited != 0) caption(0, TextRole::Title, "title");
}

}  // namespace

std::vector<SectionLines> text_section_lines(std::span<const LyricSection> sections) {
  std::vector<SectionLines> table;
  table.reserve(sections.size());
  LineCounter counter;
  for (const LyricSection& section : sections) {
    if (!table.empty()) counter.feed("\n\n");
    SectionLines& entry = table.emplace_back(counter.line());
    // Only the line endings in a heading matter here, and only a custom name can hold any.
    counter.feed("[");
    if (section.label.kind == SectionKind::Custom) counter.feed(section.label.name);
    counter.feed("]");

    entry.lines.reserve(section.lines.size());
    for (const std::string& line : section.lines) {
      counter.feed("\n");
      const std::uint32_t start = counter.line();
      counter.feed(line);
      entry.lines.push_back({start, counter.end()});
    }
  }
  return table;
}

std::vector<SongSlide> derive_slides_with_origins(const Song& song, std::size_t arrangement,
                                                  const ResolvedTheme& theme) {
  const std::size_t max_lines = std::max<std::size_t>(theme.slide_split.max_lines, 1);
  const std::vector<SectionLines> text_lines = text_section_lines(song.sections);

  std::vector<SongSlide> slides;
  std::vector<bool> is_pinned;
  for (const std::size_t position : running_order(song, arrangement)) {
    const LyricSection& section = song.sections[position];
    const std::vector<LineRange>& lines = text_lines[position].lines;
    const std::vector<Chunk> chunks = chunks_of(section.lines, max_lines);
    const auto count = qlm_base::saturating_cast<std::uint32_t>(chunks.size());
    for (std::uint32_t index = 0; index < count; ++index) {
      const Chunk chunk = chunks[index];
      const Slide* pinned = pinned_slide(song, position, index);
      const SlideId id = DerivedId().mix(song.id.value).mix(position).mix(index).finish();
      Slide slide = pinned ? *pinned : lyric_slide(id, section, chunk, theme);
      append_note(slide, song.drawn_note(section.id, index, count));
      slides.push_back({std::move(slide),
                        {.section_id = section.id,
                         .chunk = index,
                         .chunks = count,
                         .line_start = lines[chunk.first].start,
                         .line_end = lines[chunk.first + chunk.count - 1].end}});
      is_pinned.push_back(pinned != nullptr);
    }
  }
  add_captions(song, theme, slides, is_pinned);
  return slides;
}

}  // namespace qlm_domain
