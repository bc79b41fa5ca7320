// One of the dock's four decks, as the dock and its search field see it. Main thread only.
#pragma once

#include <QString>
#include <optional>

#include "app/kit/popups/menu.h"

class QWidget;

namespace qlm {

class Deck {
 public:
  virtual ~Deck() = default;

  // Asked for once. It fills the dock below the search field, and is hidden while another deck shows.
  [[nodiscard]] virtual QWidget* view() = 0;

  // The deck has come forward with this text in the field.
  virtual void arrive(const QString& /*query*/) {}
  virtual void setQuery(const QString& query) = 0;
  // Otherwise a query waits for a pause in the typing.
  [[nodiscard]] virtual bool searchesAtOnce() const { return false; }
  // A space was typed at the end of this text. Answers what the field is to hold instead, if anything.
  [[nodiscard]] virtual std::optional<QString> spaceTypedAfter(const QString& /*text*/) const { return {}; }
  // The search was cancelled, and the query is already empty.
  virtual void searchCancelled() {}

  // The arrows and Return in the search field. Each answers whether it took the key.
  virtual bool moveSelection(int /*by*/) { return false; }
  virtual bool returnPressed() { return false; }
  // Escape, before the field clears its search.
  virtual bool escapePressed() { return false; }

  // A deck without one has no sort button.
  [[nodiscard]] virtual ui::MenuItems sortMenu() { return {}; }
  // What the new-item button does here, unless the dock's host has an action for it.
  [[nodiscard]] virtual ui::Action newItem() { return {}; }
};

}  // namespace qlm
