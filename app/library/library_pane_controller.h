// The dock's songs deck: the library's songs as cards, and the prompt for a new one. The application
// owns it. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/library/dock/deck.h"
#include "models/library/library_on_air.h"
#include "platform/published.h"

namespace qlm {

class CompanionDockController;
class LibraryViewModel;

namespace ui {
class FieldElement;
}

class LibraryPaneController final : public QObject, public Deck {
 public:
  LibraryPaneController(LibraryViewModel& model, const CompanionDockController& dock);
  ~LibraryPaneController() override;

  LibraryViewModel& model;

  // Selects the song and adds it to the end of the open playlist.
  void addRow(std::uint64_t song);
  void beginNewSong();

  [[nodiscard]] QWidget* view() override;
  void arrive(const QString& query) override;
  void setQuery(const QString& query) override;
  [[nodiscard]] bool searchesAtOnce() const override { return true; }
  bool moveSelection(int by) override;
  bool returnPressed() override;
  [[nodiscard]] ui::MenuItems sortMenu() override;
  [[nodiscard]] ui::Action newItem() override;

 private:
  [[nodiscard]] QWidget* songList();
  [[nodiscard]] QWidget* placeholder();
  [[nodiscard]] QWidget* newSongField();
  void addSelectedSong();
  void commitNewSong(const QString& title);
  void closeNewSongPrompt();

  const CompanionDockController& dock_;
  // What the cards read of the live state, so that they are drawn again only when it is theirs.
  Published<std::optional<LibraryOnAir::SongTake>> songOnAir_;
  // The prompt's placeholder, while it is open.
  Published<std::optional<QString>> newSongPrompt_;
  Published<QString> newSongTitle_;
  QPointer<QWidget> list_;
  QPointer<ui::FieldElement> newSongField_;
};

}  // namespace qlm
