/*
 * Decides what a translation's row, sheet and credit show, from its origin, the state of its pack
 * and the publisher's terms. One set of rules picks the action and the badge, with separate
 * versions for a translation already on the shelf and for one only in the list. A row then turns
 * its action, progress and flags into the single thing its action column holds. The credits are
 * sorted into two groups and the terms become an ordered list of asks. Everything here is computed
 * from its arguments or the value's own fields, so nothing has to be called first.
 */
#include "models/scripture/packs/translation_packs_values.h"

#include "models/scripture/packs/translation_packs_text.h"

namespace qlm {

namespace TranslationPackActions {

std::optional<QString> title(TranslationPackAction action) {
  switch (action) {
    case TranslationPackAction::install: return TranslationPacksText::addTitle;
    case TranslationPackAction::update: return TranslationPacksText::updateTitle;
    case TranslationPackAction::cancel: return TranslationPacksText::cancelTitle;
    case TranslationPackAction::remove: return TranslationPacksText::removeTitle;
    case TranslationPackAction::none: return std::nullopt;
  }
  // The switch has no default, so that an action added later without a title can be flagged when
  // compiling. This line covers a value outside the enum.
  return std::nullopt;
}

// A failed pack offers the install again as its retry. Installed, revoked, conflicting and
// owner-bound packs offer nothing here.
TranslationPackAction of(pb::TranslationPack::State state) {
  switch (state) {
    case pb::TranslationPack::STATE_AVAILABLE:
    case pb::TranslationPack::STATE_FAILED: return TranslationPackAction::install;
    case pb::TranslationPack::STATE_UPDATE_AVAILABLE: return TranslationPackAction::update;
    case pb::TranslationPack::STATE_DOWNLOADING: return TranslationPackAction::cancel;
    default: return TranslationPackAction::none;
  }
}

// The pack's state comes before the origin, so an added translation with an update waiting offers
// the update and not its removal. A failure offers an update, not an install, because a copy is
// already on the shelf. With no pack the comparisons are all false and the origin decides: added
// can be removed, bundled offers nothing.
TranslationPackAction onShelf(TranslationInfo::Origin origin, std::optional<pb::TranslationPack::State> pack) {
  if (pack == pb::TranslationPack::STATE_UPDATE_AVAILABLE || pack == pb::TranslationPack::STATE_FAILED)
    return TranslationPackAction::update;
  if (pack == pb::TranslationPack::STATE_DOWNLOADING) return TranslationPackAction::cancel;
  return origin == TranslationInfo::ORIGIN_ADDED ? TranslationPackAction::remove : TranslationPackAction::none;
}

}  // namespace TranslationPackActions

namespace TranslationBadges {

QString title(TranslationBadge badge) {
  switch (badge) {
    case TranslationBadge::included: return TranslationPacksText::includedTitle;
    case TranslationBadge::added: return TranslationPacksText::addedTitle;
    case TranslationBadge::freeToUse: return QStringLiteral("Free to use");
    case TranslationBadge::needsCredit: return QStringLiteral("Needs a credit line");
    case TranslationBadge::mustAppear: return QStringLiteral("Must appear");
  }
  return {};
}

bool isAttention(TranslationBadge badge) {
  return badge == TranslationBadge::needsCredit || badge == TranslationBadge::mustAppear;
}

// A required credit hides where the translation came from: a bundled one that needs a credit line
// gets that badge, not "Included".
std::optional<TranslationBadge> onShelf(TranslationInfo::Origin origin, const pb::TranslationTerms& terms) {
  if (terms.credit_required()) return TranslationBadge::needsCredit;
  if (origin == TranslationInfo::ORIGIN_BUNDLED) return TranslationBadge::included;
  if (origin == TranslationInfo::ORIGIN_ADDED) return TranslationBadge::added;
  return std::nullopt;
}

TranslationBadge inList(const pb::TranslationTerms& terms) {
  return terms.credit_required() ? TranslationBadge::needsCredit : TranslationBadge::freeToUse;
}

}  // namespace TranslationBadges

// The order of the tests is the priority. A fresh row shows "Added" even if it has progress, and
// progress hides the button. A cancel never becomes a button here; `canCancel` reports it
// separately. A bundled row with an update gets the update button, not "Included".
TranslationRowSlot TranslationRow::slot() const {
  if (isFresh) return {TranslationRowSlot::Added{}};
  if (progress) return {TranslationRowSlot::Progress{*progress}};
  if (action == TranslationPackAction::cancel || action == TranslationPackAction::none) {
    if (isIncluded) return {TranslationRowSlot::Included{}};
    return {TranslationRowSlot::Empty{}};
  }
  return {TranslationRowSlot::Button{action}};
}

bool TranslationCredit::showsWording() const {
  return !mustAppear && !text.isEmpty() && text != TranslationPacksText::publicDomainText;
}

// Keeps the given order within both groups. A credit that need not appear goes under public domain
// whatever its text says, which is why `showsWording` still looks at the text.
TranslationCreditGroups TranslationCreditGroups::of(const std::vector<TranslationCredit>& credits) {
  TranslationCreditGroups groups;
  for (const TranslationCredit& credit : credits) (credit.mustAppear ? groups.mustAppear : groups.publicDomain).push_back(credit);
  return groups;
}

QString TranslationAsk::text() const {
  switch (kind) {
    case Kind::printCap: return TranslationPacksText::printCapAsk(cap);
    case Kind::credit: return TranslationPacksText::creditAsk;
    case Kind::yearlyReport: return TranslationPacksText::reportAsk;
    case Kind::staysInside: return TranslationPacksText::exportAsk;
    case Kind::keep: return TranslationPacksText::keepAsk;
  }
  return {};
}

// The order here is the order of the list. Terms that need a credit, have blank reporting, allow
// export and cap printing at 500 give credit, print cap 500, keep.
std::vector<TranslationAsk> TranslationAsk::of(const pb::TranslationTerms& terms) {
  std::vector<TranslationAsk> asks;
  if (terms.credit_required()) asks.push_back({Kind::credit});
  if (!QString::fromStdString(terms.reporting()).trimmed().isEmpty()) asks.push_back({Kind::yearlyReport});
  if (!terms.export_allowed()) asks.push_back({Kind::staysInside});
  if (terms.print_verse_cap() > 0) asks.push_back({Kind::printCap, terms.print_verse_cap()});
  asks.push_back({Kind::keep});
  return asks;
}

}  // namespace qlm
