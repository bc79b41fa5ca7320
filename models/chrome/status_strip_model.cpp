/*
 * Turns engine events, command refusals and trash notices into the strip's chips and output dots.
 * apply() is the entrance for events: it updates the private state and then rebuilds the published
 * lists from it, so the lists are never patched in place. Standing conditions last until the state
 * behind them changes, whereas notices go through raise() and withdraw(), which own their expiry.
 * After a loss of events, readAgain() asks the engine for its state and feeds it through the same
 * topology code.
 */
#include "models/chrome/status_strip_model.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "models/client/lost_events.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Screens are compared as whole messages, so a screen that differs in one field is not the same
// one. An output without a screen is never unplugged; one with a screen is unplugged when the list
// is empty.
bool isUnplugged(const pb::Output& output, const pb::OutputTopologyChanged& topology) {
  return output.has_screen() &&
         std::ranges::none_of(topology.screens(), [&](const pb::ScreenIdentity& screen) {
           return qlm_proto::same_message(screen, output.screen());
         });
}

QString fontNoticeText(const pb::FontSubstituted& font) {
  return qformat("Font substituted: {} → {} ({})", font.requested().family(), font.used().family(),
                 counted(font.documents_size(), "document"));
}

}  // namespace

QString word(OutputDotState state) {
  switch (state) {
    case OutputDotState::ok: return {};
    case OutputDotState::dropping: return "dropping";
    case OutputDotState::stalled: return "stalled";
    case OutputDotState::disconnected: return "disconnected";
  }
  return {};
}

StatusStripModel::StatusStripModel(CoreClient& core, Scheduler& scheduler)
    : core_(core), scheduler_(scheduler) {}

void StatusStripModel::start() {
  // A second start would otherwise subscribe twice and apply each event twice. stop() leaves the
  // last sequence number alone, so events missed until a restart show up as a gap.
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { apply(event); });
}

void StatusStripModel::apply(const pb::Event& event) {
  // This comes before the sequence is tracked, so the next ordinary event is compared with the
  // last one before the loss. Below, cases that return either touch only diagnostics or have
  // raise() rebuild the chips; those that break need both lists rebuilt.
  if (saysEventsWereLost(event)) return readAgain();
  trackSequence(event.seq());
  switch (event.body_case()) {
    case pb::Event::kLiveStateChanged:
      debug.update([&](auto& snapshot) { snapshot.snapshotSeq = event.live_state_changed().snapshot_seq(); });
      return;
    case pb::Event::kFontSubstituted: return raise(fontNotice_, fontNoticeText(event.font_substituted()));
    case pb::Event::kCommandRejected:
      return raise(failedCommand_, qformat("{} failed: {}", event.command_rejected().command(),
                                           event.command_rejected().error()));
    case pb::Event::kOutputTopologyChanged: applyTopology(event.output_topology_changed()); break;
    case pb::Event::kRenderHealth: applyRenderHealth(event.render_health()); break;
    case pb::Event::kMediaRelinkNeeded:
      // The set counts a media item once, however often it is announced.
      mediaNeedingRelink_.insert(event.media_relink_needed().media());
      break;
    case pb::Event::kListenStatusChanged: {
      const auto& status = event.listen_status_changed().status();
      const bool lost = event.listen_status_changed().has_status() &&
                        status.state() == pb::ListenStatus::STATE_UNAVAILABLE &&
                        status.reason() == pb::ListenStatus::REASON_INPUT_LOST;
      // Stores the new state and compares it with the old one, so a repeated status causes no
      // rebuild.
      if (std::exchange(listenInputLost_, lost) == lost) return;
      break;
    }
    default: return;
  }
  rebuildDots();
  rebuildChips();
}

namespace {
const QString stillWorking = QStringLiteral("Still working: ");
}  // namespace

// Events were lost: the screens and Listen's input, as the engine has them now.
void StatusStripModel::readAgain() {
  // Both answers are needed before anything is replaced: with no list of screens, every output
  // that has a screen would look unplugged. If either request fails, the outputs known so far
  // stand.
  if (const auto outputs = core_.ask(pb::ListOutputsRequest{})) {
    if (const auto screens = core_.ask(pb::ListScreensRequest{})) {
      pb::OutputTopologyChanged topology;
      *topology.mutable_outputs() = outputs->outputs();
      *topology.mutable_screens() = screens->screens();
      applyTopology(topology);
    }
  }
  // Without an answer the earlier state of the input is kept.
  if (const auto listen = core_.ask(pb::GetListenStatusRequest{})) {
    const auto& status = listen->status();
    listenInputLost_ = status.state() == pb::ListenStatus::STATE_UNAVAILABLE &&
                       status.reason() == pb::ListenStatus::REASON_INPUT_LOST;
  }
  rebuildDots();
  rebuildChips();
}

