// The dock's one search field: turns typing into the query of the deck in front, and remembers each
// deck's text. Part of the dock. Main thread only.
#pragma once

#include <QPointer>
#include <map>

#include "app/kit/view/view.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

class Deck;

namespace ui {
class FieldElement;
}

class DockSearch {
 public:
  static constexpr Seconds queryDelay{0.25};

  explicit DockSearch(Scheduler& scheduler) : pause_(scheduler) {}

  [[nodiscard]] ui::View field(ui::Value<QString> placeholder);
  // What the field holds, and what the deck was last told, which may lag behind it.
  [[nodiscard]] const QString& text() const { return text_(); }
  [[nodiscard]] const QString& query() const { return query_(); }
  // The operator typed what the field holds, rather than a deck or a suggestion putting it there.
  [[nodiscard]] bool isTyped() const { return isTyped_(); }

  // Puts the text in the field and searches at once.
  void setQuery(const QString& text);
  // Shows a query that the deck has rewritten itself, without telling it again.
  void mirror(const QString& text);
  void cancel(bool keepingFocus);
  void focus();

  // Turns to another deck, with the text that was left there or with none. Null for a missing deck.
  void turnTo(Deck* deck, bool restoring);

 private:
  void fieldEdited(const QString& typed);
  void setText(const QString& text);
  void apply();
  bool takeKey(const QKeyEvent& key);

  Deck* deck_ = nullptr;
  Published<QString> text_;
  Published<QString> query_;
  Published<bool> isTyped_{false};
  std::map<const Deck*, QString> remembered_;
  Timer pause_;
  QPointer<ui::FieldElement> field_;
};

}  // namespace qlm
