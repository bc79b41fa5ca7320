/*
 * Derives what the palette shows and does for one row from the kind of action the row holds.
 * `verbsOf`, `previewOf` and `actionOf` each test the kinds in turn, and a kind without a branch
 * takes the plain answer at the end. The verbs put into words what `actionOf` makes of the same
 * row, so a change to one calls for the same change to the other.
 */
#include "models/commands/palette_guide.h"

#include <QTextBoundaryFinder>

#include "platform/strings.h"

namespace qlm::Palette {
namespace {

template <class Kind>
bool does(const Row& row) {
  return std::holds_alternative<Kind>(row.action);
}

QString enterWith(QlmKeyModifiers modifiers) { return chordCaption({QlmKey::enter, modifiers}); }

QString flipVerb(bool isOn) { return isOn ? "Turn off" : "Turn on"; }

bool isToggle(QlmCommand command) {
  return command == QlmCommand::blank || command == QlmCommand::logo || command == QlmCommand::freeze;
}

// The offset after that many characters, or the end.
qsizetype offsetAfter(const QString& text, int characters) {
  // Counts whole graphemes, so a cut never parts a letter from its combining marks.
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
  while (characters-- > 0) {
    // The finder answers -1 once it is past the end, so a short text yields its full size.
    if (boundaries.toNextBoundary() < 0) return text.size();
  }
  return boundaries.position();
}

QString slideText(const QString& text) {
  constexpr int longest = 150;
  constexpr int kept = 147;
  // A text of 150 characters passes untouched; one of 151 becomes its first 147 and the ellipsis.
  return offsetAfter(text, longest) == text.size() ? text : text.left(offsetAfter(text, kept)) + "…";
}

}  // namespace

std::vector<Verb> verbsOf(const Row& row, bool isOn, bool offersSpace) {
  const QString enter = chordCaption(QlmKey::enter);
  const Verb add{enterWith(QlmKeyModifiers::meta), "Add to playlist"};
  if (const QlmCommand* command = row.command()) {
    // Only toggles have a state to flip, so `isOn` is ignored here.
    if (!isToggle(*command)) return {{enter, "Do it", true}};
    return {{enter, flipVerb(isOn), true}, {QlmKeymap::caption(*command), "works without opening this"}};
  }
  if (const SettingsSearchRow* setting = row.setting()) {
    if (!offersSpace) return {{enter, "Open"}};
    return {{enter, "Open"}, {chordCaption(QlmKey::space), flipVerb(setting->isOn == true)}};
  }
  if (does<GoToCue>(row)) return {{enter, "Go to it (stays off air)"}};
  if (does<OpenSong>(row)) return {{enter, "Open in Editor"}, add};
  if (does<FireScripture>(row)) {
    return {{enter, "Show now", true}, {enterWith(QlmKeyModifiers::shift), "Send to Preview"}, add};
  }
  return {{enter, "Do it"}};
}

Preview previewOf(const Row& row, bool isOn) {
  Preview preview{.title = titleOf(row, isOn),
                  .detail = row.previewLine.isEmpty() ? row.detail : row.previewLine};
  if (const QlmCommand* command = row.command()) {
    preview.key = QlmKeymap::caption(*command);
    preview.place = row.detail;
  } else if (const SettingsSearchRow* setting = row.setting()) {
    preview.detail = joinNonEmpty({row.detail, setting->shownValue()});
  } else if (does<OpenSong>(row)) {
    if (row.detail.isEmpty()) preview.detail = "No author";
    preview.slide = row.name;
  } else if (does<FireScripture>(row)) {
    preview.slide = slideText(row.detail);
  }
  return preview;
}

QString titleOf(const Row& row, bool isOn) { return isOn ? row.name + " · on" : row.name; }

Action actionOf(const Row& row, Modifier modifier) {
  if (const auto* open = std::get_if<OpenSong>(&row.action); open && modifier == Modifier::command) {
    return AddSong{open->song};
  }
  const auto* fire = std::get_if<FireScripture>(&row.action);
  // Carries the words the row shows, where the other two scripture actions carry the reference.
  if (fire && modifier == Modifier::shift) return PreviewScripture{row.name, row.detail};
  if (fire && modifier == Modifier::command) return AddScripture{fire->reference};
  // A modifier that means nothing to this kind of row is ignored, so Shift on a command still runs
  // it.
  return row.action;
}

}  // namespace qlm::Palette
