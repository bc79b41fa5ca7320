/*
 * Builds the strip that names the selected arrangement and lists its chips, with a button at the
 * end for adding sections. The name is either a button that opens a menu or a text field, and one
 * shared renaming state swaps the two: the menu turns it on and the field turns it off. The menus
 * read their entries from the arrangements model and send each choice back to it, closing their
 * panel first.
 */
#include "app/song/page/arrangement_block.h"

#include "app/kit/kit.h"
#include "app/song/page/arrangement_chips.h"
#include "app/song/page/page_fields.h"
#include "models/editor/page/page_metrics.h"
#include "models/song/editor/song_editor_view_model.h"
#include "platform/main_queue.h"
#include "platform/strings.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int blockHeight = EditorPageHeaderMetrics::arrangementHeight;
constexpr Font nameFont{13, Weight::semibold};

// The rows of a panel, each of which closes it.
class PanelMenu {
 public:
  // The state must be the same one the panel is opened with, because a row closes the panel by
  // setting it to false.
  PanelMenu(const QString& id, State<bool> isOpen)
      : list_(column({.padding = 5, .align = Align::fill}).minWidth(190).id(id)), isOpen_(std::move(isOpen)) {}

  void add(PopItem item) const {
    // The old action is copied into the new one before it is replaced. The state is captured by
    // copy and not through this, since the menu object is a local that is gone by the time a row
    // is pressed. Closing comes before running, so an action such as renaming starts with the
    // panel already told to close.
    item.action = [isOpen = isOpen_, run = item.action] {
      isOpen.set(false);
      run();
    };
    list_->add(songPopItem(std::move(item)));
  }
  void addRule() const { list_->add(songPopRule()); }
  [[nodiscard]] View view() const { return scrollView(list_).fitsContent(); }

 private:
  ViewOf<Stack> list_;
  State<bool> isOpen_;
};

View arrangementMenu(SongArrangements& arrangements, const State<bool>& isOpen, const State<bool>& isRenaming) {
  const PanelMenu menu("song-page-arrangement-menu", isOpen);
  const auto entries = arrangements.menu();
  for (const auto& entry : entries) {
    // The index is copied into the action because the entry does not outlive this function. The
    // last value marks the arrangement that is selected now.
    menu.add({entry.name, [&arrangements, index = entry.index] { arrangements.chooseArrangement(index); },
              entry.index == arrangements.selectedArrangementIndex()});
  }
  // Without arrangements there is nothing above to divide off, so the rule is left out.
  if (!entries.empty()) menu.addRule();
  menu.add({"New arrangement", [&arrangements] { arrangements.newArrangement(); }});
  // The duplicate and remove titles are optional and are dereferenced unchecked, so the model must
  // supply both whenever an arrangement is selected.
  if (arrangements.selected()) {
    menu.add({*arrangements.duplicateArrangementTitle(),
              [&arrangements] { arrangements.duplicateSelectedArrangement(); }});
    menu.add({"Rename…", [isRenaming] { isRenaming.set(true); }});
    menu.add({*arrangements.removeArrangementTitle(), [&arrangements] { arrangements.removeSelectedArrangement(); }});
  }
  return menu.view();
}

View nameMenu(SongArrangements& arrangements, const State<bool>& isRenaming) {
  // Passed as a function so that the shown text and the accessible value both follow the selection
  // and any renaming.
  const auto name = [&arrangements] { return arrangements.selectedArrangementName(); };
  const View face = row({.spacing = 3, .padding = {6, 0}},
                        switchOn(name, [](const QString& shown) { return text(shown).font(nameFont).rigid(); })
                            .transition(),
                        icon("menu-down", 9));
  const State<bool> isOpen;
  return withPanel(pressable(face), isOpen, "song-page-arrangement-menu-panel",
                   [&arrangements, isOpen, isRenaming] { return arrangementMenu(arrangements, isOpen, isRenaming); })
      .height(blockHeight)
      .rigid()
      .radius(tokens::radiusChip)
      .ink(tokens::pageText1)
      .help("Arrangement: the order the song is sung in")
      .label("Arrangement")
      .value(name)
      .id("song-page-arrangement-name");
}

View renameField(SongArrangements& arrangements, const State<bool>& isRenaming) {
  // With nothing selected the pointer is null and the field starts empty.
  const auto* selected = arrangements.selected();
  const Field field = textField(selected ? qs(selected->name()) : QString()).bare();
  // The closing menu hands the keyboard back first.
  postToMain(field.get(), [field] { field->beginEditing(true); });
  // The field's own editing state is written to isRenaming, so when editing ends the name button
  // takes its place again.
  return field.font(nameFont)
      .placeholder("Arrangement name")
      .onCommit([&arrangements](const QString& typed) {
        // The index is looked up at commit, not when the field was made.
        arrangements.renameArrangement(arrangements.selectedArrangementIndex(), typed);
      })
      .onCancel([isRenaming] { isRenaming.set(false); })
      .onEditing(isRenaming.setter())
      .padding({6, 0})
      .hugX()
      .size(180, blockHeight)
      .radius(tokens::radiusChip)
      .ink(tokens::pageText1)
      .fill(tokens::pagePress)
      .id("song-page-arrangement-rename");
}

View addButton(SongEditorViewModel& editor) {
  const State<bool> isOpen;
  const auto sections = [&arrangements = editor.arrangements, isOpen] {
    const PanelMenu menu("song-page-arrangement-add-menu", isOpen);
    for (const auto& choice : arrangements.sectionChoices()) {
      // The short label goes in the slot for a shortcut, beside the long one. The section is
      // copied because the choice is gone once the loop ends.
      menu.add({.title = choice.longLabel,
                .action = [&arrangements, section = choice.section] { arrangements.appendToken(section); },
                .shortcut = choice.shortLabel});
    }
    return menu.view();
  };
  // Disabled while the song has no sections, as there would be none to append.
  return withPanel(pressable(icon("add", 11)), isOpen, "song-page-arrangement-add-panel", sections)
      .size(24, blockHeight)
      .radius(tokens::radiusChip)
      .ink(tokens::pageText4)
      .hoverInk(tokens::pageText2)
      .enabled([&editor] { return !editor.song->sections().empty(); })
      .help(SongPage::addSectionHelp)
      .label(SongPage::addSectionHelp)
      .id("song-page-arrangement-add");
}

}  // namespace

View songArrangementBlock(SongEditorViewModel& editor, const LitSection& lit) {
  auto& arrangements = editor.arrangements;
  const auto isNewSong = [&editor] { return editor.pageMode() == SongPageMode::newSong; };
  // Made here, above both views, because it has to outlast the swap from one to the other.
  const State<bool> isRenaming;
  const View name = when(
      isRenaming, [&arrangements, isRenaming] { return renameField(arrangements, isRenaming); },
      [&arrangements, isRenaming] { return nameMenu(arrangements, isRenaming); });
  // A new song hides the name but keeps the chips and the add button. The row keeps its height and
  // scrolls when the chips outgrow it, without showing a bar.
  return scrollRow(row(name.visible([isNewSong] { return !isNewSong(); }),
                       arrangementChipRow(arrangements, lit, addButton(editor))))
      .hidesBar()
      .height(blockHeight)
      .help([isNewSong] { return isNewSong() ? SongPage::newSongArrangementHint : SongPage::arrangementHint; })
      .label("Arrangement")
      .id("song-page-arrangement");
}

}  // namespace qlm
