// The dock's scripture deck: the translation strip over a chapter, a list of hits or, while nothing is
// typed, the recent readings. The application owns it. Main thread only.
#pragma once

#include <QPointer>

#include "app/kit/view/view.h"
#include "app/library/dock/deck.h"
#include "models/scripture/deck/scripture_deck_model.h"

namespace qlm {

class CompanionDockController;
class ReadingTape;

class ScriptureDeck final : public QObject, public Deck {
 public:
  ScriptureDeck(ScriptureDeckModel& model, CompanionDockController& dock);

  [[nodiscard]] QWidget* view() override;
  void arrive(const QString& query) override;
  void setQuery(const QString& query) override;
  [[nodiscard]] std::optional<QString> spaceTypedAfter(const QString& text) const override {
    return spacebarColon(text);
  }
  void searchCancelled() override { model_.clearSelection(); }
  bool moveSelection(int by) override;
  bool returnPressed() override;
  bool escapePressed() override;

  // Offers "Manage translations…" in the strip. Set before the view is made.
  ui::Action onManage;

  // A list of suggestions beside the deck that has the first say over its keys.
  struct Suggestions {
    // Return: takes the one that is armed, and answers whether there was one.
    std::function<bool()> takeArmed;
    // Escape: drops the one that is armed, and answers whether there was one.
    std::function<bool()> dismissArmed;
    // The operator typed or worked the verses by hand, so Return is theirs again.
    ui::Action disarm;
    // The readings they name ("John 3:16"), which the recent list leaves out.
    std::function<std::vector<QString>()> captions;
  };
  Suggestions suggestions;

 private:
  [[nodiscard]] ui::View restView();
  [[nodiscard]] ui::View readingView();
  [[nodiscard]] ui::View placeholderView(const ScriptureDeckPlaceholder& placeholder);
  [[nodiscard]] ui::View readingHeader();

  [[nodiscard]] bool isInFront() const;
  [[nodiscard]] bool isResting() const;
  [[nodiscard]] std::vector<ScriptureRest::Row> playlistRows() const;
  [[nodiscard]] QString caption() const;
  [[nodiscard]] std::optional<ScriptureAddButton::State> addButtonState() const;

  void pickTranslation(const QString& code);
  void pressAdd();
  void addRestRow(const ScriptureRest::Row& row);
  void commitVerse(int index);
  void commitHit(const pb::ScriptureRef& hit);
  void disarmSuggestions() const;

  ScriptureDeckModel& model_;
  CompanionDockController& dock_;
  QPointer<ReadingTape> tape_;
};

}  // namespace qlm
