// The ways into a show's editor: the library's shows, the service list, "+ Add → Slides" and the
// start surface; and the editor itself, laid over the editor's two columns while a show is open.
#include <QDirIterator>
#include <QFontDatabase>

#include "app/editor/editor_column.h"
#include "app/service/service_list_view_controller.h"
#include "app/shell/selection/selection_follower.h"
#include "app/shell/wiring/wiring.h"
#include "app/show/editor/show_editor_overlay.h"
#include "app/show/editor/show_presenter.h"
#include "app/show/panels/side_panel.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/live/live_model.h"
#include "models/show/show_picker_model.h"

namespace qlm::wiring {
namespace {

using Id = std::uint64_t;

void registerLibraryFonts(const QString& libraryRoot);

InlineEditors::Subject openShow(Application& app, Id show) {
  static const bool fontsRead = (registerLibraryFonts(app.libraryRoot), true);
  (void)fontsRead;
  auto editor = std::make_unique<ShowEditorModel>(app.core, show, app.models.songPreviewQueue);
  editor->onRefusal = app.reportRefusal;
  LiveModel& live = *app.models.live;
  editor->serviceOnWall = [&live] { return live.state.isServiceOnWall(); };
  editor->playlistWriter = [&live](Id added) {
    return live.editor.addShow(added, ServiceDropPosition::end(), false);
  };
  editor->toast = &live.toast;
  editor->openThemeEditor = [&app](Id theme) { return openThemeEditor(app, theme); };
  if (!editor->open()) return nullptr;
  return std::make_shared<ShowPresenter>(std::move(editor));
}

// Lays the editor of the show that is open over the editor's columns, and takes it away again.
class ShowCover final : public QObject {
 public:
  explicit ShowCover(Application& app) : app_(app) {
    app.panes.selection->editors.subject.observe(this, [this](const InlineEditors::Subject& subject) {
      follow(std::dynamic_pointer_cast<ShowPresenter>(subject));
    });
  }

 private:
  void follow(const std::shared_ptr<ShowPresenter>& presenter) {
    if (presenter == shown_.lock()) return;
    MainWindowController& window = app_.window();
    shown_ = presenter;
    libraryWatch_.disconnect();
    if (!presenter) return window.cover(nullptr);
    const ShowEditorParts parts{.page = app_.panes.editorColumn->page,
                                .film = *app_.models.canvas,
                                .thumbnails = app_.models.mediaThumbnails,
                                .sidePanel = [thumbnails = app_.models.mediaThumbnails](ShowEditorModel& editor) {
                                  return static_cast<QWidget*>(showSidePanel(editor, thumbnails));
                                }};
    window.cover(showEditorOverlay(presenter->document(), presenter->chrome(), parts).keep(presenter));
    libraryWatch_ = presenter->chrome().isLibraryShown.observe(
        this, [&window](bool shown) { window.coverNavigator(!shown); });
  }

  Application& app_;
  std::weak_ptr<ShowPresenter> shown_;
  Connection libraryWatch_;
};

// The typing box sets the words in the faces the slide picture is drawn with: the program's own,
// which the interface has already, and the fonts the operator has put in the library.
void registerLibraryFonts(const QString& libraryRoot) {
  QDirIterator files(libraryRoot + "/fonts", {"*.ttf", "*.otf", "*.ttc", "*.otc", "*.TTF", "*.OTF"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) QFontDatabase::addApplicationFont(files.next());
}

}  // namespace

void mountShow(Application& app) {
  SelectionFollower& selection = *app.panes.selection;
  selection.editors.makeShowEditor = std::bind_front(openShow, std::ref(app));
  selection.editors.focusShowWords = [](EditorPageDocument& show) {
    if (auto* editor = dynamic_cast<ShowEditorModel*>(&show)) editor->requestWordsFocus();
  };
  const auto openNew = [&selection](Id show) { selection.openNewShow(show); };
  app.panes.serviceList->onOpenShow = openNew;
  EditorSurfaceModel& surface = *app.models.editorSurface;
  surface.createShow = [&app] { return app.models.showPicker->createBlankShow(); };
  surface.openNewShow = openNew;
  app.own<ShowCover>(app);
}

}  // namespace qlm::wiring
