/* The windows, panels and controls that a rule depends on when an assistant sees or uses the app.
 *
 * One list, read twice: the engine's act rules look up the facts of an identifier here, and the
 * shell's constants (models/assistant/ui_elements.h) are expanded from the same rows, so a view
 * tags its control with exactly the identifier a rule names. C++ only, free of Qt; any thread.
 *
 * An identifier is kebab-case: runs of lower-case ASCII letters and digits joined by single
 * hyphens. A family row names many controls of a kind: its identifier followed by a hyphen and a
 * kebab-case suffix of the view's choosing ("layer-chip-message"). */
#pragma once

#include <cstdint>
#include <string_view>

namespace qlm_ui {

/* What an act on a control asks for. `none` is only a surface's: its controls fall to the rules of
 * their document and of what is on air. */
enum class Mark : std::uint8_t { none, free, needs, on_air, operator_only };

/* The permission that a `needs` row asks for, numbered as the schema's AssistantPermission. */
enum class Permission : std::uint8_t { none = 0, build_playlists = 2, edit_content = 3, deleting = 4 };

/* QLM_UI_SURFACES(X) calls X(member, id, kind, root_member, root_id, name, mark, on_air) for each
 * surface, in table order. `kind` is `window` (a window whose identifier is the surface id) or
 * `panel` (a view subtree whose root carries `root_id`, inside whichever window shows it). `name`
 * is what the operator and the assistant read; `on_air` says that acts in it count as on air
 * while anything is live. */
#define QLM_UI_SURFACES(X)                                                                                 \
  X(console, "console", window, consoleRoot, "", "Console", none, true)                                    \
  X(editor, "editor", window, editorRoot, "", "Editor", none, true)                                        \
  X(settings, "settings", panel, settingsRoot, "settings-drawer", "Settings", none, false)                 \
  X(outputs, "outputs", panel, outputsRoot, "outputs-drawer", "Outputs", none, true)                       \
  X(assistant, "assistant", panel, assistantRoot, "assistant-drawer", "Assistant settings", operator_only, \
    true)                                                                                                  \
  X(phones, "phones", panel, phonesRoot, "phones-settings", "Phone remote", operator_only, true)

/* QLM_UI_ELEMENTS(X) calls X(member, id, kind, surface, role, mark, permission, summary) for each
 * control, in table order. `kind` is `one` or `family`; `role` is the snapshot's role word, or
 * empty for any; `permission` is read for `needs` only and `summary` for `on_air` only: it is what
 * the operator is asked to allow. */
#define QLM_UI_ELEMENTS(X)                                                                                 \
  X(consoleGoLive, "console-go-live", one, "console", "button", on_air, none, "Go live")                   \
  X(consoleNext, "console-next", one, "console", "button", on_air, none, "Show the next slide")            \
  X(consoleLiveControls, "console-live-controls", one, "console", "toolbar", free, none, "")               \
  X(consoleGoDark, "console-go-dark", one, "console", "button", on_air, none,                              \
    "Clear everything from the screen")                                                                    \
  X(consoleBlank, "console-blank", one, "console", "button", on_air, none, "Go to black")                  \
  X(consoleFreeze, "console-freeze", one, "console", "button", on_air, none, "Freeze the screen")          \
  X(consoleLogo, "console-logo", one, "console", "button", on_air, none, "Show the logo")                  \
  X(layerChip, "layer-chip", family, "console", "", on_air, none, "Clear a layer")                         \
  X(consoleSlide, "console-slide", family, "console", "", on_air, none, "Show a slide")                    \
  X(consolePlaylistItem, "console-playlist-item", family, "console", "", on_air, none,                     \
    "Go to an item in the playlist")                                                                       \
  X(outputColumnLobby, "output-column-lobby", one, "console", "", on_air, none, "Show the lobby loop")     \
  X(outputColumnTransport, "output-column-transport", family, "console", "", on_air, none,                 \
    "Control the media on screen")                                                                         \
  X(consoleTimerStart, "console-timer-start", family, "console", "", on_air, none, "Start a timer")        \
  X(outputsIdentify, "outputs-identify", one, "outputs", "button", on_air, none,                           \
    "Show each output's number on its screen")                                                             \
  X(outputScreen, "output-screen", one, "outputs", "", on_air, none, "Move an output to another display")  \
  X(outputAudio, "output-audio", one, "outputs", "", on_air, none, "Change where an output's sound goes")  \
  X(assistantApproval, "assistant-approval", family, "console", "", operator_only, none, "")               \
  X(assistantAllow, "assistant-allow", one, "console", "", operator_only, none, "")                        \
  X(assistantDeny, "assistant-deny", one, "console", "", operator_only, none, "")                          \
  X(assistantAllowForService, "assistant-allow-for-service", one, "console", "", operator_only, none, "")  \
  X(assistantEndAllowance, "assistant-end-allowance", one, "console", "", operator_only, none, "")         \
  X(phonesAskLetDrive, "phones-ask-let-drive", one, "console", "", operator_only, none, "")                \
  X(phonesAskNotNow, "phones-ask-not-now", one, "console", "", operator_only, none, "")                    \
  X(listenSettingsSwitch, "listen-settings-switch", one, "settings", "", operator_only, none, "")          \
  X(listenSettingsMicrophone, "listen-settings-microphone", one, "settings", "", operator_only, none, "")  \
  X(listenSettingsCloud, "listen-settings-cloud", one, "settings", "", operator_only, none, "")            \
  X(syncPublishSwitch, "sync-publish-switch", one, "settings", "", operator_only, none, "")                \
  X(syncUpload, "sync-upload", one, "settings", "", operator_only, none, "")                               \
  X(logoChoose, "logo-choose", one, "settings", "", operator_only, none, "")                               \
  X(mediaEditorReplaceFile, "media-editor-replace-file", one, "editor", "", operator_only, none, "")       \
  X(mainMenuImportCollection, "main-menu-import-collection", one, "console", "", operator_only, none, "")  \
  X(mainMenuExportCollection, "main-menu-export-collection", one, "console", "", operator_only, none, "")  \
  X(onboardingImport, "onboarding-import", one, "console", "", operator_only, none, "")                    \
  X(mediaImportTile, "media-import-tile", one, "console", "", operator_only, none, "")                     \
  X(phonesRemoteSwitch, "phones-remote-switch", one, "phones", "", operator_only, none, "")                \
  X(phonesPair, "phones-pair", one, "phones", "", operator_only, none, "")                                 \
  X(librarySongTrash, "library-song-trash", one, "console", "", needs, deleting, "")                       \
  X(libraryTrash, "library-trash", family, "console", "", needs, deleting, "")                             \
  X(onboardingDemoRemove, "onboarding-demo-remove", one, "console", "", needs, deleting, "")               \
  X(listenSettingsFilesRemove, "listen-settings-files-remove", one, "settings", "", needs, deleting, "")   \
  X(listenSettingsFilesRemoveConfirm, "listen-settings-files-remove-confirm", one, "settings", "", needs,  \
    deleting, "")                                                                                          \
  X(libraryMenuMoveToTrash, "library-menu-move-to-trash", one, "console", "menuitem", needs, deleting, "") \
  X(trashDelete, "trash-delete", one, "console", "", needs, deleting, "")                                  \
  X(trashEmptyTrash, "trash-empty-trash", one, "console", "", needs, deleting, "")                         \
  X(trashSheetConfirm, "trash-sheet-confirm", one, "console", "button", needs, deleting, "")               \
  X(libraryMenuAddToPlaylist, "library-menu-add-to-playlist", one, "console", "menuitem", needs,           \
    build_playlists, "")                                                                                   \
  X(editorPageAdd, "editor-page-add", one, "editor", "button", needs, build_playlists, "")

struct SurfaceFacts {
  std::string_view id;
  std::string_view root; /* the root panel element's id; empty for a window surface */
  std::string_view name;
  Mark mark;
  bool panel;
  bool on_air;
};

struct ElementFacts {
  std::string_view id; /* a family's prefix, without its hyphen */
  bool family;
  std::string_view surface;
  std::string_view role;
  Mark mark;
  Permission permission;
  std::string_view summary;
};

namespace detail {
inline constexpr bool window = false;
inline constexpr bool panel = true;
inline constexpr bool one = false;
inline constexpr bool family = true;
}  // namespace detail

#define QLM_UI_SURFACE_FACTS(member, id, kind, root_member, root_id, name, mark, on_air) \
  ::qlm_ui::SurfaceFacts{id, root_id, name, ::qlm_ui::Mark::mark, ::qlm_ui::detail::kind, on_air},
inline constexpr SurfaceFacts surfaces[] = {QLM_UI_SURFACES(QLM_UI_SURFACE_FACTS)};
#undef QLM_UI_SURFACE_FACTS

#define QLM_UI_ELEMENT_FACTS(member, id, kind, surface, role, mark, permission, summary)   \
  ::qlm_ui::ElementFacts{id,     ::qlm_ui::detail::kind, surface,                          \
                         role,   ::qlm_ui::Mark::mark,   ::qlm_ui::Permission::permission, \
                         summary},
inline constexpr ElementFacts elements[] = {QLM_UI_ELEMENTS(QLM_UI_ELEMENT_FACTS)};
#undef QLM_UI_ELEMENT_FACTS

/* Whether `text` is a kebab-case identifier. */
constexpr bool is_kebab(std::string_view text) {
  if (text.empty() || text.front() == '-' || text.back() == '-') return false;
  char before = '-';
  for (const char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!word && (c != '-' || before == '-')) return false;
    before = c;
  }
  return true;
}

/* The surface whose id is `id` exactly, or null ("unknown" included). */
constexpr const SurfaceFacts* surface(std::string_view id) {
  for (const SurfaceFacts& one : surfaces) {
    if (one.id == id) return &one;
  }
  return nullptr;
}

/* The panel surface whose root view carries `id`, or null; the empty id never matches. */
constexpr const SurfaceFacts* panel_rooted_at(std::string_view id) {
  if (id.empty()) return nullptr;
  for (const SurfaceFacts& one : surfaces) {
    if (one.panel && one.root == id) return &one;
  }
  return nullptr;
}

/* The row for a control's id: an exact row first, else the longest family that the id continues
 * with a hyphen and at least one more character (the later row between equals); else null. */
constexpr const ElementFacts* element(std::string_view id) {
  for (const ElementFacts& one : elements) {
    if (!one.family && one.id == id) return &one;
  }
  const ElementFacts* best = nullptr;
  for (const ElementFacts& one : elements) {
    if (!one.family || id.size() < one.id.size() + 2 || !id.starts_with(one.id) || id[one.id.size()] != '-') {
      continue;
    }
    if (best == nullptr || one.id.size() >= best->id.size()) best = &one;
  }
  return best;
}

}  // namespace qlm_ui
