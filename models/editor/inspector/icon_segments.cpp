#include "models/editor/inspector/icon_segments.h"

namespace qlm::IconSegments {
namespace {

constexpr double lineWeight = 1.5;

// Three lines of text, of which the short middle one shows the alignment.
std::vector<IconBar> linesWithMiddleAt(double x) {
  return {{2, 1.5, 10, lineWeight}, {x, 5, 7, lineWeight}, {2, 8.5, 10, lineWeight}};
}

// Two lines of text between the faint top and bottom of their box.
std::vector<IconBar> boxedLinesFrom(double y) {
  constexpr double faint = 0.45;
  return {{1, 0, 12, 1, faint}, {1, 11, 12, 1, faint}, {3, y, 8, lineWeight}, {4, y + 2.5, 6, lineWeight}};
}

}  // namespace

std::vector<IconChoice<pb::Align>> aligns() {
  return {{pb::ALIGN_LEFT, "Align left", linesWithMiddleAt(2)},
          {pb::ALIGN_CENTRE, "Centre", linesWithMiddleAt(3.5)},
          {pb::ALIGN_RIGHT, "Align right", linesWithMiddleAt(5)}};
}

std::vector<IconChoice<pb::VAlign>> valigns() {
  return {{pb::VALIGN_TOP, "Top", boxedLinesFrom(2.5)},
          {pb::VALIGN_MIDDLE, "Middle", boxedLinesFrom(4)},
          {pb::VALIGN_BOTTOM, "Bottom", boxedLinesFrom(5.5)}};
}

std::vector<IconToggle> toggles() { return {{"I", "Italic", true}, {"AA", "All capitals", false}}; }

}  // namespace qlm::IconSegments
