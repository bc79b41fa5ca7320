/*
 * Supplies the fields, buttons and menu rows from which the song page and its panels are put
 * together. Text goes from a field straight to the song's properties, and what is shown is read
 * back from the song. Moving the keyboard takes two halves: songTitleField holds the keys and asks
 * for the words' focus, and honouring moves the focus once its view is shown and then delivers the
 * held keys. Tags are a list of items that ends in one for adding, which swaps between a button
 * and a field.
 */
#include "app/song/page/page_fields.h"

#include "app/editor/page/compact_page.h"
#include "app/editor/page/held_keys.h"
#include "app/kit/kit.h"
#include "models/song/editor/song_editor_view_model.h"
#include "models/song/song_details.h"
#include "models/song/song_texts.h"
#include "platform/main_queue.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int tagHeight = 22;
constexpr qreal tagSize = 12.5;

View tagChip(const QString& tag, Action remove) {
  const auto chip = row({.spacing = 4, .padding = {7, 0}}, text(tag, tagSize, tokens::pageText1));
  // Hidden by opacity and not taken out, so it keeps its place and the tag does not change width
  // under the pointer.
  chip->add(pressable(icon("close", 9), std::move(remove))
                .ink(tokens::pageText3)
                .help("Remove")
                .label("Remove " + tag)
                .opacity(shownWhile(chip->hovered())));
  return chip.height(tagHeight).radius(tokens::radiusBadge).fill(tokens::pageTag);
}

// A comma adds the tag and keeps the field open; Return and leaving add it and close.
View tagField(SongProperties& properties, const State<bool>& isAdding) {
  const Field field = textField(QString()).bare();
  // The field is emptied before the tag is added. After Return, finish can run again as the field
  // loses the keyboard, and it must not find the same text a second time.
  const auto commit = [&properties, field] {
    const QString typed = field->text();
    field->setText({});
    properties.addTag(typed);
  };
  const auto finish = [commit, isAdding] {
    commit();
    isAdding.set(false);
  };
  return field.font(tagSize)
      .onEdit([commit](const QString& typed) {
        // SongChipList decides whether the text is complete; until then nothing is stored and
        // typing goes on.
        if (SongChipList::commits(typed)) commit();
      })
      .onSubmit([finish](const QString&) { finish(); })
      .onEditing([finish](bool isEditing) {
        // Only the end of editing matters, as the start is reported through the same callback.
        if (!isEditing) finish();
      })
      .ink(tokens::pageText1)
      .hugX()
      .height(tagHeight)
      .label("Add tag")
      .id("song-page-tags-field")
      .autofocus();
}

// A tag, or the control after the last of them.
struct TagItem {
  // Cannot clash with a tag, whose indices start at 0.
  static constexpr int adder = -1;

  // The default makes an item without arguments the adder, on which songTagsValue relies for its
  // last item.
  int index = adder;
  QString tag;

  // Compares the text as well, so a different tag at the same index counts as a change.
  bool operator==(const TagItem&) const = default;
};

}  // namespace

// The condition gives only the targets 1 and 0; the values between them come from the animation.
Value<double> shownWhile(Value<bool> condition, MotionToken token) {
  return animated([condition] { return condition() ? 1.0 : 0.0; }, token);
}

View honouring(FocusRequest& request, View view, Action focus) {
  const State<bool> isShown;
  return view.onShown(isShown.setter()).effect([&request, view, isShown, focus] {
    // The order matters: take uses the request up, so it is asked only once the view is shown. A
    // request made earlier stays pending, and the effect runs again when isShown changes.
    if (!isShown() || !request.take()) return;
    // Left to a later turn of the main queue. The held keys come after `focus`, or they would go
    // to whatever had the keyboard before.
    postToMain(view.get(), [focus] {
      focus();
      deliverHeldKeys();
    });
  });
}

Button withPanel(Button button, const State<bool>& isOpen, const QString& panelId, Builder content) {
  // A press toggles, and onClose writes the state back when the popover closes by other means;
  // without that the next press would only set it to false.
  return button.onPress([isOpen] { isOpen.set(!isOpen()); })
      .fill([isOpen] { return isOpen() ? tokens::pagePress : transparent; })
      .hoverFill([isOpen] { return isOpen() ? tokens::pagePress : tokens::pageHover; })
      .popoverWhile(isOpen, std::move(content), {.id = panelId, .onClose = [isOpen] { isOpen.set(false); }});
}

