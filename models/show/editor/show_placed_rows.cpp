// Where the blocks of a slide sit among the lines of its words.
#include "models/show/editor/show_blocks.h"
#include "models/show/editor/show_editor_model.h"

namespace qlm {
namespace {

// Pictures and videos both become the background block. A kind that gives none here has no line
// among the words, and placeInsert then makes no edit for it.
std::optional<pb::BlockKind> blockLineKind(ShowInsertKind kind) {
  switch (kind) {
    case ShowInsertKind::image:
    case ShowInsertKind::video: return pb::BLOCK_KIND_BACKGROUND;
    case ShowInsertKind::audio: return pb::BLOCK_KIND_AUDIO_CUE;
    case ShowInsertKind::transition: return pb::BLOCK_KIND_TRANSITION;
    case ShowInsertKind::lowerThird: return pb::BLOCK_KIND_LOWER_THIRD;
    case ShowInsertKind::qr: return pb::BLOCK_KIND_QR;
    case ShowInsertKind::countdown: return pb::BLOCK_KIND_COUNTDOWN;
    default: return std::nullopt;
  }
}

}  // namespace

// Every slide's rows ask for the slides of the words; they are found once for each text.
const std::vector<LineSpan>& ShowBlocks::wordsSlides() const {
  // The result points into the memo, so it holds only until a call finds different words.
  const QString& text = editor_.wordsText();
  if (!slidesMemo_ || slidesMemo_->first != text) slidesMemo_.emplace(text, ShowWords::slideLines(text));
  return slidesMemo_->second;
}

// None means that the words can't be edited or don't reach this slide. A slide without words
// counts 0, although it takes up a line in the text, so its blocks all fall at the foot.
std::optional<int> ShowBlocks::wordsLineCount(int slide) const {
  if (editor_.wordsState() != ShowWordsState::editable) return std::nullopt;
  const auto* blocks = editor_.slideBlocksAt(slide);
  const auto& slides = wordsSlides();
  if (!blocks || slide >= std::ssize(slides)) return std::nullopt;
  return blocks->wordless() ? 0 : slides[std::size_t(slide)].count();
}

std::vector<ShowPlacedRow> ShowBlocks::placedRows(int slide) const {
  const auto* blocks = editor_.slideBlocksAt(slide);
  if (!blocks) return {};
  const auto lines = wordsLineCount(slide);
  std::vector<ShowPlacedRow> rows;
  // When the slide lists lines for its blocks, that list alone decides the rows and their order.
  // Entries of an unknown kind, or without a row to show, are left out.
  if (!blocks->placed().empty()) {
    for (const pb::BlockLine& placed : blocks->placed()) {
      const auto kind = showBlockKind(placed.kind());
      const auto made = kind ? row(*kind, *blocks) : std::nullopt;
      if (!made) continue;
      const int line = int(placed.line());
      rows.push_back({editor_.countdowns.countdownNamed(*made, *blocks), line, !lines || line >= *lines});
    }
    return rows;
  }
  // A slide the words cannot say keeps every block at its foot.
  for (const ShowBlockRow& made : blockRows(*blocks))
    rows.push_back({editor_.countdowns.countdownNamed(made, *blocks), lines.value_or(0), true});
  return rows;
}

std::vector<ShowBlockRow> ShowBlocks::blockRows(int slide) const {
  std::vector<ShowBlockRow> rows;
  for (ShowPlacedRow& placed : placedRows(slide)) rows.push_back(std::move(placed.row));
  return rows;
}

std::vector<ShowBlockRow> ShowBlocks::footRows(int slide) const {
  std::vector<ShowBlockRow> rows;
  for (ShowPlacedRow& placed : placedRows(slide)) {
    if (placed.atFoot) rows.push_back(std::move(placed.row));
  }
  return rows;
}

std::vector<ShowBlockRow> ShowBlocks::bandRows(int slide, int line) const {
  std::vector<ShowBlockRow> rows;
  for (ShowPlacedRow& placed : placedRows(slide)) {
    if (!placed.atFoot && placed.line == line) rows.push_back(std::move(placed.row));
  }
  return rows;
}

std::vector<ShowRowBand> ShowBlocks::rowBands() const {
  if (editor_.wordsState() != ShowWordsState::editable) return {};
  const auto& slides = wordsSlides();
  // The words and the blocks can disagree on the number of slides; the shorter list sets the
  // limit, so both can be indexed.
  const auto count = std::min(std::ssize(slides), std::ssize(editor_.slideBlocks()));
  std::vector<ShowRowBand> bands;
  for (int slide = 0; slide < count; ++slide) {
    std::optional<ShowRowBand> band;
    for (ShowPlacedRow& placed : placedRows(slide)) {
      if (placed.atFoot) continue;
      // A change of line closes the open band. Rows of one line must therefore be next to each
      // other, or that line would get two bands; placeBlock keeps this order when it adds to a
      // sorted list.
      if (band && band->line != placed.line) bands.push_back(*std::exchange(band, std::nullopt));
      if (!band) {
        const int above = slides[std::size_t(slide)].start + placed.line;
        band = ShowRowBand{slide, placed.line, above, placed.line == 0, {}};
      }
      band->rows.push_back(std::move(placed.row));
    }
    if (band) bands.push_back(std::move(*band));
  }
  return bands;
}

std::optional<int> ShowBlocks::blockLineAt(int slide, int caret) const {
  const auto lines = wordsLineCount(slide);
  if (!lines) return std::nullopt;
  const auto& slides = wordsSlides();
  const int caretLine = OneText::lineOf(editor_.wordsText(), caret);
  return std::clamp(caretLine - slides[std::size_t(slide)].start, 0, *lines);
}

std::optional<pb::EditOp> ShowBlocks::placeInsert(int slide, ShowInsertKind kind,
                                                  std::optional<int> line) const {
  if (!line) return std::nullopt;
  const auto block = blockLineKind(kind);
  const auto lines = wordsLineCount(slide);
  // A slide without words has no line to place a block at, so no operation is made.
  if (!block || !lines || *lines < 1) return std::nullopt;
  return placeBlock(slide, *block, *line);
}

pb::EditOp ShowBlocks::placeBlock(int slide, pb::BlockKind kind, int line) const {
  pb::EditOp op;
  auto& set = *op.mutable_set_block_lines();
  set.set_slide_index(std::uint32_t(slide));
  pb::BlockLine added;
  added.set_kind(kind);
  // A negative line would wrap to a huge number once unsigned, so it becomes 0.
  added.set_line(std::uint32_t(std::max(line, 0)));
  bool placed = false;
  if (const auto* blocks = editor_.slideBlocksAt(slide)) {
    for (const pb::BlockLine& existing : blocks->placed()) {
      // The new block follows every block already at its line.
      if (!placed && existing.line() > added.line()) {
        *set.add_block_lines() = added;
        // Without this flag the new block would be added again before every later one.
        placed = true;
      }
      *set.add_block_lines() = existing;
    }
  }
  // No block lies further down, or the slide has none yet, so the new one goes last.
  if (!placed) *set.add_block_lines() = added;
  return op;
}

}  // namespace qlm
