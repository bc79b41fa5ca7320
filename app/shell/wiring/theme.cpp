// The theme editor: one model for the application's life, its picture queue, and the page laid
// over the console, opened from the menu, the command palette, a song and the outputs.
#include <QPointer>

#include "app/commands/keyboard_surface.h"
#include "app/song/song_editor_presenter.h"
#include "app/shell/wiring/wiring.h"
#include "app/theme/theme_editor_view.h"
#include "models/live/live_model.h"
#include "models/outputs/output_settings_model.h"
#include "models/theme/theme_editor_model.h"
#include "platform/work_queue.h"

namespace qlm::wiring {
namespace {

// The page that is up, if it is.
QPointer<ThemeEditorHost> shownHost;

}  // namespace

void buildTheme(Application& app) {
  // Declared before the model, so that it goes after it.
  auto* queue = app.models.themePreviewQueue = app.own<WorkQueue>("qlm.theme-preview");
  auto* reads = app.own<WorkQueue>("qlm.themes-list");
  auto* model = app.models.themeEditor = app.own<ThemeEditorModel>(app.core, queue, reads);
  model->onRefusal = app.reportRefusal;
  model->importQueue = app.models.songPreviewQueue;
  model->serviceOnWall = [&live = *app.models.live] { return live.state.liveSince->has_value(); };
  app.stopAtQuit(model);
}

bool openThemeEditor(Application& app, std::uint64_t theme) {
  ThemeEditorModel& model = *app.models.themeEditor;
  if (!model.open(theme)) return false;
  OverlayHost& overlays = app.window().overlays;
  overlays.present(ConsoleOverlay::theme);
  if (shownHost) shownHost->setFocus(Qt::OtherFocusReason);
  return overlays.isShowing(ConsoleOverlay::theme);
}

void mountTheme(Application& app) {
  ThemeEditorModel& model = *app.models.themeEditor;
  OverlayHost& overlays = app.window().overlays;
  model.outputName = [&app](std::uint64_t output) -> std::optional<QString> {
    for (const auto& row : app.models.outputSettings->rows()) {
      if (row.id == output) return row.name;
    }
    return std::nullopt;
  };
  overlays.define(ConsoleOverlay::theme,
                  {.content =
                       [&app, &model, &overlays] {
                         auto* host = new ThemeEditorHost(model, app.models.savedTransitions, app.models.mediaThumbnails);
                         host->onClose = host->onCancel = [&overlays] { overlays.dismiss(ConsoleOverlay::theme); };
                         shownHost = host;
                         return host;
                       },
                   .onCancel = [&overlays] {
                     if (shownHost) {
                       shownHost->escape();
                     } else {
                       overlays.dismiss(ConsoleOverlay::theme);
                     }
                   },
                   .coversColumn = true});
  const auto opener = [&app](std::uint64_t theme) { return openThemeEditor(app, theme); };
  app.models.songEditors->openThemeEditor = opener;
  app.models.outputSettings->openThemeEditor = opener;
  // The themes list opens what it selects over the console too.
  model.route = [&app](std::uint64_t theme) { openThemeEditor(app, theme); };
  app.window().menu.onOpenThemes = [&app] {
    const auto last = app.models.themeEditor->lastThemeToOpen();
    openThemeEditor(app, last.value_or(0));
  };
}

void connectTheme(Application& app) {
  KeyRouter& router = app.models.keyboard->router;
  // The arrows nudge only while the page itself has the keyboard; every other key goes on.
  router.onEditorKey = [&app, earlier = std::move(router.onEditorKey)](QlmKeyChord chord, bool isARepeat) {
    if (shownHost && shownHost->hasFocus() && app.window().overlays.isShowing(ConsoleOverlay::theme)) {
      const QKeyCombination key = keyCombination(chord);
      if (shownHost->nudgeKey(key.key(), key.keyboardModifiers())) return true;
    }
    return earlier && earlier(chord, isARepeat);
  };
}

}  // namespace qlm::wiring
