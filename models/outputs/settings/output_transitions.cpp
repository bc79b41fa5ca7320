/*
 * Holds the transition picks last read from the engine and sends changes to them. setPick sorts a
 * row into playing or clearing, each with its own request for three rows. picks_ is replaced only
 * in apply, so a refused change leaves the shown picks as they were.
 */
#include "models/outputs/settings/output_transitions.h"

#include <algorithm>

namespace qlm {

TransitionPick OutputTransitions::pick(TransitionRowKey row) const {
  const auto found = picks_->find(row);
  return found == picks_->end() ? TransitionPick::builtIn : found->second;
}

// Passes one kind per output, so a kind repeats when several outputs share it.
QStringList OutputTransitions::transitionsHelpLines() const {
  std::vector<pb::OutputKind> kinds;
  std::ranges::transform(rows_(), std::back_inserter(kinds), &OutputRow::kind);
  return TransitionsHelp::lines(transitionsHelpOpen(), kinds);
}

// Settings are read again only after a success, since a refusal changed nothing and a successful
// read would clear its notice.
bool OutputTransitions::sendThenRead(const auto& request) {
  if (!requests_.send(request)) return false;
  reloadSettings_();
  return true;
}

bool OutputTransitions::setPick(TransitionRowKey row, const TransitionPick& pick) {
  if (const auto* moment = std::get_if<TransitionMoment>(&row)) return setPlaying(*moment, pick);
  return setClearing(std::get<ClearingControl>(row), pick);
}

// The request holds all three clearing transitions, so the two that are not being changed are
// filled in from the picks now held.
bool OutputTransitions::setClearing(ClearingControl control, const TransitionPick& pick) {
  Picks picks = picksWith(control, pick);
  pb::ConfigureClearTransitionsRequest request;
  *request.mutable_clear_words() = picks[ClearingControl::clearWords].transition();
  *request.mutable_to_black() = picks[ClearingControl::toBlack].transition();
  *request.mutable_logo() = picks[ClearingControl::logo].transition();
  return sendThenRead(request);
}

bool OutputTransitions::setPlaying(TransitionMoment moment, const TransitionPick& pick) {
  // False here means that nothing was sent, not that the engine refused. `this->` is needed
  // because the parameter hides the method of the same name.
  if (pick.runsLike(this->pick(moment))) return false;
  Picks picks = picksWith(moment, pick);
  pb::ConfigureOutputTransitionsRequest request;
  *request.mutable_words() = picks[TransitionMoment::words].transition();
  *request.mutable_background() = picks[TransitionMoment::background].transition();
  *request.mutable_next_item() = picks[TransitionMoment::nextItem].transition();
  return sendThenRead(request);
}

void OutputTransitions::apply(const pb::GetSettingsResponse& settings) {
  // Starts from an empty map, so a row the engine no longer has set loses its old entry and pick
  // answers with the built-in one.
  Picks picks;
  const auto read = [&](TransitionRowKey row, bool isSet, const pb::Transition& transition) {
    if (isSet) picks[row] = TransitionPick::from(transition);
  };
  read(TransitionMoment::words, settings.has_words_transition(), settings.words_transition());
  read(TransitionMoment::background, settings.has_background_transition(), settings.background_transition());
  read(TransitionMoment::nextItem, settings.has_next_item_transition(), settings.next_item_transition());
  read(ClearingControl::clearWords, settings.has_clear_words_transition(), settings.clear_words_transition());
  read(ClearingControl::toBlack, settings.has_to_black_transition(), settings.to_black_transition());
  read(ClearingControl::logo, settings.has_logo_transition(), settings.logo_transition());
  picks_ = std::move(picks);
}

// Works on a copy, so that preparing a request does not alter what is shown.
OutputTransitions::Picks OutputTransitions::picksWith(TransitionRowKey row,
                                                      const TransitionPick& pick) const {
  Picks picks = picks_();
  picks[row] = pick;
  return picks;
}

}  // namespace qlm
