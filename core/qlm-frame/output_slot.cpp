/*
 * Lends frames from two buffers and feeds what is learned of their presentation into the health
 * record. Acquire picks a free buffer, fills it from the scene and marks it lent; release clears
 * that mark, and presented matches a report to a buffer by sequence number. Which configured
 * output the surface shows is worked out anew from the scene on each acquire and each health
 * report.
 */
#include "core/qlm-frame/output_slot.h"

#include <algorithm>
#include <utility>

#include "core/qlm-frame/eval/evaluate.h"

namespace qlm_frame {
namespace {

using qlm_domain::ScreenIdentity;

// The best first.
enum class Match : std::uint8_t { Hash, Name, Position, None };

// A screen that can identify itself is never matched by a guess.
Match match(const ScreenIdentity& surface, const std::optional<ScreenIdentity>& configured) {
  if (!configured) return Match::None;
  if (surface.edid_hash) return surface.edid_hash == configured->edid_hash ? Match::Hash : Match::None;
  // A name that is empty or differs does not end the search; the position can still match.
  if (!surface.name.empty() && surface.name == configured->name) return Match::Name;
  return surface.position == configured->position ? Match::Position : Match::None;
}

}  // namespace

OutputSlot::OutputSlot(const QlmOutputInfo& info, std::optional<ScreenIdentity> screen,
                       std::optional<std::uint64_t> registered_ns)
    : output_(info.output), screen_(std::move(screen)), health_(info.refresh_mhz, registered_ns) {}

QlmStatus OutputSlot::acquire(const qlm_live::SceneSnapshot& scene, std::uint64_t target_present_ns,
                              const QlmFrame*& frame) {
  const std::lock_guard lock(mutex_);
  if (closed_) return QLM_ERR_NOT_FOUND;
  const std::size_t other = 1 - last_;
  // The buffer not used last is preferred, so the latest frame keeps its number and target time
  // for a present report. If both are lent, the check below refuses.
  const std::size_t index = buffers_[other].lent ? last_ : other;
  Buffer& buffer = buffers_[index];
  if (buffer.lent) return QLM_ERR_BUSY;

  if (const auto* output = resolve(scene); output != nullptr && scene.seq != 0) {
    evaluate(scene, *output, target_present_ns, buffer.contents);
  } else {
    buffer.contents.reset();
  }
  // Counted only once the acquire can no longer fail, and from 1, so 0 stays the mark of a buffer
  // that was never filled.
  buffer.frame = buffer.contents.frame(output_, ++seq_, target_present_ns);
  buffer.lent = true;
  last_ = index;
  frame = &buffer.frame;
  return QLM_OK;
}

bool OutputSlot::release(const QlmFrame* frame) {
  for (Buffer& buffer : buffers_) {
    // Only addresses are compared. The buffers never move, so this needs no lock, and a foreign
    // pointer is not dereferenced.
    if (&buffer.frame != frame) continue;
    const std::lock_guard lock(mutex_);
    buffer.lent = false;
    return true;
  }
  return false;
}

bool OutputSlot::close() {
  const std::lock_guard lock(mutex_);
  // Acquire tests this flag under the same lock: either it lends first and closing fails, or
  // closing wins and it answers QLM_ERR_NOT_FOUND.
  closed_ = std::ranges::none_of(buffers_, &Buffer::lent);
  return closed_;
}

void OutputSlot::presented(const Present& present) {
  const std::lock_guard lock(mutex_);
  std::optional<std::uint64_t> target_ns;
  for (const Buffer& buffer : buffers_) {
    if (present.seq != 0 && buffer.frame.seq == present.seq) target_ns = buffer.frame.target_present_ns;
  }
  health_.record(present, target_ns);
}

std::optional<qlm_live::RenderHealth> OutputSlot::take_health(const qlm_live::SceneSnapshot& scene,
                                                              std::uint64_t now) {
  const auto* output = resolve(scene);
  const std::lock_guard lock(mutex_);
  // The report is taken even when no output matches, since it also ends the interval; the
  // placeholder id is then discarded with it.
  const auto health = health_.report(output != nullptr ? output->output : qlm_domain::OutputId(), now);
  return output != nullptr ? std::optional(health) : std::nullopt;
}

// A handful of comparisons: cheaper to repeat at every frame than to keep in step with the topology.
const qlm_live::PublishedOutput* OutputSlot::resolve(const qlm_live::SceneSnapshot& scene) const {
  if (!screen_) return nullptr;
  const qlm_live::PublishedOutput* best = nullptr;
  std::pair<Match, std::uint8_t> best_rank{Match::None, 0};
  for (const auto& [id, output] : scene.topology->outputs) {
    // Pairs compare the match first, then the slot: {Name, 3} beats {Position, 0}, and of two
    // equal matches the lower slot wins. A rank of None is never below the starting {None, 0}, so
    // it is never chosen.
    if (const std::pair rank{match(*screen_, output.screen), output.slot}; rank < best_rank) {
      best = &output;
      best_rank = rank;
    }
  }
  return best;
}

}  // namespace qlm_frame
