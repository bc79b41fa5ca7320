/*
 * Shows the song's properties as a scrolling row of chips and gives each a panel to edit it in.
 * The chips are derived from the song and the page mode, and chipView picks the kind of chip by
 * its first field. Each chip has one isOpen state, whose copies in the callbacks all act on the
 * same value, so a press, Return, a pick or an outside request can open or close the same panel.
 * Most panels write to the song at once, while the authors are kept in a draft until the panel or
 * the chip goes away.
 */
#include "app/song/page/header_chips.h"

#include "app/kit/kit.h"
#include "app/song/page/chip_panels.h"
#include "app/song/page/page_fields.h"
#include "models/editor/page/page_metrics.h"
#include "models/song/editor/song_editor_view_model.h"

namespace qlm {

using namespace ui;

namespace {

using Chip = Published<SongHeaderChip>;

// The callbacks keep a reference to `chip`, so it has to outlive the button. Text, ink and border
// are read through it and follow the song, whereas the name and the dashes are settled at the
// build.
Button chipButton(const Chip& chip, const State<bool>& isOpen, Builder panel) {
  const auto ink = [&chip] {
    if (chip->isCaution) return tokens::pageCaution;
    return chip->isEmpty ? tokens::pageText4 : tokens::pageText1;
  };
  const auto cautionDot = [] { return songCautionDot().id("song-page-ccli-dot"); };
  const View face = row({.spacing = 8, .padding = {9, 0}},
                        when([&chip] { return chip->isCaution; }, cautionDot).transition(),
                        text([&chip] { return chip->text; }, 12.5, ink).rigid());
  // Any chip but More needs at least one field, as its name comes from the first.
  const QString name = chip->isMore() ? SongPage::moreCaption : info(chip->fields.front()).label;
  return withPanel(pressable(face), isOpen, "song-page-chip-panel-" + chip->id, std::move(panel))
      .height(EditorPageHeaderMetrics::chipHeight)
      .rigid()
      .radius(tokens::radiusControl)
      .border([&chip] { return chip->isCaution ? withAlpha(tokens::pageCaution, 0.45) : tokens::pageLine2; })
      .dashed(chip->isMore())
      .entrance()
      .help(name)
      .label(name)
      .value([&chip] { return chip->isEmpty ? SongPage::emptyValue : chip->text; })
      .id([&chip] { return "song-page-prop-" + chip->id; });
}

// A panel of one field, which has the keyboard at once and closes on Return.
View fieldPanel(SongPropertyField property, const Field& field, const State<bool>& isOpen) {
  // Return only closes the panel here. Storing the text is left to the field that is passed in, or
  // to the close itself in the case of the authors.
  const View dressed = field.bare()
                           .font(tokens::textPageValue)
                           .placeholderInk(tokens::pageText4)
                           .onSubmit([isOpen](const QString&) { isOpen.set(false); })
                           .padding({8, 0})
                           .height(28)
                           .radius(tokens::radiusControl)
                           .ink(tokens::pageText1)
                           .fill(tokens::pagePress)
                           .border(tokens::accentBlue)
                           .label(info(property).label)
                           .id("song-page-" + info(property).id)
                           .autofocus();
  return songChipPopover(info(property).label, dressed);
}

// The names are stored once, however the panel closes: tidied at each keystroke they would lose every
// comma as it is typed.
View authorsChip(SongEditorViewModel& editor, const Chip& chip, const State<bool>& isOpen) {
  constexpr auto authors = SongPropertyField::authors;
  // Empty until something is typed, so that a panel that was merely opened and closed stores
  // nothing.
  const State<std::optional<QString>> draft;
  // Called both when the panel opens or closes and when the chip is shown or hidden; with true it
  // does nothing. Typing "A, B" sets the draft four times and stores the names once.
  const auto commitWhenGone = [&editor, draft](bool isThere) {
    const auto typed = draft();
    if (isThere || !typed) return;
    // Emptied before the commit, so that a second call, when the panel closes and the chip goes
    // too, finds nothing left to store.
    draft.set(std::nullopt);
    editor.properties.commitProperty(authors, *typed);
  };
  const auto panel = [&editor, draft, isOpen] {
    // Shows the draft while there is one and the song's own text otherwise.
    const auto shown = [&editor, draft] { return draft().value_or(SongPage::propertyEditText(editor.song(), authors)); };
    return fieldPanel(authors, textField(shown, draft.setter()).placeholder(SongPage::emptyValue), isOpen);
  };
  const View made = chipButton(chip, isOpen, panel).onShown(commitWhenGone);
  // Covers the panel being closed, while onShown above covers the chip vanishing with its panel
  // still open.
  isOpen.published().onChange(made.get(), commitWhenGone);
  return made;
}

View ccliChip(SongEditorViewModel& editor, const Chip& chip, const State<bool>& isOpen) {
  const auto panel = [&editor, isOpen] {
    // Read each time the panel is built, so the placeholder suits the mode of the page at that
    // moment.
    const bool isNeeded = editor.pageMode() == SongPageMode::song;
    return fieldPanel(SongPropertyField::ccli,
                      songTextValue(editor, SongPropertyField::ccli)
                          .placeholder(isNeeded ? SongPage::ccliNeededPlaceholder : SongPage::emptyValue),
                      isOpen);
  };
  // A focus request opens the panel and does not look for the field, which takes the keyboard by
  // itself as it appears.
  return honouring(editor.ccliFocus, chipButton(chip, isOpen, panel), [isOpen] { isOpen.set(true); });
}

View moreChip(SongEditorViewModel& editor, const Chip& chip, const State<bool>& isOpen,
              const Published<int>& requests) {
  // An open panel keeps the keys from the console, so it answers the one that opened it.
  const auto closeOnDetailsKey = [isOpen](const QKeyEvent& key) {
    const bool closes = isKey(key, Qt::Key_I, Qt::ControlModifier);
    if (closes) isOpen.set(false);
    return closes;
  };
  // The fields are read when the panel is built, so each opening lists those that the chip holds
  // by then.
  const View made = chipButton(chip, isOpen, [&editor, &chip, closeOnDetailsKey, isOpen] {
    return songMorePopover(editor, chip->fields, [isOpen] { isOpen.set(false); }).onKey(closeOnDetailsKey).autofocus();
  });
  // A request toggles: it closes the panel if it is open. The value of the counter does not
  // matter, only that it changed.
  requests.onChange(made.get(), [isOpen] { isOpen.set(!isOpen()); });
  return made;
}

View chipView(SongEditorViewModel& editor, const Chip& chip, const Published<int>& moreRequests) {
  // One state for each chip, handed on by copy to whatever opens or closes its panel.
  const State<bool> isOpen;
  // Tested before the switch, because the first field of a More chip would otherwise send it to
  // the chip of that one property.
  if (chip->isMore()) return moreChip(editor, chip, isOpen, moreRequests);
  switch (chip->fields.front()) {
    case SongPropertyField::authors: return authorsChip(editor, chip, isOpen);
    case SongPropertyField::ccli: return ccliChip(editor, chip, isOpen);
    case SongPropertyField::key:
      return chipButton(chip, isOpen,
                        [&editor, isOpen] { return songKeyGridPopover(editor, [isOpen] { isOpen.set(false); }); });
    // What is left is treated as tags: the panel is always the tag editor, whatever the field. A
    // new kind of chip therefore needs a case of its own above.
    default:
      return chipButton(chip, isOpen, [&editor] {
        return songChipPopover(info(SongPropertyField::tags).label, songTagsValue(editor)).width(300);
      });
  }
}

// The chip of no tags becomes that of the first, so that its panel stays open for the second.
QString keyOf(const SongHeaderChip& chip) { return chip.id == info(SongPropertyField::tags).id ? "tag-0" : chip.id; }

}  // namespace

View songHeaderChipsRow(SongEditorViewModel& editor, const Published<int>& moreRequests) {
  // The list is worked out anew from the song and matched by keyOf. `moreRequests` is held by
  // reference and must outlive the row.
  const View chips = forEach(
      row({.spacing = 6}), [&editor] { return SongPage::headerChips(editor.song(), editor.pageMode()); }, keyOf,
      [&editor, &moreRequests](const Chip& chip) { return chipView(editor, chip, moreRequests); });
  return scrollRow(chips).hidesBar().height(EditorPageHeaderMetrics::chipHeight).id("song-page-properties");
}

}  // namespace qlm
