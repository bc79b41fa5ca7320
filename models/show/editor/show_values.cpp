/*
 * Turns the show editor's small enums into text and back, and holds the plain logic behind its
 * menus and panels. Switches and a table give the names and protocol kinds, and the block kind
 * lookups in the other direction search the listed kinds through those same functions, so the two
 * directions stay in step. The insert menu carries state from call to call: its query narrows the
 * items, and typing or deleting then puts the highlight back on a shown, enabled item. The panel
 * functions work from their arguments alone.
 */
#include <algorithm>

#include "models/show/colour_text.h"
#include "models/show/editor/show_block_values.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/editor/show_insert_menu.h"
#include "models/show/editor/show_layout_values.h"
#include "models/show/editor/show_new_slide.h"
#include "models/show/editor/show_style_values.h"
#include "models/show/editor/show_text_format.h"

namespace qlm {
namespace {

// A kind from its raw value, by looking through all of them.
template <class Kind, std::size_t N>
std::optional<Kind> fromRaw(const std::array<Kind, N>& all, const QString& raw) {
  // Compares against rawValue itself, so a spelling is written in one place. The match is exact
  // and case sensitive; text that fits no kind gives none.
  const auto found = std::ranges::find_if(all, [&](Kind kind) { return rawValue(kind) == raw; });
  return found == all.end() ? std::nullopt : std::optional(*found);
}

}  // namespace

QString rawValue(ShowBlockKind kind) {
  switch (kind) {
    case ShowBlockKind::background: return "background";
    case ShowBlockKind::lowerThird: return "lowerThird";
    case ShowBlockKind::qr: return "qr";
    case ShowBlockKind::countdown: return "countdown";
    case ShowBlockKind::audio: return "audio";
    case ShowBlockKind::transition: return "transition";
  }
  // The switch has no default, which lets a compiler warn when a new kind lacks a case. A value
  // outside the enum ends here as an empty string.
  return {};
}

std::optional<ShowBlockKind> showBlockKind(const QString& raw) { return fromRaw(allShowBlockKinds, raw); }

bool isElementKind(ShowBlockKind kind) {
  return kind != ShowBlockKind::audio && kind != ShowBlockKind::transition;
}

pb::BlockKind blockLineKind(ShowBlockKind kind) {
  switch (kind) {
    case ShowBlockKind::background: return pb::BLOCK_KIND_BACKGROUND;
    case ShowBlockKind::lowerThird: return pb::BLOCK_KIND_LOWER_THIRD;
    case ShowBlockKind::qr: return pb::BLOCK_KIND_QR;
    case ShowBlockKind::countdown: return pb::BLOCK_KIND_COUNTDOWN;
    case ShowBlockKind::audio: return pb::BLOCK_KIND_AUDIO_CUE;
    case ShowBlockKind::transition: return pb::BLOCK_KIND_TRANSITION;
  }
  return pb::BLOCK_KIND_UNSPECIFIED;
}

std::optional<ShowBlockKind> showBlockKind(pb::BlockKind kind) {
  // Searches with blockLineKind as the projection, so a new pair is added there and works both
  // ways. A protocol kind that no listed block maps to gives none.
  const auto found = std::ranges::find(allShowBlockKinds, kind, blockLineKind);
  return found == allShowBlockKinds.end() ? std::nullopt : std::optional(*found);
}

// The pointer leads into this control's own variant, so it holds only while the control lives and
// keeps the same alternative. Null means the control is neither a choice nor a colour.
const ShowBlockChoices* ShowBlockControl::choices() const {
  if (const auto* choice = std::get_if<Choice>(&control)) return &choice->choices;
  if (const auto* colour = std::get_if<Colour>(&control)) return &colour->choices;
  return nullptr;
}

// Answers a pointer into the row's settings, or null for an unknown id. Changing the settings list
// can leave it dangling.
const ShowBlockSetting* ShowBlockRow::setting(const QString& id) const {
  const auto found = std::ranges::find(settings, id, &ShowBlockSetting::id);
  return found == settings.end() ? nullptr : &*found;
}

QString rawValue(ShowTextToggle toggle) {
  switch (toggle) {
    case ShowTextToggle::bold: return "bold";
    case ShowTextToggle::italic: return "italic";
    case ShowTextToggle::underline: return "underline";
    case ShowTextToggle::strike: return "strike";
  }
  return {};
}

QString label(ShowTextToggle toggle) {
  switch (toggle) {
    case ShowTextToggle::bold: return "Bold";
    case ShowTextToggle::italic: return "Italic";
    case ShowTextToggle::underline: return "Underline";
    case ShowTextToggle::strike: return "Strikethrough";
  }
  return {};
}

bool isSet(ShowTextToggle toggle, const pb::InlineStyle& style) {
  switch (toggle) {
    case ShowTextToggle::bold: return style.bold();
    case ShowTextToggle::italic: return style.italic();
    case ShowTextToggle::underline: return style.underline();
    case ShowTextToggle::strike: return style.strike();
  }
  return false;
}

QString rawValue(ShowTextColourKind kind) { return kind == ShowTextColourKind::text ? "text" : "highlight"; }

QString title(ShowTextColourKind kind) {
  return kind == ShowTextColourKind::text ? "Text color" : "Background color";
}

QString rawValue(ShowStyleScope scope) { return scope == ShowStyleScope::slide ? "slide" : "deck"; }

QString title(ShowStyleScope scope) { return scope == ShowStyleScope::slide ? "This slide" : "Deck"; }

QString rawValue(ShowStyleKey key) {
  switch (key) {
    case ShowStyleKey::background: return "background";
    case ShowStyleKey::font: return "font";
    case ShowStyleKey::size: return "size";
  }
  return {};
}

// Built from the raw value, so "font" becomes "Font". Changing a raw value therefore changes the
// label too.
QString label(ShowStyleKey key) {
  const QString raw = rawValue(key);
  return raw.left(1).toUpper() + raw.mid(1);
}

bool ShowStyleItem::operator==(const ShowStyleItem& other) const {
  // Swatches are compared with sameColour, not as plain text. The has_value test comes first, so
  // both are present when they are dereferenced, and two absent swatches count as equal.
  const bool sameSwatch =
      swatch.has_value() == other.swatch.has_value() && (!swatch || sameColour(*swatch, *other.swatch));
  return key == other.key && value == other.value && title == other.title && choices == other.choices &&
         isColor == other.isColor && overridden == other.overridden && blocked == other.blocked &&
         sameSwatch && isDefault == other.isDefault && offersDefault == other.offersDefault;
}

QString rawValue(ShowInsertKind kind) {
  switch (kind) {
    case ShowInsertKind::text: return "text";
    case ShowInsertKind::slideBreak: return "slideBreak";
    case ShowInsertKind::image: return "image";
    case ShowInsertKind::video: return "video";
    case ShowInsertKind::audio: return "audio";
    case ShowInsertKind::transition: return "transition";
    case ShowInsertKind::lowerThird: return "lowerThird";
    case ShowInsertKind::qr: return "qr";
    case ShowInsertKind::countdown: return "countdown";
  }
  return {};
}

ShowInsertMenu::ShowInsertMenu(int caret, std::vector<ShowInsertItem> items)
    : caret(caret), all(std::move(items)) {
  // Searches the member, because the items argument has already been moved from. With no enabled
  // item the highlight is left as it was.
  const auto first = std::ranges::find_if(all, &ShowInsertItem::isEnabled);
  if (first != all.end()) selected = first->kind;
}

std::vector<ShowInsertItem> ShowInsertMenu::items() const {
  // A query of spaces alone keeps the full list. Otherwise an item stays when its title or its raw
  // value contains the query, ignoring case: " QR " becomes "qr" and finds the qr kind whatever
  // its title. Disabled items are kept as well.
  const QString wanted = query.trimmed().toLower();
  if (wanted.isEmpty()) return all;
  std::vector<ShowInsertItem> kept;
  for (const ShowInsertItem& item : all) {
    if (item.title.toLower().contains(wanted) || rawValue(item.kind).toLower().contains(wanted))
      kept.push_back(item);
  }
  return kept;
}

// Looks for the highlight among the items the query shows, so a kind that is filtered out or
// disabled gives none even while selected still names it.
std::optional<ShowInsertItem> ShowInsertMenu::current() const {
  for (const ShowInsertItem& item : items()) {
    if (item.kind == selected && item.isEnabled()) return item;
  }
  return std::nullopt;
}

// Steps through the shown, enabled items only and wraps at both ends. With none of them the
// highlight stays unchanged.
void ShowInsertMenu::move(int step) {
  std::vector<ShowInsertKind> enabled;
  for (const ShowInsertItem& item : items()) {
    if (item.isEnabled()) enabled.push_back(item.kind);
  }
  if (enabled.empty()) return;
  const auto found = selected ? std::ranges::find(enabled, *selected) : enabled.end();
  const long n = std::ssize(enabled);
  // Without a highlight in the list, a step down starts just before the first item and a step up
  // starts on it. With three items, step 1 gives -1 + 1 = 0, the first, and step -1 gives 0 - 1 =
  // -1, which wraps to 2, the last.
  const long at = found != enabled.end() ? found - enabled.begin() : (step > 0 ? -1 : 0);
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder to keep the index in range.
  selected = enabled[std::size_t((((at + step) % n) + n) % n)];
}

// A kind that is hidden by the query or disabled is ignored, and the old highlight stays.
void ShowInsertMenu::select(ShowInsertKind kind) {
  for (const ShowInsertItem& item : items()) {
    if (item.kind == kind && item.isEnabled()) selected = kind;
  }
}

// Leaves a highlight that is still usable alone, so narrowing the query doesn't make it jump.
// Otherwise it goes to the first enabled item shown, or to none.
void ShowInsertMenu::keepHighlight() {
  if (current()) return;
  const auto shown = items();
  const auto first = std::ranges::find_if(shown, &ShowInsertItem::isEnabled);
  selected = first == shown.end() ? std::nullopt : std::optional(first->kind);
}

bool ShowInsertMenu::type(const QString& text) {
  query += text;
  keepHighlight();
  // False means that no item matches any more. Disabled matches still count, so true doesn't
  // promise a highlight.
  return !items().empty();
}

bool ShowInsertMenu::deleteBackward() {
  // False tells the caller that the query was already empty and nothing was deleted.
  if (query.isEmpty()) return false;
  query.chop(1);
  keepHighlight();
  return true;
}

namespace {

struct LayoutNames {
  pb::LayoutKind kind;
  const char* name;
  const char* wire;
};
// The first row is also the fallback for a kind that isn't listed, so Auto has to stay at the
// front.
constexpr std::array layoutTable{
    LayoutNames{pb::LAYOUT_KIND_AUTO, "Auto", "auto"},
    LayoutNames{pb::LAYOUT_KIND_TEXT_LEFT, "Text left", "text_left"},
    LayoutNames{pb::LAYOUT_KIND_TEXT_RIGHT, "Text right", "text_right"},
    LayoutNames{pb::LAYOUT_KIND_STACKED, "Stacked", "stacked"},
    LayoutNames{pb::LAYOUT_KIND_SPOTLIGHT, "Spotlight", "spotlight"},
    LayoutNames{pb::LAYOUT_KIND_CENTRED, "Centred", "centred"},
    LayoutNames{pb::LAYOUT_KIND_LEFT, "Left", "left"},
    LayoutNames{pb::LAYOUT_KIND_TOP, "Top", "top"},
    LayoutNames{pb::LAYOUT_KIND_FREE, "Free", "free"},
};

// The reference leads into the constant table, so callers may keep it or its strings for the life
// of the program.
const LayoutNames& namesOf(pb::LayoutKind kind) {
  const auto found = std::ranges::find(layoutTable, kind, &LayoutNames::kind);
  return found == layoutTable.end() ? layoutTable.front() : *found;
}

}  // namespace

QString layoutName(pb::LayoutKind kind) { return namesOf(kind).name; }
QString layoutWireName(pb::LayoutKind kind) { return namesOf(kind).wire; }

std::optional<QByteArray> ShowLayoutPreviews::png(int slideIndex, const QString& id) const {
  // The pictures belong to one slide at a time. Asking for another slide gives none, so an old
  // slide's previews aren't shown under the new one.
  if (slideIndex != slide || pngs.empty()) return std::nullopt;
  const auto found = pngs.find(id);
  return found == pngs.end() ? std::nullopt : std::optional(found->second);
}

QString rawValue(ShowNewSlideKind kind) {
  switch (kind) {
    case ShowNewSlideKind::text: return "text";
    case ShowNewSlideKind::media: return "media";
    case ShowNewSlideKind::blank: return "blank";
    case ShowNewSlideKind::copy: return "copy";
  }
  return {};
}

ShowEditorPanelFace ShowEditorPanelModel::face(bool picked, bool selected) {
  // A pick wins over a selected element; the slide's own face is what remains when there is
  // neither.
  if (picked) return ShowEditorPanelFace::picked;
  return selected ? ShowEditorPanelFace::element : ShowEditorPanelFace::slide;
}

QString ShowEditorPanelModel::scopeTitle(ShowStyleScope scope, int slide) {
  if (scope == ShowStyleScope::deck) return "All slides";
  // Slides count from 0 but are shown from 1. The index is widened before the addition, so the
  // largest int doesn't overflow, and a negative index reads as "Slide 1".
  return QString("Slide %1").arg(qint64(std::max(slide, 0)) + 1);
}

QString ShowEditorPanelModel::swatchName(ShowTextColourKind kind, const pb::PaletteEntry& entry) {
  // For a highlight, an entry without a colour means no highlight at all. For text the same entry
  // keeps its palette name.
  if (kind == ShowTextColourKind::highlight && !entry.has_color()) return "None";
  return QString::fromStdString(entry.name());
}

bool ShowEditorPanelModel::isCustomFill(const std::optional<QString>& fill, const QStringList& presets) {
  if (!fill) return false;
  // Hex colours can differ in letter case, so "#FFAA00" still matches a preset "#ffaa00". No fill
  // at all isn't custom.
  return !presets.contains(*fill, Qt::CaseInsensitive);
}

QString ShowEditorPanelModel::backgroundMediaTitle(const std::optional<ShowSlideMediaLine>& line) {
  if (!line) return mediaTitle;
  return line->isVideo ? videoTitle : pictureTitle;
}

std::optional<QString> ShowEditorPanelModel::fontSourceDetail(const std::optional<QString>& source) {
  if (!source) return std::nullopt;
  return "· " + *source;
}

}  // namespace qlm
