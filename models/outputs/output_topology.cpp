/*
 * Turns the engine's topology message into one row per output and answers questions about rows and
 * screens. outputRows builds the rows through rowOf, which takes the connection from connectionOf
 * and a substitute screen from standInFor. presentedScreen uses the same two helpers, so it agrees
 * with the rows about where an output is drawn. The selection, spare screen and counting functions
 * work on finished rows.
 */
#include "models/outputs/output_topology.h"

#include <algorithm>
#include <ranges>

#include "core/qlm-proto/canonical.h"
#include "platform/strings.h"

namespace qlm {
namespace {

OutputConnection connectionOf(const pb::Output& output, const pb::OutputTopologyChanged& topology) {
  if (!output.has_screen()) return OutputConnection::headless;
  const auto isSavedOne = [&](const auto& screen) {
    return qlm_proto::same_message(screen, output.screen());
  };
  // A screen draws one output: of several saved on it, the engine gives it to the lowest slot.
  const bool isDrawnElsewhere = std::ranges::any_of(topology.outputs(), [&](const pb::Output& other) {
    return other.slot() < output.slot() && other.has_screen() &&
           qlm_proto::same_message(other.screen(), output.screen());
  });
  return std::ranges::any_of(topology.screens(), isSavedOne) && !isDrawnElsewhere
             ? OutputConnection::connected
             : OutputConnection::disconnected;
}

// The pointer leads into the topology, so it must not outlive that message.
const pb::ScreenIdentity* standInFor(std::uint64_t output, const pb::OutputTopologyChanged& topology) {
  const bool standsIn = topology.has_stand_in() && topology.stand_in().output() == output;
  return standsIn ? &topology.stand_in().screen() : nullptr;
}

OutputRow rowOf(const pb::Output& output, const pb::OutputTopologyChanged& topology) {
  const pb::ScreenIdentity* standIn = standInFor(output.id(), topology);
  // An unset screen reads as an empty message, so a headless output gets an empty screenName.
  // heldBack is not set here because it also depends on the desktop's screens; outputRows fills it
  // in.
  return {.id = output.id(),
          .slot = output.slot(),
          .name = qs(output.name()),
          .kind = output.kind(),
          .connection = connectionOf(output, topology),
          .screenName = qs(output.screen().name()),
          .standingInOn = standIn ? screenLabel(*standIn) : QString(),
          .canvasFit = output.canvas_fit(),
          .audio = output.audio(),
          .layers = output.routing().layers(),
          .stageTheme = output.routing().stage_theme(),
          .width = output.resolution().width(),
          .height = output.resolution().height(),
          .countsAsAudience = output.kind() == pb::OUTPUT_KIND_AUDIENCE ||
                              (output.kind() == pb::OUTPUT_KIND_PREVIEW && output.has_screen())};
}

}  // namespace

// When both sides have a hash, it alone decides, and equal names do not count. The name is used
// only when a hash is missing, and an empty name matches nothing.
bool PhysicalScreens::isMenuBarScreen(const pb::ScreenIdentity& screen) const {
  if (count < 1) return false;
  if (!screen.edid_hash().empty() && !menuBarScreenHash.empty())
    return screen.edid_hash() == menuBarScreenHash;
  return !menuBarScreenName.isEmpty() && qs(screen.name()) == menuBarScreenName;
}

bool isHeadlessKind(pb::OutputKind kind) {
  return kind == pb::OUTPUT_KIND_STREAM || kind == pb::OUTPUT_KIND_PREVIEW;
}

QString screenLabel(const pb::ScreenIdentity& screen) {
  if (!screen.name().empty()) return qs(screen.name());
  return qformat("Screen at {}, {}", screen.position().x(), screen.position().y());
}

// The pointer leads into the rows and is void once that vector is changed or destroyed.
const OutputRow* findOutput(const OutputRows& rows, std::uint64_t id) {
  const auto found = std::ranges::find(rows, id, &OutputRow::id);
  return found == rows.end() ? nullptr : &*found;
}

const pb::Output* findOutput(const pb::OutputTopologyChanged& topology, std::uint64_t id) {
  const auto found = std::ranges::find(topology.outputs(), id, &pb::Output::id);
  return found == topology.outputs().end() ? nullptr : &*found;
}

OutputRows outputRows(const pb::OutputTopologyChanged& topology, const PhysicalScreens& physical,
                      bool includeMenuBarScreen) {
  // The renderer then opens no window on that screen, so the engine takes it for unplugged.
  const bool keepsMenuBarScreenFree = !includeMenuBarScreen && physical.count != 1;
  OutputRows rows;
  for (const pb::Output& output : topology.outputs()) {
    OutputRow& row = rows.emplace_back(rowOf(output, topology));
    // Only a disconnected output can be held back. With one physical screen nothing is, since
    // there would be no other to use; with a count of 0 isMenuBarScreen answers false, so nothing
    // is then either.
    row.heldBack = keepsMenuBarScreenFree && row.connection == OutputConnection::disconnected &&
                   physical.isMenuBarScreen(output.screen());
  }
  return rows;
}

std::optional<std::string> presentedScreen(std::uint64_t output, const pb::OutputTopologyChanged& topology) {
  const pb::ScreenIdentity* screen = standInFor(output, topology);
  const pb::Output* saved = findOutput(topology, output);
  if (!screen && saved && connectionOf(*saved, topology) == OutputConnection::connected)
    screen = &saved->screen();
  if (!screen || screen->edid_hash().empty()) return std::nullopt;
  return screen->edid_hash();
}

// Gives 0 when no outputs are left. With 3, 5, 7, 9 before and 3, 9 now, a selected 5 moves on to
// 9, passing over 7, which has gone too. With 3, 5 now, a selected 9 finds nothing after it and
// goes back to 5.
std::uint64_t carrySelection(const OutputRows& previous, const OutputRows& next, std::uint64_t selected) {
  if (next.empty()) return 0;
  if (findOutput(next, selected)) return selected;
  const auto was = std::ranges::find(previous, selected, &OutputRow::id);
  if (was == previous.end()) return next.front().id;
  const auto remains = [&](const OutputRow& row) { return findOutput(next, row.id) != nullptr; };
  if (const auto after = std::find_if(was, previous.end(), remains); after != previous.end())
    return after->id;
  // A reverse iterator made from `was` points at the row before it, so the search runs from there
  // towards the front.
  const auto before = std::find_if(std::reverse_iterator(was), previous.rend(), remains);
  return before != previous.rend() ? before->id : next.front().id;
}

std::vector<pb::ScreenIdentity> spareScreens(std::vector<pb::ScreenIdentity> screens,
                                             const OutputRows& rows) {
  // Rows hold screens as text, so the comparison is by label and not by identity.
  std::erase_if(screens, [&](const pb::ScreenIdentity& screen) {
    const QString label = screenLabel(screen);
    return std::ranges::any_of(
        rows, [&](const OutputRow& row) { return row.screenName == label || row.standingInOn == label; });
  });
  return screens;
}

ScreensInUse screensInUse(const OutputRows& rows) {
  // Counts saved outputs whether or not their screens are attached. A preview with a screen counts
  // as audience, as rowOf decided.
  return {static_cast<int>(std::ranges::count_if(rows, &OutputRow::countsAsAudience)),
          static_cast<int>(std::ranges::count(rows, pb::OUTPUT_KIND_STAGE, &OutputRow::kind))};
}

}  // namespace qlm
