/*
 * Finds the texts and the preview moment of a row in one constant table that both kinds of key
 * share, and words the help about stage screens from the kinds of output it is given.
 */
#include "models/transitions/transition_rows.h"

#include <algorithm>

namespace qlm {
namespace {

struct RowFacts {
  TransitionRowKey key;
  const char* title;
  const char* line;
  pb::TransitionPreviewMoment preview;
};

constexpr auto rows = std::to_array<RowFacts>({
    {TransitionMoment::words, "Words", "Slide to slide", pb::TRANSITION_PREVIEW_MOMENT_WORDS},
    {TransitionMoment::background, "Background", "When it changes", pb::TRANSITION_PREVIEW_MOMENT_BACKGROUND},
    {TransitionMoment::nextItem, "Next item", "Between songs and shows",
     pb::TRANSITION_PREVIEW_MOMENT_NEXT_ITEM},
    {ClearingControl::clearWords, "Clear words", "Background stays",
     pb::TRANSITION_PREVIEW_MOMENT_CLEAR_WORDS},
    {ClearingControl::toBlack, "To black", "Everything out", pb::TRANSITION_PREVIEW_MOMENT_TO_BLACK},
    {ClearingControl::logo, "Logo", "Over everything", pb::TRANSITION_PREVIEW_MOMENT_LOGO},
});

// The result is used with no test for the end, so each value of both enumerations needs a row.
// Comparing variants compares the alternative too, which keeps words and clearWords apart though
// both have the value 0.
const RowFacts& facts(TransitionRowKey row) { return *std::ranges::find(rows, row, &RowFacts::key); }

}  // namespace

QString title(TransitionRowKey row) { return facts(row).title; }
QString detailLine(TransitionRowKey row) { return facts(row).line; }
pb::TransitionPreviewMoment previewMoment(TransitionRowKey row) { return facts(row).preview; }

QString identifier(TransitionRowKey row) {
  const char* prefix = std::holds_alternative<TransitionMoment>(row) ? "transitions-moment-" : "clearing-";
  // The title is part of the identifier, so rewording a title changes it: "Next item" gives
  // transitions-moment-next-item.
  return prefix + title(row).toLower().replace(' ', '-');
}

QString TransitionsHelp::stageLine(std::span<const pb::OutputKind> kinds) {
  const auto stages = std::ranges::count(kinds, pb::OUTPUT_KIND_STAGE);
  // An empty list counts no stages and so gets this answer as well.
  if (stages == 0) return "Every screen runs these.";
  return stages < std::ssize(kinds) ? "Every screen runs these, but Stage always cuts."
                                    : "Stage always cuts, so these do not show on it.";
}

QStringList TransitionsHelp::lines(bool open, std::span<const pb::OutputKind> kinds) {
  return open ? QStringList{defaults, stageLine(kinds)} : QStringList();
}

}  // namespace qlm
