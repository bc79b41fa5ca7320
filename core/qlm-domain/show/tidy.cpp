// Turning a slide of hand-placed boxes back into a text slide.
#include <algorithm>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/show/layout.h"

namespace qlm_domain::layout {
namespace {

// The role is copied out before the reset, because it lives inside the placement that the reset
// clears. A box without a placement ends up with no role, whatever it held before.
TextElement unplaced(TextElement box) {
  box.role = box.placed ? box.placed->role : std::nullopt;
  box.placed.reset();
  return box;
}

// The words of several boxes, gathered one below the other.
class JoinedWords {
 public:
  void add(const TextElement& box, const Lines& lines) {
    if (!text_.empty()) {
      // The feed between two boxes takes the line-end style of the box above. The run is pushed
      // before the feed is appended, so length() is still the feed's own offset.
      if (line_end_) runs_.push_back({length(), 1, *line_end_});
      text_ += '\n';
    }
    const std::string& words = *box.static_text();
    // Taken before the words are appended, since the rebased runs count from the start of this
    // box. After "Ab" and its feed the start is 3, so a run at 0 moves to 3.
    const std::uint32_t start = length();
    for (InlineRun run : rebased_runs(words, lines, inline_runs::runs_in(words, box.inline_runs))) {
      run.start += start;
      runs_.push_back(run);
    }
    text_ += qlm_base::join(lines, "\n");
    for (std::size_t i = 0; i < lines.size(); ++i) levels_.push_back(level_of_line(box.line_levels, i));
    line_end_ = box.placed ? box.placed->line_end : std::nullopt;
  }

  // Empties the gathered text and levels, so it runs once, after the last add. The runs were
  // pushed box by box from the top, which matters because canonical does not sort.
  void move_into(TextElement& box) && {
    drop_trailing_body(levels_);
    box.content = std::move(text_);
    box.line_levels = std::move(levels_);
    box.inline_runs = inline_runs::canonical(runs_);
  }

 private:
  std::uint32_t length() const {
    return qlm_base::saturating_cast<std::uint32_t>(qlm_base::utf16_length(text_));
  }

  std::string text_;
  std::vector<InlineRun> runs_;
  std::vector<LineLevel> levels_;
  std::optional<InlineStyle> line_end_;
};

// For each stored element, where it went; nothing for one that was dropped.
using NewPositions = std::vector<std::optional<std::uint32_t>>;

NewPositions join_words(const std::vector<Element>& stored, std::vector<Element>& elements) {
  const auto keep = [&](Element element) {
    elements.push_back(std::move(element));
    return static_cast<std::uint32_t>(elements.size() - 1);
  };
  NewPositions positions;
  JoinedWords words;
  std::optional<std::uint32_t> words_position;
  for (const Element& element : stored) {
    const auto* box = std::get_if<TextElement>(&element);
    if (!box || !box->static_text()) {
      positions.emplace_back(keep(box && box->placed ? unplaced(*box) : element));
    } else if (const Lines lines = word_lines(*box->static_text()); !lines.empty()) {
      // The first box with words gives the joined box its place and its other fields. Later ones
      // only add words and share its position. An index is kept because a pointer would dangle
      // when the vector grows.
      if (!words_position) words_position = keep(unplaced(*box));
      words.add(*box, lines);
      positions.push_back(words_position);
    } else {
      // A box whose static text yields no lines is dropped, but still gets an entry so that
      // positions stay parallel to the stored elements.
      positions.emplace_back();
    }
  }
  if (words_position) std::move(words).move_into(std::get<TextElement>(elements[*words_position]));
  return positions;
}

std::vector<Build> moved_builds(const std::vector<Build>& builds, const NewPositions& positions) {
  std::vector<Build> moved;
  for (const auto [index] : builds) {
    // Builds that point past the end or at a dropped box vanish. If elements 0 and 2 were joined
    // at 0, builds 0, 1, 2 become 0, 1: the first reveal of the joined box wins.
    if (index >= positions.size() || !positions[index]) continue;
    const Build build{*positions[index]};
    if (std::ranges::find(moved, build) == moved.end()) moved.push_back(build);
  }
  return moved;
}

}  // namespace

std::optional<Slide> tidied(const Slide& slide) {
  if (read_text_slide(slide)) return slide;
  Slide tidy = slide;
  tidy.elements.clear();
  tidy.builds = moved_builds(slide.builds, join_words(slide.elements, tidy.elements));
  // The joined result is only accepted if it now reads as a text slide; otherwise the caller gets
  // nothing and the given slide is untouched.
  if (!read_text_slide(tidy)) return std::nullopt;
  return tidy;
}

}  // namespace qlm_domain::layout
