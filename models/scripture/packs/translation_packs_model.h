// The translations window's model: the translations on this computer, what the signed translation
// list offers, downloads and their progress, removing with a question, the publisher's terms, the
// credits page, the default translation and the one on screen. The engine does the work; this asks
// for it and mirrors its packs status and shelf. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/scripture/packs/translation_packs_values.h"
#include "platform/published.h"

namespace qlm {

// The page the window shows. A pack page carries the translation's code.
struct TranslationsPage {
  enum class Kind : std::uint8_t { list, pack, credits };
  Kind kind = Kind::list;
  QString code;

  [[nodiscard]] static TranslationsPage list() { return {}; }
  [[nodiscard]] static TranslationsPage pack(const QString& code) { return {Kind::pack, code}; }
  [[nodiscard]] static TranslationsPage credits() { return {Kind::credits, {}}; }
  [[nodiscard]] bool isPack(const QString& of) const { return kind == Kind::pack && code == of; }
  bool operator==(const TranslationsPage&) const = default;
};

class TranslationPacksModel final : public QObject {
 public:
  static inline const QString coreUnreachableNotice = "Quillmere did not respond. Try again.";
  static constexpr std::chrono::milliseconds freshHold{1600};
  static constexpr std::chrono::milliseconds copiedHold{1500};

  explicit TranslationPacksModel(CoreClient& core);

  Published<pb::TranslationPacksStatus> status;
  Published<std::vector<TranslationInfo>> shelf;
  Published<bool> isOpen{false};
  Published<std::optional<QString>> onScreen;
  Published<std::optional<QString>> notice;
  Published<TranslationsPage> page;
  Published<QString> currentDefault;
  Published<std::optional<QString>> pendingDefault;
  Published<std::optional<QString>> confirmingRemove;
  Published<QSet<QString>> fresh;
  Published<bool> creditsCopied{false};
  // The rows as the window lists them, kept between changes. A download's fraction and its state
  // line are left out of them (`progressOf` has the fraction), so that a change of fractions alone
  // leaves them as they are and reaches only the downloads' bars.
  Published<std::vector<TranslationRow>> listedInstalled;
  Published<std::vector<TranslationRow>> listedAvailable;

  // The set of translations on this computer changed.
  std::function<void()> onShelfChanged;
  // Make this translation the default.
  std::function<void(const QString&)> onSetDefault;

  // Throws when subscribing fails. A second call does nothing.
  void start();
  void stop();
  [[nodiscard]] bool isStarted() const { return events_.isConnected(); }
  void handle(const pb::Event& event);

  void open();
  void checkForUpdates();
  void close();

  void showPack(const QString& code);
  void showCredits();
  void back();

  void install(const QString& code);
  void cancel(const QString& code);
  // The translation on screen is never removed.
  void remove(const QString& code);
  void askRemove(const QString& code);
  void keepTranslation();
  void confirmRemove();
  void performSheetAction();

  void setDefault(bool makeDefault, const QString& code);
  void setCurrentDefault(const QString& code);
  // Follows the deck's default translation from now on.
  void followDefault(const Published<QString>& code);
  void setOnAir(const std::optional<pb::OnAir>& onAir);
  // Ignores letter case.
  [[nodiscard]] bool isOnScreen(const QString& code) const;

  void copyCredits(const std::function<void(const QString&)>& write);
  void settleCopied() { creditsCopied = false; }
  void settle(const QString& code);

  // Derived afresh on every read.
  [[nodiscard]] std::vector<TranslationRow> installedRows() const;
  [[nodiscard]] std::vector<TranslationRow> availableRows() const;
  // Whether `availableRows` has any, without making them.
  [[nodiscard]] bool hasAvailableRows() const { return !listedAvailable->empty(); }
  // A download's fraction done, in whole hundredths as its row has it; none when it is not downloading.
  [[nodiscard]] std::optional<double> progressOf(const QString& code) const;
  [[nodiscard]] std::optional<TranslationPackSheet> sheet(const QString& code) const;
  [[nodiscard]] std::optional<TranslationPackSheet> packSheet() const;
  [[nodiscard]] std::vector<TranslationCredit> credits() const;
  [[nodiscard]] TranslationCreditGroups creditGroups() const { return TranslationCreditGroups::of(credits()); }
  [[nodiscard]] QString creditsText() const;
  [[nodiscard]] QString catalogueText() const;
  [[nodiscard]] std::optional<QString> catalogueDetail() const;
  [[nodiscard]] bool canCheck() const;
  [[nodiscard]] QString sectionSummary() const;
  [[nodiscard]] std::optional<QString> checkedNote() const;

 private:
  std::optional<pb::Response> send(pb::Request request, bool quiet = false);
  void apply(const pb::TranslationPacksStatus& next, bool announce);
  bool listShelf();
  void readOnScreen();
  [[nodiscard]] std::optional<QString> translationOf(const std::optional<pb::OnAir>& onAir);
  std::optional<QString> passageTranslation(std::uint64_t passage);
  void dropPendingDefault(const QString& code);
  void relist();
  void relistUnlessOnlyFractionsChanged();
  [[nodiscard]] const pb::TranslationPack* packOf(const QString& code) const;
  [[nodiscard]] const TranslationInfo* shelved(const QString& code) const;

  CoreClient& core_;
  Connection events_;
  Connection defaultFollower_;
  std::optional<pb::OnAir> onAir_;
  std::map<std::uint64_t, QString> passageTranslations_;
  // The status that the listed rows were made from, without its downloads' fractions.
  std::string listedFrom_;
};

}  // namespace qlm