void StatusStripModel::reportRefusal(const CommandRefusal& refusal) {
  // The rejection event raises the same notice in apply(), so reporting it here as well would be
  // redundant.
  if (refusal.alsoAnnouncedAsEvent) return;
  // A command that outran its wait was accepted and still runs; it did not fail.
  const bool stillRunning = refusal.status == pb::Response::QLM_ERR_PENDING ||
                            refusal.failure == CoreError::Kind::pending;
  if (!stillRunning) {
    raise(failedCommand_, "Command failed: " + refusal.message);
    return;
  }
  // The prefix is added only when the message lacks it. Failures and pending commands share one
  // notice, so the later text replaces the earlier.
  raise(failedCommand_, refusal.message.startsWith(stillWorking) ? refusal.message : stillWorking + refusal.message);
}

void StatusStripModel::reportTrashed(const QString& title, std::function<void()> undo) {
  const QString name = title.trimmed().isEmpty() ? "Untitled" : title.trimmed();
  // There is a single trash notice, so a second removal replaces the undo of the first.
  raise(trashNotice_, qformat("Moved “{}” to Trash", name), std::move(undo));
}

bool StatusStripModel::undoTrash() {
  if (!canUndoTrash()) return false;
  // The undo is taken out first because withdraw() clears it. It runs last, when the notice is
  // already gone, so a nested call finds nothing to undo and a notice raised by the undo itself is
  // not wiped.
  const auto undo = std::move(trashNotice_.undo);
  withdraw(trashNotice_);
  if (undo) undo();
  return true;
}

void StatusStripModel::performAction(const QString& chipId) {
  if (chipId == trashChipId) undoTrash();
}

void StatusStripModel::dismissAction(const QString& chipId) {
  if (chipId == trashChipId) withdraw(trashNotice_);
}

void StatusStripModel::trackSequence(std::uint64_t seq) {
  const auto last = std::exchange(lastEventSeq_, seq);
  // The first event has nothing to be compared with. After 4, an event numbered 7 records expected
  // 5, got 7; a repeated or lower number is recorded too. Once 64 gaps are held, the oldest makes
  // room.
  if (!last || seq == *last + 1) return;
  debug.update([&](StatusStripDebugSnapshot& snapshot) {
    snapshot.seqGaps.push_back({*last + 1, seq});
    if (snapshot.seqGaps.size() > StatusStripDebugSnapshot::seqGapsKept) snapshot.seqGaps.pop_front();
  });
}

void StatusStripModel::applyTopology(const pb::OutputTopologyChanged& topology) {
  outputs_.clear();
  for (const pb::Output& output : topology.outputs()) {
    outputs_[output.id()] = {qs(output.name()), isUnplugged(output, topology)};
  }
  // Both maps are keyed by output id, so one predicate cleans both. Reports must go along with
  // their output because rebuildChips() walks them separately, and a removed output would keep its
  // "stalled" chip.
  const auto isGone = [this](const auto& entry) { return !outputs_.contains(entry.first); };
  std::erase_if(reports_, isGone);
  debug.update([&](auto& snapshot) { std::erase_if(snapshot.perOutput, isGone); });
}

// The engine alone decides what counts as stalled or stuttering; the rate is only for diagnosis.
void StatusStripModel::applyRenderHealth(const pb::RenderHealth& health) {
  // A stall outranks sustained drops when the engine reports both.
  const RenderReport report{health.stalled()           ? RenderHealthCondition::stalled
                            : health.sustained_drops() ? RenderHealthCondition::sustainedDrops
                                                       : RenderHealthCondition::healthy,
                            health.dropped_frames(), scheduler_.now()};
  StatusStripDebugSnapshot::RenderHealthSample sample{.stalled = health.stalled()};
  if (health.has_gpu_ms()) sample.gpuMs = health.gpu_ms();
  if (health.has_decode_ms()) sample.decodeMs = health.decode_ms();

  // For an output's first report, try_emplace stores the new report itself, so the time test below
  // fails and the rate stays 0.
  RenderReport& previous = reports_.try_emplace(health.output(), report).first->second;
  // A counter that fell has started anew, and the unsigned subtraction would wrap; equal times
  // would divide by zero. In both cases the rate stays 0. Otherwise 30 further drops over two
  // minutes give 15 per minute.
  if (report.droppedFrames >= previous.droppedFrames && report.at > previous.at) {
    sample.droppedPerMinute = (report.droppedFrames - previous.droppedFrames) /
                              ((report.at - previous.at) / std::chrono::minutes(1));
  }
  // The baseline moves on even when no rate was worked out, so the next report is measured from
  // this one.
  previous = report;
  debug.update([&](auto& snapshot) { snapshot.perOutput[health.output()] = sample; });
}

