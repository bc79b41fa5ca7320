// The members of OutputColumnModel that say where things go, and where they fail to.
#include <algorithm>

#include "models/outputs/column/output_column_model.h"
#include "models/outputs/output_layers.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The order here is the order of the segments in the strip.
constexpr std::array stripRoles{pb::OUTPUT_KIND_AUDIENCE, pb::OUTPUT_KIND_STAGE, pb::OUTPUT_KIND_STREAM,
                                pb::OUTPUT_KIND_ANNOUNCEMENT};

// The pointer refers into the given rows, so it holds only while they are unchanged. Null means
// that no output has this kind.
const OutputRow* firstOfKind(const OutputRows& outputs, pb::OutputKind kind) {
  const auto found = std::ranges::find(outputs, kind, &OutputRow::kind);
  return found == outputs.end() ? nullptr : &*found;
}

QString carryingTooltip(const OutputRow& output, std::size_t outputCount, bool isWatched) {
  const QString layers = layerLabels(carriedMask(output, outputCount));
  return qformat("{} carries {}{}", screenWord(output.name), layers.isEmpty() ? "nothing" : layers,
                 isWatched ? " — this is the big frame" : "");
}

OutputSegment segmentOf(const OutputColumnModel& model, pb::OutputKind role) {
  const OutputRow* watched = model.watched();
  const bool isWatched = watched && watched->kind == role;
  // The watched output stands for its own kind even when it is not the first: with two stage
  // outputs and the second one watched, the stage segment shows the second.
  const OutputRow* output = isWatched ? watched : firstOfKind(model.outputs, role);
  const QString title = kindLabel(role);
  // Without an output the segment is still returned, with no outputId, so the strip keeps one
  // segment per role.
  if (!output) return {.id = role, .title = title, .tooltip = "No screen is carrying " + title};
  const auto namesOutput = [&](const NeedsHandRow& row) { return std::ranges::count(row.outputs, output->id) > 0; };
  return {.id = role,
          .title = title,
          .isWatched = isWatched,
          .hasFault = std::ranges::any_of(model.needsHand, namesOutput),
          .outputId = output->id,
          .tooltip = carryingTooltip(*output, model.outputs.size(), isWatched)};
}

// The same fact in two lengths: a short note for the chip and a full sentence for its tooltip.
struct Elsewhere {
  QString note;
  QString sentence;
};

Elsewhere elsewhereThan(const OutputRow* output) {
  // Null means that no output is being watched, so there is no screen to name.
  if (!output) return {"not routed anywhere", "No screen is showing it."};
  const QString screen = screenWord(output->name);
  return {"not on " + screen, "Not routed to " + screen + '.'};
}

QString takeDownHint(const QString& what) { return qformat("Click to take the {} down.", what.toLower()); }

QString unpluggedNotice(const OutputRow& output) {
  QString subject = screenWord(output.name);
  // The saved screen is mentioned only when its name differs from the output's, giving "A is saved
  // on B, which is unplugged" rather than naming the same thing twice.
  if (output.name != output.screenName) subject += qformat(" is saved on {}, which", screenWord(output.screenName));
  if (output.standingInOn.isEmpty()) {
    return subject +
           " is unplugged — nothing you present is showing anywhere. "
           "Plug it back in, or choose another screen for it in the Screens panel.";
  }
  return qformat("{} is unplugged — showing on {} instead. Plug it back in to send the picture there.", subject,
                 screenWord(output.standingInOn));
}

QString allUnpluggedNotice(const OutputRows& unplugged) {
  // Only the first output that has moved to another screen is named; if none has, the notice says
  // that nothing is showing.
  const auto moved = std::ranges::find_if(unplugged, [](const auto& row) { return !row.standingInOn.isEmpty(); });
  const QString state = moved == unplugged.end() ? "nothing you present is showing anywhere"
                                                 : screenWord(moved->name) + " is showing on " + screenWord(moved->standingInOn);
  return qformat("Your screens are unplugged — {}. Plug them back in, or choose other screens in the Screens panel.",
                 state);
}

}  // namespace

std::vector<OutputSegment> OutputColumnModel::segments() const {
  std::vector<OutputSegment> segments;
  for (const pb::OutputKind role : stripRoles) segments.push_back(segmentOf(*this, role));
  return segments;
}

