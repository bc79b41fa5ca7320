/*
 * Pairs configured outputs with the attached screens and answers what each output should draw.
 * Creating, updating and removing an output, like a new screen report, all run rematch, which
 * rebuilds connected_ and stand_in_ from saved_ and screens_, so those two are derived and need no
 * care elsewhere. published and screen_rows then read that result without changing it. A restored
 * registry knows no screens, so nothing is connected until set_screens has run.
 */
#include "core/qlm-live/outputs/registry.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-live/outputs/screen_matching.h"
#include "core/qlm-live/reply.h"

namespace qlm_live {
namespace {

std::string_view default_name(OutputKind kind) {
  switch (kind) {
    case OutputKind::Audience: return "Audience";
    case OutputKind::Stage: return "Stage";
    case OutputKind::Announcement: return "Announcement";
    case OutputKind::Stream: return "Stream";
    case OutputKind::Preview: return "Preview";
  }
  // A value outside the enumerators is undefined behaviour here, so a new OutputKind needs a case
  // above and a rank in by_worth below.
  std::unreachable();
}

// An output's name and size follow its screen.
void apply_screen(Output& output, const std::optional<ScreenIdentity>& screen) {
  output.resolution = screen ? screen->size : Dimensions{};
  output.name = screen && !screen->name.empty() ? screen->name : default_name(output.kind);
  output.screen = screen;
}

void apply_settings(Output& output, const OutputSettings& settings) {
  output.kind = settings.kind;
  output.canvas_fit = settings.canvas_fit;
  output.audio = settings.audio;
  output.routing.stage_theme = settings.stage_theme;
  // Comes after the kind is set, because a screen without a name makes the output take the default
  // name of its kind.
  apply_screen(output, settings.screen);
}

// Outputs are offered to screens from left to right, the headless ones last.
auto matching_order(const Output* output) {
  // The largest coordinates put an output without a screen behind those with one; the slot settles
  // equal positions.
  constexpr auto last = std::numeric_limits<std::int32_t>::max();
  const ScreenPosition position = output->screen ? output->screen->position : ScreenPosition{last, last};
  return std::tuple(position.x, position.y, output->slot);
}

// The congregation's picture is the one most worth showing on a lone screen.
auto standing_in_order(const Output* output) {
  using enum OutputKind;
  constexpr std::array by_worth{Audience, Announcement, Stage, Stream, Preview};
  // False sorts before true, so an output that misses its own screen beats a headless one whatever
  // their kinds: an unplugged Stage gives (false, 2, slot) and wins over a headless Audience with
  // (true, 0, slot).
  return std::tuple(!output->screen, std::ranges::find(by_worth, output->kind) - by_worth.begin(),
                    output->slot);
}

// Two records of one attached screen: by identity where both have one, else by name, else by place.
bool same_screen(const ScreenIdentity& a, const ScreenIdentity& b) {
  // Looser than match_screen: when only one side has a hash, the names or positions still decide.
  if (a.edid_hash && b.edid_hash) return a.edid_hash == b.edid_hash;
  if (!a.name.empty() && !b.name.empty()) return a.name == b.name;
  return a.position == b.position;
}

}  // namespace

ThemeId stage_theme_or_default(ThemeId named) { return named ? named : default_stage_theme_id; }

OutputRegistry OutputRegistry::restored(SavedTopology saved) {
  for (const Output& output : saved.outputs) {
    // Slots of the saved outputs are marked as used even if the saved mask lacks them, so create
    // cannot hand one out twice. The bound keeps the shift within the budget.
    if (output.slot < output_slot_budget) saved.slots_ever_used |= std::uint64_t{1} << output.slot;
  }
  OutputRegistry registry;
  registry.saved_ = std::move(saved);
  return registry;
}

OutputId OutputRegistry::create(qlm_base::IdGen& ids, const OutputSettings& settings) {
  // The count of trailing ones is the lowest slot never used: 0b1011 gives 2, and once that is
  // marked, 0b1111 gives 4. A removed output leaves its bit set.
  const auto slot = static_cast<std::uint8_t>(std::countr_one(saved_.slots_ever_used));
  if (slot == output_slot_budget) throw LiveError::slots_exhausted();
  // Refused before the slot is marked or the output is added, so a taken screen costs nothing. The
  // empty id is passed because the new output has none yet.
  check_screen_is_free({}, settings.screen);
  saved_.slots_ever_used |= std::uint64_t{1} << slot;

  const auto id = ids.next<OutputId>();
  saved_.outputs.push_back({.id = id, .slot = slot, .routing = {.layers = LayerKindMask::all()}});
  update(id, settings);
  return id;
}

void OutputRegistry::update(OutputId id, const OutputSettings& settings) {
  Output& output = *find(id);
  // Checked before the settings are applied, so a refusal leaves the output as it was.
  check_screen_is_free(id, settings.screen);
  apply_settings(output, settings);
  rematch();
}

void OutputRegistry::check_screen_is_free(OutputId id, const std::optional<ScreenIdentity>& screen) const {
  if (!screen) return;
  for (const Output& other : saved_.outputs) {
    // Only an output that is connected now holds its screen. One whose screen is unplugged does
    // not block another from naming the same screen.
    if (other.id == id || !other.screen || !connected_.contains(other.id)) continue;
    if (same_screen(*screen, *other.screen))
      throw LiveError::screen_taken(screen->name.empty() ? "That screen" : screen->name,
                                    default_name(other.kind));
  }
}

// Layers play no part in matching, so no rematch is needed. The mask is kept but has no effect
// while this is the only output.
void OutputRegistry::set_routing(OutputId id, LayerKindMask layers) { find(id)->routing.layers = layers; }

void OutputRegistry::remove(OutputId id) {
  saved_.outputs.erase(find(id));
  rematch();
}

bool OutputRegistry::set_screens(std::vector<ScreenIdentity> screens, qlm_base::IdGen* ids) {
  // A full copy to compare with at the end. As the screens are sorted first, the same set reported
  // in another order normally counts as no change.
  const OutputRegistry before = *this;
  screens_ = std::move(screens);
  std::ranges::stable_sort(screens_, screen_precedes);
  // Must run before seed, which reads connected_ to see whether the projector is already in use.
  rematch();
  if (ids != nullptr && !saved_.seeded) seed(*ids);
  return *this != before;
}

PublishedOutputs OutputRegistry::published() const {
  PublishedOutputs outputs;
  for (const Output& output : saved_.outputs) {
    PublishedOutput drawn{.output = output.id,
                          .slot = output.slot,
                          .kind = output.kind,
                          .screen = output.screen,
                          .resolution = output.resolution,
                          .canvas_fit = output.canvas_fit,
                          .audio = output.audio,
                          .layers = saved_.outputs.size() == 1 ? LayerKindMask::all() : output.routing.layers,
                          .stage_theme = output.routing.stage_theme};
    if (stand_in_ && stand_in_->output == output.id) {
      drawn.screen = stand_in_->screen;
      if (!output.screen) {
        drawn.kind = OutputKind::Audience;
        drawn.audio = true;
        drawn.resolution = stand_in_->screen.size;
      }
    }
    outputs.emplace(output.id, std::move(drawn));
  }
  return outputs;
}

std::vector<NeedsHand> OutputRegistry::screen_rows() const {
  if (saved_.outputs.empty()) return {{.kind = NeedsHand::Kind::NoOutputs}};
  // With no screen attached, no output is reported as unplugged.
  if (screens_.empty()) return {};
  std::vector<NeedsHand> rows;
  for (const Output& output : saved_.outputs) {
    if (!output.screen || connected_.contains(output.id)) continue;
    rows.push_back({.kind = NeedsHand::Kind::OutputUnplugged,
                    .label = output.screen->name.empty() ? output.name : output.screen->name,
                    .outputs = {output.id}});
  }
  std::ranges::sort(rows, {}, &NeedsHand::outputs);
  return rows;
}

std::vector<Output>::iterator OutputRegistry::find(OutputId id) {
  const auto output = std::ranges::find(saved_.outputs, id, &Output::id);
  if (output == saved_.outputs.end()) throw LiveError::no_such_output(id);
  return output;
}

void OutputRegistry::seed(qlm_base::IdGen& ids) {
  create(ids, {.kind = OutputKind::Preview});
  // The main display is the operator's, and is the one at the origin.
  const auto projector = std::ranges::find_if(
      screens_, [](const ScreenIdentity& screen) { return screen.position != ScreenPosition{}; });
  // Outputs in connected_ have a screen, since rematch adopts no others, so the dereference below
  // holds.
  const bool isFree =
      projector != screens_.end() && std::ranges::none_of(saved_.outputs, [&](const Output& output) {
        return connected_.contains(output.id) && same_screen(*output.screen, *projector);
      });
  if (isFree) create(ids, {.screen = *projector, .audio = true});
  // Set even when no projector was found, so one that is attached later gets no output by itself.
  saved_.seeded = true;
}

// Hands each attached screen to at most one output and each output at most one screen. The
// pointers in candidates stay valid because saved_.outputs does not change size here.
void OutputRegistry::rematch() {
  std::vector<Output*> candidates;
  for (Output& output : saved_.outputs) candidates.push_back(&output);
  std::ranges::stable_sort(candidates, {}, matching_order);

  connected_.clear();
  std::vector<bool> taken(screens_.size());
  // A whole pass over the screens ends before a weaker one starts. If one screen sits where an
  // output's screen used to be and another bears its name, the output goes to the named one,
  // whichever comes first in the list.
  for (const ScreenMatch pass : {ScreenMatch::Identity, ScreenMatch::Name, ScreenMatch::Position}) {
    for (std::size_t index = 0; index < screens_.size(); ++index) {
      if (taken[index]) continue;
      const auto adopted = std::ranges::find_if(candidates, [&](const Output* output) {
        return output->screen && match_screen(*output->screen, screens_[index]) == pass;
      });
      if (adopted == candidates.end()) continue;
      // Overwrites the remembered record with the attached one, so a moved or renamed screen is
      // known by its new details next time.
      apply_screen(**adopted, screens_[index]);
      connected_.insert((*adopted)->id);
      taken[index] = true;
      candidates.erase(adopted);
    }
  }

  stand_in_.reset();
  if (screens_.size() == 1 && connected_.empty() && !candidates.empty()) {
    stand_in_ = StandIn{std::ranges::min(candidates, {}, standing_in_order)->id, screens_.front()};
  }
}

}  // namespace qlm_live
