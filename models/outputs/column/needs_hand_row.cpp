/*
 * Turns a reported problem from its wire form into a plain row, and gives that row its words and
 * its identifier. `from` settles the kind first, so the later steps deal only with the kinds named
 * here. Subject, problem and button title come from one table, `wordsOf`, which keeps the three in
 * step for each kind.
 */
#include "models/outputs/column/needs_hand_row.h"

#include <fmt/ranges.h>

#include <utility>

#include "core/qlm-base/saturating.h"
#include "models/outputs/output_layers.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

using enum NeedsHandRow::Kind;

std::optional<NeedsHandRow::Kind> kindOf(pb::NeedsHand::Kind wire) {
  switch (wire) {
    case pb::NeedsHand::KIND_OUTPUT_UNPLUGGED: return outputUnplugged;
    case pb::NeedsHand::KIND_NO_OUTPUTS: return noOutputs;
    case pb::NeedsHand::KIND_MEDIA_MISSING: return mediaMissing;
    case pb::NeedsHand::KIND_LAYER_OFF_OUTPUT: return layerOffOutput;
    case pb::NeedsHand::KIND_PLAYING_BEHIND: return playingBehind;
    case pb::NeedsHand::KIND_COUNTDOWN_STOPPED: return countdownStopped;
    default: return std::nullopt;
  }
}

struct Words {
  QString unnamedSubject;
  QString problem;
  QString fix;
};

Words wordsOf(const NeedsHandRow& row) {
  switch (row.kind) {
    case outputUnplugged: return {"A screen", "unplugged", "Screens"};
    case noOutputs: return {"No screens", "set up", "Add screen"};
    case mediaMissing: return {"A file", "missing", "Locate…"};
    case layerOffOutput: return {layerLabel(row.layer), "not on this screen", "Take down"};
    case playingBehind: return {"A video", "still playing behind", "Clear"};
    case countdownStopped: return {"Countdown", "stopped at " + NeedsHandRow::clock(row.remainingNs), "Resume"};
  }
  // The switch has no default, and reaching this line is undefined behaviour, so a new kind needs
  // its case above as well as in `kindOf`.
  std::unreachable();
}

}  // namespace

std::optional<NeedsHandRow> NeedsHandRow::from(const pb::NeedsHand& row) {
  return kindOf(row.kind()).transform([&](Kind kind) {
    return NeedsHandRow{.kind = kind,
                        .label = qs(row.label()),
                        .outputs = {row.outputs().begin(), row.outputs().end()},
                        .layer = row.layer(),
                        .media = row.media(),
                        .timer = row.timer(),
                        .remainingNs = row.remaining_ns()};
  });
}

QString NeedsHandRow::clock(std::int64_t ns) {
  // A negative time counts as zero. Adding a nanosecond less than a second rounds up: 1.2 s
  // becomes 2.199999999 s, which has 2 whole seconds, while exactly 2 s becomes 2.999999999 s and
  // stays at 2.
  return clockText(qlm_base::saturating_cast<std::uint64_t>(ns) + nsPerSecond - 1);
}

QString NeedsHandRow::id() const {
  // Label and remaining time are left out, so a change in either keeps the identifier. Missing
  // media 7 on outputs 1 and 2, with layer and timer at zero, gives "3-0-7-0-1.2".
  return qformat("{}-{}-{}-{}-{}", static_cast<int>(kind), static_cast<int>(layer), media, timer,
                 fmt::join(outputs, "."));
}

QString NeedsHandRow::subject() const { return label.isEmpty() ? wordsOf(*this).unnamedSubject : label; }
QString NeedsHandRow::problem() const { return wordsOf(*this).problem; }
QString NeedsHandRow::fixTitle() const { return wordsOf(*this).fix; }

}  // namespace qlm
