/*
 * Keeps the state of the question in step with the engine. handle() opens and closes it from
 * rescan reports, while adopt() and mint() both send their request through answer(). An adoption
 * leaves the state alone until a later report, whereas mint() replaces it at once.
 */
#include "models/library/folder/copied_root_model.h"

#include "platform/strings.h"

namespace qlm {

void CopiedRootModel::start() {
  if (subscription_.isConnected()) return;
  subscription_ = core_.subscribeToEvents(this, std::bind_front(&CopiedRootModel::handle, this));
}

QString CopiedRootModel::adoptButtonTitle() const {
  const QString title = "Adopt this folder as this library";
  const auto* copied = std::get_if<CopiedRoot>(&state());
  if (!copied || copied->wouldRemove == 0) return title;
  return qformat("{} (removes {} whose file is not here)", title,
                 counted(copied->wouldRemove, "index entry", "index entries"));
}

// Asked out of turn, it sends nothing and leaves the notice as it was. Otherwise a refusal sets
// the notice and a success clears it.
template <class Request>
std::optional<pb::AnswerTo<Request>> CopiedRootModel::answer() {
  if (!std::holds_alternative<CopiedRoot>(state())) return std::nullopt;
  const auto answered = core_.ask<Request>();
  if (!answered) {
    notice = answered.error().message;
    return std::nullopt;
  }
  notice = {};
  return *answered;
}

bool CopiedRootModel::adopt() {
  const auto adopted = answer<pb::AdoptRootRequest>();
  if (adopted) wait_.begin(adopted->job());
  return adopted.has_value();
}

bool CopiedRootModel::mint() {
  const auto minted = answer<pb::MintNewIdentityRequest>();
  if (minted) state = SeveredRoot{minted->library(), qs(minted->root())};
  return minted.has_value();
}

void CopiedRootModel::handle(const pb::Event& event) {
  wait_.settle(event);
  // A severed folder stays severed, so later reports must not reopen the question. The wait is
  // settled before this return, or isResolving() could stay true.
  if (std::holds_alternative<SeveredRoot>(state())) return;
  const pb::RescanReport& report = event.rescan_report();
  // Cleared before the next test, so a report with both parts leaves the question open.
  if (report.has_adopted()) state = {};
  if (report.has_copied())
    state = CopiedRoot{qs(report.copied().recorded()), qs(report.copied().presented()), report.removed()};
}

}  // namespace qlm
