// The identifiers of the windows, panels and controls that a rule depends on when an assistant
// acts on them. A view gives its control the identifier as its object name. Any thread.
#pragma once

#include <QString>
#include <array>

namespace qlm {

namespace QlmUiSurface {

inline constexpr auto console = "console";
inline constexpr auto editor = "editor";
inline constexpr auto settings = "settings";
inline constexpr auto settingsRoot = "settings-drawer";
inline constexpr auto outputs = "outputs";
inline constexpr auto outputsRoot = "outputs-drawer";
inline constexpr auto assistant = "assistant";
inline constexpr auto assistantRoot = "assistant-drawer";
inline constexpr auto phones = "phones";
inline constexpr auto phonesRoot = "phones-settings";

inline constexpr std::array windowIds{console, editor};
inline constexpr std::array panelRoots{settingsRoot, outputsRoot, assistantRoot, phonesRoot};

}  // namespace QlmUiSurface

namespace QlmUiElement {

inline constexpr auto consoleGoLive = "console-go-live";
inline constexpr auto consoleNext = "console-next";
inline constexpr auto consoleLiveControls = "console-live-controls";
inline constexpr auto consoleGoDark = "console-go-dark";
inline constexpr auto consoleBlank = "console-blank";
inline constexpr auto consoleFreeze = "console-freeze";
inline constexpr auto consoleLogo = "console-logo";
inline constexpr auto outputColumnLobby = "output-column-lobby";
inline constexpr auto outputsIdentify = "outputs-identify";
inline constexpr auto outputScreen = "output-screen";
inline constexpr auto outputAudio = "output-audio";
inline constexpr auto assistantAllow = "assistant-allow";
inline constexpr auto assistantDeny = "assistant-deny";
inline constexpr auto assistantAllowForService = "assistant-allow-for-service";
inline constexpr auto assistantEndAllowance = "assistant-end-allowance";
inline constexpr auto phonesAskLetDrive = "phones-ask-let-drive";
inline constexpr auto phonesAskNotNow = "phones-ask-not-now";
inline constexpr auto listenSettingsSwitch = "listen-settings-switch";
inline constexpr auto listenSettingsMicrophone = "listen-settings-microphone";
inline constexpr auto listenSettingsCloud = "listen-settings-cloud";
inline constexpr auto syncPublishSwitch = "sync-publish-switch";
inline constexpr auto syncUpload = "sync-upload";
inline constexpr auto logoChoose = "logo-choose";
inline constexpr auto mediaEditorReplaceFile = "media-editor-replace-file";
inline constexpr auto mainMenuImportCollection = "main-menu-import-collection";
inline constexpr auto mainMenuExportCollection = "main-menu-export-collection";
inline constexpr auto onboardingImport = "onboarding-import";
inline constexpr auto mediaImportTile = "media-import-tile";
inline constexpr auto phonesRemoteSwitch = "phones-remote-switch";
inline constexpr auto phonesPair = "phones-pair";
inline constexpr auto librarySongTrash = "library-song-trash";
inline constexpr auto onboardingDemoRemove = "onboarding-demo-remove";
inline constexpr auto listenSettingsFilesRemove = "listen-settings-files-remove";
inline constexpr auto listenSettingsFilesRemoveConfirm = "listen-settings-files-remove-confirm";

// Families: one of many controls of a kind, told apart by a kebab-case suffix.
inline QString layerChip(const QString& suffix) { return "layer-chip-" + suffix; }
inline QString consoleSlide(const QString& suffix) { return "console-slide-" + suffix; }
inline QString consolePlaylistItem(const QString& suffix) { return "console-playlist-item-" + suffix; }
inline QString outputColumnTransport(const QString& suffix) { return "output-column-transport-" + suffix; }
inline QString consoleTimerStart(const QString& suffix) { return "console-timer-start-" + suffix; }
inline QString assistantApproval(const QString& suffix) { return "assistant-approval-" + suffix; }
inline QString libraryTrash(const QString& suffix) { return "library-trash-" + suffix; }

}  // namespace QlmUiElement

}  // namespace qlm
