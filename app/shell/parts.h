// The long-lived models and pane controllers through which the features reach each other. The
// application owns them all; a feature's wiring file makes its own and enters them here.
#pragma once

namespace qlm {

namespace assistant {
class UiQueryResponder;
}

class AssistantApprovalModel;
class AssistantSettingsModel;
class CollectionExportModel;
class CollectionImportModel;
class CollectionPanels;
class CommandPaletteModel;
class DemoModel;
class OnboardingModel;
class OnboardingDialog;
class CompanionDockController;
class ConsoleTimersModel;
class CopiedRootModel;
class SongEditorColumnController;
class EditorSurfaceModel;
class FilmstripModel;
class KeyboardSurface;
class LibraryPaneController;
class LibraryTrashModel;
class LibraryViewModel;
class HeardStripModel;
class ListenModel;
class LiveModel;
class MediaDeckModel;
class MediaOptimizer;
class MediaThumbnailLoader;
class OutputColumnController;
class OutputController;
class OutputSettingsModel;
class PassageListModel;
class PhonesSettingsModel;
class ChurchSyncModel;
class FollowAlongModel;
class GatheringReviewModel;
class PlayabilityChecker;
class PrepareCanvasController;
class PrepareNavigatorController;
class PreviewPanesModel;
class PreviewQueueMediaModel;
class PreviewQueueModel;
class RescanModel;
class SavedTransitionsModel;
class ScriptureDeck;
class ScriptureDeckModel;
class SelectionFollower;
class ServiceListViewController;
class SettingsOverlay;
class ShowPickerModel;
class ShowsDeckView;
class SongEditorPresenter;
class SongPickerModel;
class StatusStripModel;
class ThemeEditorModel;
class TranslationPacksModel;
class UpdatesModel;
class WallControls;
class WorkQueue;

// All of these exist before the window does.
struct Models {
  LiveModel* live = nullptr;
  StatusStripModel* statusStrip = nullptr;
  ConsoleTimersModel* consoleTimers = nullptr;
  // Shared by every cache of slide pictures.
  WorkQueue* songPreviewQueue = nullptr;

  OutputController* outputs = nullptr;
  OutputSettingsModel* outputSettings = nullptr;
  SavedTransitionsModel* savedTransitions = nullptr;
  WallControls* wall = nullptr;

  MediaDeckModel* mediaDeck = nullptr;
  MediaThumbnailLoader* mediaThumbnails = nullptr;
  PlayabilityChecker* playability = nullptr;
  MediaOptimizer* optimizer = nullptr;

  PreviewPanesModel* panes = nullptr;
  PreviewQueueMediaModel* queueMedia = nullptr;
  PreviewQueueModel* previewQueue = nullptr;

  SongPickerModel* songPicker = nullptr;
  SongEditorPresenter* songEditors = nullptr;

  CopiedRootModel* copiedRoot = nullptr;
  RescanModel* rescan = nullptr;
  ShowPickerModel* showPicker = nullptr;
  LibraryViewModel* library = nullptr;
  LibraryTrashModel* trash = nullptr;

  PassageListModel* passageList = nullptr;
  ScriptureDeckModel* scriptureDeck = nullptr;
  TranslationPacksModel* translationPacks = nullptr;

  EditorSurfaceModel* editorSurface = nullptr;
  FilmstripModel* canvas = nullptr;

  KeyboardSurface* keyboard = nullptr;
  CommandPaletteModel* palette = nullptr;

  ThemeEditorModel* themeEditor = nullptr;
  // Draws the theme editor's canvas and strip.
  WorkQueue* themePreviewQueue = nullptr;

  CollectionExportModel* collectionExport = nullptr;
  CollectionImportModel* collectionImport = nullptr;
  DemoModel* demo = nullptr;
  OnboardingModel* onboarding = nullptr;
  PhonesSettingsModel* phones = nullptr;
  ChurchSyncModel* churchSync = nullptr;
  FollowAlongModel* followAlong = nullptr;
  GatheringReviewModel* gatheringReview = nullptr;
  ListenModel* listen = nullptr;
  HeardStripModel* heard = nullptr;
  // Answers the engine's questions about the windows for the assistant.
  assistant::UiQueryResponder* uiQueries = nullptr;
  // What an assistant waits to do, answered in the banner; and the assistant's switch and grants.
  AssistantApprovalModel* assistantApproval = nullptr;
  AssistantSettingsModel* assistantSettings = nullptr;
  UpdatesModel* updates = nullptr;
};

// Made as the panes are mounted in the window.
struct Panes {
  SelectionFollower* selection = nullptr;
  SettingsOverlay* settings = nullptr;
  ServiceListViewController* serviceList = nullptr;
  OutputColumnController* outputColumn = nullptr;
  LibraryPaneController* library = nullptr;
  ShowsDeckView* showsDeck = nullptr;
  CompanionDockController* dock = nullptr;
  ScriptureDeck* scriptureDeck = nullptr;
  SongEditorColumnController* editorColumn = nullptr;
  PrepareNavigatorController* navigator = nullptr;
  PrepareCanvasController* canvas = nullptr;
  CollectionPanels* collections = nullptr;
};

}  // namespace qlm
