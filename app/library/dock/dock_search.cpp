/*
 * Keeps two texts apart: `text_` is what the field shows, `query_` what was last searched for.
 * Typing updates the first at once and reaches the second through `apply`, directly or after a
 * pause. `turnTo` swaps decks and files the text under the deck being left, and `mirror` then sets
 * both texts without calling the deck.
 */
#include "app/library/dock/dock_search.h"

#include "app/kit/controls/field.h"
#include "app/library/dock/deck.h"

namespace qlm {

ui::View DockSearch::field(ui::Value<QString> placeholder) {
  return ui::searchBox(text_, [this](const QString& typed) { fieldEdited(typed); })
      .placeholder(std::move(placeholder))
      .onKey([this](const QKeyEvent& key) { return takeKey(key); })
      .id("companion-dock-search")
      .store(field_);
}

void DockSearch::fieldEdited(const QString& typed) {
  const bool isSpaceAtEnd = deck_ && typed == text_() + ' ';
  setText((isSpaceAtEnd ? deck_->spaceTypedAfter(text_()) : std::nullopt).value_or(typed));
  // Comes after `setText`, which only ever clears this flag.
  isTyped_ = !text_->isEmpty();
  if (typed.isEmpty() || !deck_ || deck_->searchesAtOnce()) return apply();
  pause_.start(queryDelay, [this] { apply(); });
}

// The field is told at once, so that the next keystroke already builds on this text.
void DockSearch::setText(const QString& text) {
  text_ = text;
  if (text.isEmpty()) isTyped_ = false;
  if (field_ && field_->text() != text) field_->setText(text);
}

void DockSearch::apply() {
  pause_.cancel();
  if (query_.set(text_()) && deck_) deck_->setQuery(query_());
}

void DockSearch::setQuery(const QString& text) {
  setText(text);
  apply();
}

void DockSearch::mirror(const QString& text) {
  // A pause begun for the previous deck would otherwise still fire and apply after the switch.
  pause_.cancel();
  setText(text);
  query_ = text;
}

void DockSearch::cancel(bool keepingFocus) {
  setQuery({});
  if (deck_) deck_->searchCancelled();
  if (!keepingFocus && field_) ui::yieldKeyboard(field_);
}

void DockSearch::focus() {
  if (field_) field_->beginEditing(true);
}

void DockSearch::turnTo(Deck* deck, bool restoring) {
  // Must come before `deck_` changes: "grace" typed in one deck is filed there and comes back when
  // that deck is restored.
  remembered_[deck_] = text_();
  deck_ = deck;
  mirror(restoring ? remembered_[deck] : QString());
}

bool DockSearch::takeKey(const QKeyEvent& key) {
  if (ui::isKey(key, Qt::Key_Escape)) {
    if (deck_ && deck_->escapePressed()) return true;
    // The first Escape clears the text and keeps the focus; a second one, with the field empty,
    // gives up the keyboard.
    cancel(!text_->isEmpty());
    return true;
  }
  // Down gives 1, Up gives -1 and other keys 0, so Return needs its own test below.
  const int step = int(ui::isKey(key, Qt::Key_Down)) - int(ui::isKey(key, Qt::Key_Up));
  if (!deck_ || (step == 0 && !ui::isKey(key, Qt::Key_Return))) return false;
  // These keys act on what has been typed, not on the answer to an earlier text.
  apply();
  return step != 0 ? deck_->moveSelection(step) : deck_->returnPressed();
}

}  // namespace qlm
