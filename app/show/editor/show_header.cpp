/*
 * Builds the bar above the show editor from small view builders that hand the kit closures over
 * the models, so titles, enabled states and the chosen face are read from the models rather than
 * copied. The Insert popover is a small state machine: it opens on its rows, and picking media or
 * a countdown loads a picker model, stores it in a shared holder and then turns the face to it.
 * Other kinds close the popover and go straight to the stage. The models are captured by
 * reference, so they must outlive the views made here.
 */
#include "app/show/editor/show_header.h"

#include "app/countdown/countdown_picker_view.h"
#include "app/editor/page/editor_page_model.h"
#include "app/editor/page/page_actions.h"
#include "app/kit/kit.h"
#include "app/media/picker/media_picker_view.h"
#include "app/show/show_colours.h"
#include "app/show/words/insert_menu_view.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "models/media/media_thumbnail_loader.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/stage/stage_model.h"

namespace qlm {

using namespace ui;
namespace colours = show_colours;

namespace {

// The rows of the Insert menu, in the colours of the words' "/" menu: the row under the pointer takes
// the highlighted ground, which a refused row does not draw.
View insertRow(const ShowStageInsertItem& item, Action pick) {
  // An item is refused exactly when it carries a reason; that reason then replaces the hint in
  // both the tooltip and the spoken label.
  const bool enabled = !item.disabledReason;
  const QString why = item.disabledReason.value_or(item.hint);
  const ShowInsertMenuRow::Inks resting = ShowInsertMenuRow::inks(enabled, false);
  const ShowInsertMenuRow::Inks highlighted = ShowInsertMenuRow::inks(enabled, true);
  const auto line = row({.spacing = 8}, text(item.glyph, 13, resting.glyph).width(22),
                        text(item.title, 14, resting.title), spacer(8));
  // Of the highlighted inks only the fill is used here, so the glyph and title keep their resting
  // colours under the pointer.
  const ButtonLook look{.font = {14},
                        .padding = {9, 7},
                        .radius = 6,
                        .normal = {.fill = resting.fill},
                        .hovered = {.fill = highlighted.fill}};
  // A refused row is not disabled as a control: its press is swallowed here, while the help text
  // that says why stays attached.
  return pressable(line, [enabled, pick = std::move(pick)] {
           if (enabled) pick();
         })
      .look(look)
      .help(why)
      .label(item.title + ", " + why)
      .id("show-editor-header-insert-" + ShowStageInsertKinds::text(item.kind));
}

enum class InsertFace : std::uint8_t { menu, media, countdown };

// Makes the popover's content. One state, face, says what is shown, and two holders carry the
// picker models the other faces need. The rows, the pick handler and the switch each capture
// copies of these, and the copies refer to the same state and slots.
QWidget* insertMenu(ShowStageModel& stage, MediaThumbnailLoader* thumbnails, const Action& close) {
  State<InsertFace> face(InsertFace::menu);
  // The outer shared_ptr is a slot that copied closures can share: pick fills it later and the
  // switch reads it. It also lets copyable closures hold a unique_ptr, which could not itself be
  // copied.
  auto media = std::make_shared<std::unique_ptr<MediaPickerModel>>();
  auto countdown = std::make_shared<std::shared_ptr<CountdownPickerModel>>();
  const auto pick = [&stage, face, media, countdown, thumbnails, close](ShowStageInsertKind kind) {
    if (kind == ShowStageInsertKind::media) {
      // The media face dereferences the loader, so without one the press ends here and the rows
      // stay up.
      if (!thumbnails) return;
      auto picker = stage.insertMediaPicker();
      if (!picker) return;
      picker->reload();
      *media = std::move(picker);
      // The slot is filled before the face turns, because the switch looks into it when it builds
      // the new face; with an empty slot it would fall back to the rows.
      face.set(InsertFace::media);
    } else if (kind == ShowStageInsertKind::countdown) {
      // The stage may give no picker; then neither slot nor face changes and the menu stays as it
      // was.
      auto picker = stage.insertCountdownPicker();
      if (!picker) return;
      picker->reload();
      *countdown = std::move(picker);
      face.set(InsertFace::countdown);
    } else {
      // These kinds need no further choice, so the popover closes first and the stage then
      // inserts.
      close();
      stage.insert(kind);
    }
  };
  const auto rows = [&stage, pick] {
    std::vector<QWidget*> lines;
    for (const ShowStageInsertItem& item : stage.insertItems()) {
      // The kind is captured by value because item is just a reference into the list being walked,
      // and the press comes long after the loop has ended.
      lines.push_back(insertRow(item, [pick, kind = item.kind] { pick(kind); }));
    }
    return column({.padding = 4, .align = Align::fill}, lines).width(220).id("show-editor-header-insert-lines");
  };
  // A picker face needs both its face value and a filled slot; otherwise the rows are shown. The
  // two keeps tie the holders to the view, which matters most for media, whose picker view is
  // given a plain reference to the model.
  return switchOn(face.published(), [rows, media, countdown, thumbnails, close](InsertFace shown) -> View {
           if (shown == InsertFace::media && *media) return mediaPickerView(**media, *thumbnails, close).width(560);
           if (shown == InsertFace::countdown && *countdown) return countdownPickerView(*countdown, close);
           return rows();
         })
      .keep(media)
      .keep(countdown);
}

}  // namespace

// The close action the popover hands in travels through the menu to the pickers, so finishing in a
// picker closes the whole popover, not just that face.
View showInsertButton(ShowStageModel& stage, MediaThumbnailLoader* thumbnails) {
  return button(ShowStageModel::insertTitle)
      .icon("add")
      .popover([&stage, thumbnails](Action close) { return insertMenu(stage, thumbnails, close); },
               {.id = "show-editor-header-insert-menu", .placement = DropdownPlacement::below})
      .label(ShowStageModel::insertTitle)
      .id("show-editor-header-insert");
}

// The field keeps no title of its own: it reads the show's title through one closure and passes
// typed text to setTitle through the other.
View showTitleField(ShowEditorModel& editor) {
  const Field field = textField([&editor] { return QString::fromStdString(editor.show().title()); },
                                [&editor](const QString& typed) { editor.setTitle(typed); })
                          .bare()
                          .font(16, Weight::semibold)
                          .placeholder(ShowEditorModel::titlePlaceholder);
  return field.ink(white())
      .maxWidth(260)
      .effect([&editor, field] {
        // take() yields the focus request and the edit is queued, so it begins once the current
        // event is done rather than in the middle of the effect. Naming the field as context makes
        // Qt drop the call if the field is destroyed first.
        if (editor.titleFocus.take()) QMetaObject::invokeMethod(field, [field] { field->beginEditing(); }, Qt::QueuedConnection);
      })
      .label(ShowEditorModel::titleLabel)
      .id("show-editor-title");
}

View showEditorHeader(ShowEditorModel& editor, EditorPageModel& page, ShowEditorPanelModel& chrome,
                      MediaThumbnailLoader* thumbnails) {
  // The enabled state and the tooltip read the same undoState, so the label in the tooltip names
  // the step the press would undo.
  const auto undo = iconButton("undo", "Undo", [&editor] { editor.undo(); })
                        .enabled([&editor] { return editor.undoState().canUndo(); })
                        .help([&editor] { return "Undo " + editor.undoState().nextUndoLabel; })
                        .id("show-editor-undo");
  const auto redo = iconButton("redo", "Redo", [&editor] { editor.redo(); })
                        .enabled([&editor] { return editor.undoState().canRedo(); })
                        .help([&editor] { return "Redo " + editor.undoState().nextRedoLabel; })
                        .id("show-editor-redo");
  const auto toggle = iconButton("library-toggle", [&chrome] { return chrome.libraryTitle(); },
                                 [&chrome] { chrome.toggleLibrary(); }, 26)
                          .ink(colours::dimmedText)
                          .margin({0, 0, 6, 0})
                          .id("show-editor-library-toggle");
  const auto actions = row({.spacing = 8}, row({.spacing = 2}, undo, redo), showInsertButton(editor.stage(), thumbnails),
                           editorPageActions(page))
                           .rigid();
  // The work area's two faces.
  const auto faces = segmented<bool>({{false, ShowEditorPanelModel::slidesFace, "show-editor-face-slides"},
                                      {true, ShowEditorPanelModel::wordsFace, "show-editor-face-words"}},
                                     [&chrome] { return chrome.showsWords(); },
                                     [&chrome](bool words) { chrome.showsWords = words; })
                         .id("show-editor-face");
  // The title is the part told to expand, while the toggle, the face switch and the actions are
  // rigid, so in a narrow window it is the title that gives way.
  const auto bar = row({.spacing = 2, .padding = {8, 0, 10, 0}}, toggle.rigid(), showTitleField(editor).expandX(),
                       faces.rigid(), spacer(8), actions)
                       .height(showHeaderBarHeight)
                       .fill(colours::headerGround)
                       .id("show-editor-header-bar");
  const auto rule = box().height(1).fill(colours::hairline);
  // Visibility is set on the padded box rather than on the banner inside it, so the 8 of padding
  // comes and goes with the banner.
  return column({.align = Align::fill}, bar, rule,
                box(saveFailureBanner(editor)).padding(8).visible([&editor] { return editor.saveBanner().isShowing; }))
      .fill(colours::headerGround)
      .id("show-editor-header");
}

}  // namespace qlm
