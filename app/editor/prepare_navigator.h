// What the navigator column does while the operator prepares. It has no view of its own: it gives the
// service list its add button, and makes the dock's decks add to the playlist and open editors where
// in the console they would go on air. The application owns it; main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/library/dock/deck_host_actions.h"
#include "models/media/media_import.h"
#include "platform/published.h"

namespace qlm {

namespace ui {
class Pressable;
}

class CompanionDockController;
class LiveModel;
class MediaDeckModel;
class PassageListModel;
class ScriptureDeckModel;
class ServiceListViewController;
struct ServiceDropPosition;

class PrepareNavigatorController final : public QObject {
 public:
  using Id = std::uint64_t;

  PrepareNavigatorController(ServiceListViewController& serviceList, CompanionDockController& dock,
                             MediaDeckModel& mediaDeck, ScriptureDeckModel& scripture, PassageListModel& passages);

  std::function<void(std::optional<Id> show)> onShowSelected;
  std::function<void(Id media)> onMediaPicked;
  // A library passage has been made, and should open.
  std::function<void(Id passage)> onPassageSelected;
  // The shows deck's new-item action; without it, the service list adds a blank show.
  std::function<void()> onNewShow;
  // An overlay lies over the window.
  Published<bool> isCovered;

  // On entering the editor mode, and on leaving it.
  void attachPanes();
  void detachPanes();
  // The deck that the dock shows in the editor mode, which is remembered while it is in the console.
  void setKind(LibraryKind kind);
  // False while the add button cannot be pressed.
  bool openAddMenu();

  // In either mode, turns to the scripture deck with the keyboard in its search field, and searches for any text.
  void findPassage(const std::optional<QString>& text = std::nullopt);
  // Makes a library passage of the search field's text, and opens it.
  bool openTypedPassage();
  // As a library passage if one can be made, or else as a bare reference.
  void addPassage(const pb::ScriptureRef& span, const ServiceDropPosition& at);

  // Into the library, and shown in the media deck.
  void chooseMedia();
  void importMedia(const MediaFilePicking& picked);

 private:
  using Runs = std::vector<pb::ScriptureRef>;

  [[nodiscard]] DeckHostActions editorActions();
  [[nodiscard]] std::optional<Id> createPassage(const std::optional<QString>& text);
  void commitTypedPassage();
  void addVerses(const Runs& runs, const std::optional<QString>& text, const ServiceDropPosition& at);
  // Adds verses to the open playlist, or opens them as a passage while there is none.
  void commitVerses(const Runs& runs, const std::optional<QString>& text);
  void commitSelectedVerses();

  ServiceListViewController& serviceList_;
  CompanionDockController& dock_;
  LiveModel& live_;
  MediaDeckModel& mediaDeck_;
  ScriptureDeckModel& scripture_;
  PassageListModel& passages_;
  Published<bool> isAttached_;
  LibraryKind libraryKind_ = LibraryKind::songs;
  QPointer<ui::Pressable> addButton_;
};

}  // namespace qlm