View songPopItem(PopItem item) {
  const View line = row({.spacing = 8, .padding = {8, 0}},
                        icon("check", 11).ink(tokens::pageText2).width(14).visible(item.isChecked),
                        text(item.title, 13, tokens::pageText1), spacer(12),
                        item.shortcut.isEmpty() ? View() : text(item.shortcut, 12, tokens::pageText4));
  // Only the action is moved out of the item, which is why the title and the check can still be
  // used below.
  return pressable(line, std::move(item.action))
      .label(item.title)
      .selected(item.isChecked)
      .height(28)
      .radius(tokens::radiusChip)
      .hoverFill(tokens::pageHover);
}

View songPopRule() { return divider(tokens::pageLine).margin({2, 4}); }

View songTitleField(SongEditorViewModel& editor) {
  // The title is stored on each edit, so Return has nothing to save and just moves on to the
  // words.
  const Field field = textField([&editor] { return qs(editor.song->title()); },
                                [&editor](const QString& typed) { editor.properties.setTitle(typed); })
                          .bare()
                          .font(pageTitleFont)
                          .placeholder(SongPage::untitledPlaceholder)
                          .placeholderInk(tokens::pageText4)
                          .onSubmit([&editor](const QString&) {
                            // Held before the request, so that keys typed while the focus is on
                            // its way are kept for the words.
                            holdKeys();
                            editor.wordsFocus.request();
                          })
                          .ink(tokens::textPrimary)
                          .label("Title")
                          .id("song-editor-title");
  // The field itself is the view to be shown, so a request for the title waits until the field is
  // on screen.
  return honouring(editor.titleFocus, field, [field] { field->beginEditing(true); });
}

Field songTextValue(SongEditorViewModel& editor, SongPropertyField field) {
  // Each edit goes through commitProperty, which makes this unfit for text that is tidied as it is
  // stored; the authors chip puts a draft in between for that reason.
  return textField([&editor, field] { return SongPage::propertyEditText(editor.song(), field); },
                   [&editor, field](const QString& typed) { editor.properties.commitProperty(field, typed); })
      .bare()
      .font(tokens::textPageValue)
      .placeholder(SongPage::emptyValue)
      .placeholderInk(tokens::pageText4)
      .padding({6, 0})
      .height(26)
      .radius(tokens::radiusBadge)
      .ink(tokens::pageText1)
      .hoverFill(tokens::pageHover)
      .selectedFill(tokens::pagePress)
      .label(info(field).label)
      .id("song-page-" + info(field).id);
}

View songTagsValue(SongEditorViewModel& editor) {
  const auto items = [&editor] {
    std::vector<TagItem> all;
    // The index is the size before the push: two tags give 0 and 1, and the adder follows with -1.
    for (const auto& tag : editor.song->tags()) all.push_back({int(all.size()), qs(tag)});
    all.emplace_back();
    return all;
  };
  // Kept outside the items, so the field stays open while tags are added before it.
  const State<bool> isAdding;
  const auto addButton = [isAdding] {
    return pressable(text(SongPage::addTag).font(tagSize), [isAdding] { isAdding.set(true); })
        .ink(tokens::pageText4)
        .hoverInk(tokens::pageText2)
        .height(tagHeight)
        .id("song-page-tags-add");
  };
  const auto build = [&editor, isAdding, addButton](const TagItem& item) -> View {
    if (item.index == TagItem::adder)
      return when(isAdding, [&editor, isAdding] { return tagField(editor.properties, isAdding); }, addButton);
    // Removes by index and not by text, so of two equal tags the one that was pressed goes.
    return tagChip(item.tag, [&editor, index = item.index] { editor.properties.removeTag(index); });
  };
  // Keyed by index, so the adder has the same key however many tags there are, and a comma does
  // not cost the user the field being typed in.
  return forEach(flow({.spacing = 6, .padding = {6, 4}, .lineSpacing = 4}), items, &TagItem::index, build);
}

}  // namespace qlm