void StatusStripModel::raise(Notice& notice, const QString& text, std::function<void()> undo) {
  notice.text = text;
  notice.undo = std::move(undo);
  // The callback keeps a reference to the notice, so it must be one of the model's own members and
  // not a temporary.
  notice.expiry.start(noticeLifetime, [this, &notice] { withdraw(notice); });
  rebuildChips();
}

void StatusStripModel::withdraw(Notice& notice) {
  notice.expiry.cancel();
  // The empty text is what marks a notice as absent: rebuildChips() drops its chip and
  // canUndoTrash() turns false. Clearing the undo also releases whatever it captured.
  notice.text.clear();
  notice.undo = nullptr;
  rebuildChips();
}

QString StatusStripModel::screenSentence(std::uint64_t output, const char* state) const {
  const auto known = outputs_.find(output);
  // Health can be reported for an output that no topology has named yet; the sentence then goes
  // without a name.
  if (known == outputs_.end() || known->second.name.isEmpty()) return qformat("Screen {}", state);
  return qformat("Screen “{}” {}", known->second.name, state);
}

// Builds the list in a fixed order, conditions before notices, with outputs by ascending id. An
// unplugged output that also stalls gets two chips, kept apart by the prefixes of their ids.
void StatusStripModel::rebuildChips() {
  std::vector<StatusChip> all;
  for (const auto& [id, report] : reports_) {
    if (report.condition == RenderHealthCondition::healthy) continue;
    const char* state = report.condition == RenderHealthCondition::stalled ? "stalled" : "stuttering";
    all.push_back({qformat("render-{}", id), screenSentence(id, state)});
  }
  for (const auto& [id, output] : outputs_) {
    if (output.isDisconnected)
      all.push_back({qformat("disconnected-{}", id), screenSentence(id, "unplugged")});
  }
  if (!mediaNeedingRelink_.empty()) {
    all.push_back({"media", qformat("{} media need relinking", mediaNeedingRelink_.size())});
  }
  if (listenInputLost_) all.push_back({listenLostChipId, listenLostText});
  all.push_back({"font", fontNotice_.text, true});
  all.push_back({"failed-command", failedCommand_.text, true});
  all.push_back({trashChipId, trashNotice_.text, true, "Undo"});
  // Notices are added above whether or not they are raised; those with empty text are removed
  // here, before the list is published.
  std::erase_if(all, [](const StatusChip& chip) { return chip.text.isEmpty(); });
  chips = std::move(all);
}

void StatusStripModel::rebuildDots() {
  std::vector<OutputDot> dots;
  for (const auto& [id, output] : outputs_) {
    const auto report = reports_.find(id);
    const auto condition =
        report == reports_.end() ? RenderHealthCondition::healthy : report->second.condition;
    // A dot shows one state, so the gravest wins: unplugged, then stalled, then dropping. An
    // output without a report counts as healthy.
    dots.push_back({id, output.name,
                    output.isDisconnected                                ? OutputDotState::disconnected
                    : condition == RenderHealthCondition::stalled        ? OutputDotState::stalled
                    : condition == RenderHealthCondition::sustainedDrops ? OutputDotState::dropping
                                                                         : OutputDotState::ok});
  }
  outputDots = std::move(dots);
}

void StatusStripModel::setRemote(const pb::RemoteStatus& status) {
  std::optional<PhoneChip> chip;
  for (const pb::ConnectedPhone& phone : status.connected()) {
    // The first phone that is driving gets the chip; if none is, the chip is cleared.
    if (!phone.driving()) continue;
    chip = PhoneChip{.id = QString::fromStdString(phone.id()),
                     .name = QString::fromStdString(phone.name()),
                     .way = RemoteLayerText::way(phone)};
    break;
  }
  phoneChip = std::move(chip);
}

}  // namespace qlm