std::set<std::uint64_t> OutputColumnModel::drawnOutputs() const {
  std::set<std::uint64_t> drawn;
  for (const OutputSegment& segment : segments()) {
    if (segment.outputId) drawn.insert(*segment.outputId);
  }
  // The watched output may be of a kind that has no segment, so it is added separately; the set
  // absorbs it when a segment already named it.
  if (const OutputRow* output = watched()) drawn.insert(output->id);
  return drawn;
}

std::vector<LayerChip> OutputColumnModel::layerStrip() const {
  std::vector<LayerChip> chips;
  // A blank override yields no chips, whatever the layers hold.
  if (override == LiveOverride::blank) return chips;
  for (const pb::LayerKind kind : stripLayers) {
    const LiveLayerSnapshot* layer = liveLayer(kind);
    // The logo override covers each layer except the background, so a covered layer gets no chip
    // even when it is active.
    const bool isCovered = override == LiveOverride::logo && kind != pb::LAYER_KIND_BACKGROUND;
    const bool isRouted = watched() && carries(*watched(), kind);
    // Chips are mainly for active layers that the watched output does not carry. Props are the
    // exception and get a chip even when routed. With nothing watched, no layer counts as routed,
    // so each active, uncovered one is listed.
    if (!layer || !layer->isActive || isCovered || (isRouted && kind != pb::LAYER_KIND_PROP)) continue;
    // A routed prop has no note or sentence, and its tooltip is then just the hint for taking it
    // down.
    const Elsewhere elsewhere = isRouted ? Elsewhere() : elsewhereThan(watched());
    chips.push_back({.kind = kind,
                     .label = layerLabel(kind),
                     .summary = layer->summary,
                     .isRouted = isRouted,
                     .unroutedNote = elsewhere.note,
                     .tooltip = joinNonEmpty({elsewhere.sentence, takeDownHint(layerLabel(kind))}, " ")});
  }
  return chips;
}

std::optional<StageMessageRow> OutputColumnModel::messageRow() const {
  // Any override hides the row, logo as well as blank, though the message itself stays set.
  if (!stageMessage || override != LiveOverride::none) return std::nullopt;
  const QString hint = takeDownHint(messageLabel);
  // The message counts as routed only while a stage output is watched; otherwise the note says
  // where it is missing.
  if (watched() && watched()->kind == pb::OUTPUT_KIND_STAGE) {
    return StageMessageRow{.text = *stageMessage, .isRouted = true, .tooltip = hint};
  }
  return StageMessageRow{.text = *stageMessage,
                         .unroutedNote = elsewhereThan(watched()).note,
                         .tooltip = "The message goes to the stage output only, never in front of the room. " + hint};
}

std::optional<QString> OutputColumnModel::emptyNotice() const {
  if (outputs.empty()) {
    return "No screens yet — nothing you present is showing anywhere. Add one in the Screens panel.";
  }
  // One connected output is enough to suppress the notice, even if others are unplugged.
  if (std::ranges::count(outputs, OutputConnection::connected, &OutputRow::connection) > 0) return std::nullopt;
  // Works on a copy, because the rows that are not disconnected are removed from it.
  OutputRows unplugged = outputs;
  std::erase_if(unplugged, [](const OutputRow& row) { return row.connection != OutputConnection::disconnected; });
  // Outputs can be neither connected nor disconnected; if that holds for all of them there is
  // nothing to report.
  if (unplugged.empty()) return std::nullopt;
  // The detailed notice needs a single unplugged output with a known screen name. Two outputs, or
  // one without a screen name, get the general wording.
  const bool canNameIt = unplugged.size() == 1 && !unplugged.front().screenName.isEmpty();
  return canNameIt ? unpluggedNotice(unplugged.front()) : allUnpluggedNotice(unplugged);
}

std::optional<QString> OutputColumnModel::lobbyLabel() const {
  const OutputRow* lobby = firstOfKind(outputs, pb::OUTPUT_KIND_ANNOUNCEMENT);
  return lobby ? std::optional(screenWord(lobby->name).toUpper()) : std::nullopt;
}

}  // namespace qlm
