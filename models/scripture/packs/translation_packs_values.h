// What the translations window shows of one translation: its row, its sheet, its credit and the
// publisher's asks. Plain values, made by the translation packs model; any thread.
#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

using TranslationInfo = pb::ListTranslationsResponse::TranslationInfo;

enum class TranslationPackAction : std::uint8_t { install, update, cancel, remove, none };

namespace TranslationPackActions {
[[nodiscard]] std::optional<QString> title(TranslationPackAction action);
// What a pack in the list offers.
[[nodiscard]] TranslationPackAction of(pb::TranslationPack::State state);
// What a translation on the shelf offers, from the state of its pack in the list, if it has one.
[[nodiscard]] TranslationPackAction onShelf(TranslationInfo::Origin origin,
                                            std::optional<pb::TranslationPack::State> pack);
}  // namespace TranslationPackActions

enum class TranslationBadge : std::uint8_t { included, added, freeToUse, needsCredit, mustAppear };

namespace TranslationBadges {
[[nodiscard]] QString title(TranslationBadge badge);
[[nodiscard]] bool isAttention(TranslationBadge badge);
[[nodiscard]] std::optional<TranslationBadge> onShelf(TranslationInfo::Origin origin,
                                                      const pb::TranslationTerms& terms);
[[nodiscard]] TranslationBadge inList(const pb::TranslationTerms& terms);
}  // namespace TranslationBadges

// What a row's action column holds.
struct TranslationRowSlot {
  struct Button {
    TranslationPackAction action{};
    bool operator==(const Button&) const = default;
  };
  struct Progress {
    double fraction = 0;
    bool operator==(const Progress&) const = default;
  };
  struct Added {
    bool operator==(const Added&) const = default;
  };
  struct Included {
    bool operator==(const Included&) const = default;
  };
  struct Empty {
    bool operator==(const Empty&) const = default;
  };
  std::variant<Button, Progress, Added, Included, Empty> value;
  bool operator==(const TranslationRowSlot&) const = default;
};

struct TranslationRow {
  QString code;
  QString codeLabel;
  QString name;
  std::optional<QString> canonNote;
  bool showsCredit = false;
  // Empty for an unknown size.
  QString size;
  bool isIncluded = false;
  TranslationPackAction action = TranslationPackAction::none;
  std::optional<QString> stateText;
  std::optional<QString> detail;
  // 0 to 1 in whole hundredths, only while downloading.
  std::optional<double> progress;
  bool isOnScreen = false;
  bool isConfirmingRemove = false;
  bool isFresh = false;

  // The translation on screen cannot be removed.
  [[nodiscard]] bool isActionEnabled() const {
    return !(action == TranslationPackAction::remove && isOnScreen);
  }
  [[nodiscard]] TranslationRowSlot slot() const;
  [[nodiscard]] std::optional<QString> note() const { return progress ? std::nullopt : stateText; }
  [[nodiscard]] bool canCancel() const { return action == TranslationPackAction::cancel; }
  bool operator==(const TranslationRow&) const = default;
};

struct TranslationCredit {
  QString code;
  QString codeLabel;
  QString name;
  QString text;
  bool mustAppear = false;
  std::optional<QUrl> link;

  [[nodiscard]] bool showsWording() const;
  bool operator==(const TranslationCredit&) const = default;
};

struct TranslationCreditGroups {
  std::vector<TranslationCredit> mustAppear;
  std::vector<TranslationCredit> publicDomain;

  [[nodiscard]] static TranslationCreditGroups of(const std::vector<TranslationCredit>& credits);
  bool operator==(const TranslationCreditGroups&) const = default;
};

struct TranslationAsk {
  enum class Kind : std::uint8_t { printCap, credit, yearlyReport, staysInside, keep };
  Kind kind = Kind::keep;
  // Only for a print cap: the most verses one handout or PDF may carry.
  std::uint32_t cap = 0;

  [[nodiscard]] QString text() const;
  [[nodiscard]] static std::vector<TranslationAsk> of(const pb::TranslationTerms& terms);
  bool operator==(const TranslationAsk&) const = default;
};

struct TranslationPackSheet {
  QString code;
  QString title;
  QString subtitle;
  std::optional<TranslationBadge> badge;
  std::vector<TranslationAsk> asks;
  std::optional<QString> sourceNote;
  std::optional<QUrl> termsLink;
  bool isOnShelf = false;
  TranslationPackAction action = TranslationPackAction::none;
  std::optional<QString> actionTitle;
  // Or, before it is installed, is to become it.
  bool isDefault = false;
  bool canSetDefault = false;
  std::optional<QString> defaultNote;
  bool isOnScreen = false;

  [[nodiscard]] bool isActionEnabled() const {
    return !(isOnScreen && action == TranslationPackAction::remove);
  }
  bool operator==(const TranslationPackSheet&) const = default;
};

}  // namespace qlm
