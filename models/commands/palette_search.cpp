/*
 * Builds the palette's groups from a few fixed entries and from what the callbacks in `Sources`
 * answer. `search` tries the groups in a set order, screens first and songs last, and `browse`
 * fills the list while the query is empty. Fixed entries match by how their name or words begin
 * and cues by any part of the title, while finding songs and passages is left to their sources.
 * Nothing from a source is kept between calls.
 */
#include "models/commands/palette_search.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/strings.h"

namespace qlm::Palette {
namespace {

// Rows per group: four when all scopes share the list, twelve when one scope has it to itself.
// Screens and Library are short and go uncapped.
constexpr std::size_t allCap = 4;
constexpr std::size_t scopedCap = 12;

using Rows = std::vector<Row>;

// A row that is always there, with the words besides its name that find it.
struct Entry {
  Row row;
  QStringList words;
};

// Calling an unset std::function throws, so an unset source gives a default answer instead: an
// empty list, an empty name, false or no passage.
template <class Answer, class... Parameters>
Answer ask(const std::function<Answer(Parameters...)>& source, const auto&... arguments) {
  return source ? source(arguments...) : Answer();
}

// The first boundary after the start falls before the end only if a second grapheme follows, so a
// letter with a combining accent still counts as one. The text must not be empty.
bool hasSeveralCharacters(const QString& text) {
  return QTextBoundaryFinder(QTextBoundaryFinder::Grapheme, text).toNextBoundary() < text.size();
}

// The minimum matters: resizing to the cap alone would pad a short list with blank rows.
Rows capped(Rows rows, std::size_t cap) {
  rows.resize(std::min(rows.size(), cap));
  return rows;
}

// A group without rows is dropped, heading and all. A passage with no verses bypasses this, to
// keep its note.
void addGroup(std::vector<Group>& groups, const QString& label, Rows rows) {
  if (!rows.empty()) groups.push_back({label, std::move(rows)});
}

// `previewOf` shows the detail as the place where the command acts, and the help as its
// description.
Row commandRow(QlmCommand command) {
  const QlmKeyBinding& binding = QlmKeymap::binding(command);
  return {.id = "cmd:" + binding.identifier,
          .name = binding.label,
          .detail = command == QlmCommand::clearLayerProp ? "Overlay layer only" : "All audience screens",
          .action = command,
          .previewLine = binding.help};
}

std::vector<Entry> screenEntries() {
  return {{commandRow(QlmCommand::blank), {"black", "blackout", "cut", "kill", "panic", "blank"}},
          {commandRow(QlmCommand::logo), {"holding", "slide", "logo"}},
          {commandRow(QlmCommand::freeze), {"hold", "frame", "still"}},
          {commandRow(QlmCommand::clearLayerProp), {"overlay", "lower", "third", "drop", "graphic"}},
          {{"local:stage", "Stage message…", "Type what the platform should read", StageMessage{}},
           {"stage", "message", "tell", "band", "countdown"}}};
}

// Built anew for each search, so the rescan row tells whether a scan is running now.
std::vector<Entry> libraryEntries(const Sources& sources) {
  const QString detail =
      ask(sources.isRescanning) ? "A rescan is running." : "Find songs, media and shows changed on disk.";
  return {{{"local:themes", "Themes", "Open the theme editor on the last theme edited.", OpenThemes{}},
           {"style", "design", "edit theme"}},
          {{"local:rescan", "Rescan library", detail, RescanLibrary{}},
           {"scan", "refresh", "reload", "library"}}};
}

// Only beginnings count, so an empty query finds them all.
Rows matching(const std::vector<Entry>& entries, const QString& query) {
  // The query is compared as one phrase: “edit th” finds Themes through “edit theme”, but “theme
  // edit” finds nothing.
  const auto begins = [&](const QString& word) { return word.startsWith(query, Qt::CaseInsensitive); };
  Rows rows;
  for (const Entry& entry : entries) {
    if (begins(entry.row.name) || std::ranges::any_of(entry.words, begins)) rows.push_back(entry.row);
  }
  return rows;
}

const Entry& assistantEntry() {
  static const Entry entry{{assistantRowId, "AI assistant", "Let an AI assistant use Quillmere, and choose what it may do.",
                            OpenAssistant{}},
                           {"ai", "assistant", "agent", "permissions"}};
  return entry;
}

Rows settingsRows(const Sources& sources, const QString& query) {
  Rows rows;
  for (const SettingsSource& source : sources.settings) {
    for (const SettingsSearchRow& entry : source.rows()) {
      if (entry.matches(query))
        rows.push_back({"setting:" + entry.id, entry.name, entry.path(), OpenSettings{entry}});
    }
  }
  // The assistant's drawer is found among the settings, though it opens on its own.
  if (!matching({assistantEntry()}, query).empty()) rows.push_back(assistantEntry().row);
  // Names that begin with the query come before rows found in other ways, and each half keeps its
  // order. For “phon”, “Phones may connect” passes a “Port” found by the word “phones”. This has
  // to happen before the caller caps the list, or a better match could be cut off.
  std::ranges::stable_partition(rows, [&](const Row& row) {
    const SettingsSearchRow* setting = row.setting();
    return setting ? setting->nameStartsWith(query) : row.name.startsWith(query, Qt::CaseInsensitive);
  });
  return rows;
}

// Names only the first verse. The whole passage appends its end, so John 3:16–21 and its verse 16
// get different ids: “verse:43:3:16-21” and “verse:43:3:16”.
QString verseId(const pb::ScriptureRef& reference) {
  return qformat("verse:{}:{}:{}", reference.book(), reference.chapter(), reference.from_verse());
}

std::optional<Row> wholePassageRow(const Passage& passage, const QString& translation) {
  const pb::ScriptureRef& range = passage.reference;
  // A single verse needs no row for the whole, and a range that starts at 0 or does not rise
  // cannot be named.
  if (passage.verses.size() < 2 || range.from_verse() == 0 || range.from_verse() >= range.to_verse()) {
    return std::nullopt;
  }
  QStringList texts;
  for (const VerseHit& verse : passage.verses) texts << verse.text;
  const QString first = passage.title.isEmpty() ? passage.verses.front().label
                                                : qformat("{}:{}", passage.title, range.from_verse());
  // A whole chapter is asked for up to the largest verse number there could be; name the last one.
  const std::uint32_t last = std::min(range.to_verse(), passage.verses.back().reference.from_verse());
  // For Psalm 23, asked for as verses 1 to 65535 with six found, the name ends at min(65535, 6) =
  // 6, while the id and the action keep the range as asked.
  return Row{.id = qformat("{}-{}", verseId(range), range.to_verse()),
             .name = qformat("{}–{}", first, last),
             .detail = texts.join(' '),
             .action = FireScripture{range},
             .previewLine = joinNonEmpty({translation, counted(texts.size(), "verse")})};
}

Group passageGroup(const QString& query, const Passage& passage, std::size_t cap) {
  const QString title = passage.title.isEmpty() ? query : passage.title;
  if (passage.verses.empty())
    return {.label = title, .note = "That passage isn’t in the installed translations."};

  const QString translation = qs(passage.reference.translation()).toUpper();
  Group group{.label = joinNonEmpty({title, translation})};
  // The whole passage goes first and counts towards the cap, so a cap of four leaves room for
  // three single verses.
  if (auto whole = wholePassageRow(passage, translation)) group.rows.push_back(std::move(*whole));
  for (const VerseHit& verse : passage.verses) {
    if (group.rows.size() == cap) break;
    group.rows.push_back({verseId(verse.reference), verse.label, verse.text, FireScripture{verse.reference},
                          joinNonEmpty({translation, "1 verse"})});
  }
  return group;
}

QString playlistLabel(const Sources& sources) {
  const QString name = ask(sources.playlistName).trimmed();
  return name.isEmpty() ? "Playlist" : name;
}

Rows cueRows(const Sources& sources, const QString& query) {
  const std::vector<Cue> cues = ask(sources.cues);
  Rows rows;
  for (std::size_t at = 0; at < cues.size(); ++at) {
    const Cue& cue = cues[at];
    if (!cue.title.contains(query, Qt::CaseInsensitive)) continue;
    // The position counts all cues, not just the matches, and starts at 1. It is separate from
    // `itemIndex`, which is what the action uses.
    rows.push_back({qformat("cue:{}", cue.itemIndex), cue.title, cue.meta, GoToCue{cue.itemIndex},
                    joinNonEmpty({cue.meta, qformat("item {} of {}", at + 1, cues.size())})});
  }
  return rows;
}

// A song found by the nearest spelling of what was typed says so, since neither its title nor its
// words show the typed word.
QString songDetail(const SongHit& hit, const QString& query) {
  // Each typed word may be in either the title or the detail. An empty query has no words, so
  // browsed songs keep their plain detail.
  const QStringList typed = query.split(' ', Qt::SkipEmptyParts);
  const bool shows = std::ranges::all_of(typed, [&](const QString& word) {
    return hit.title.contains(word, Qt::CaseInsensitive) || hit.detail.contains(word, Qt::CaseInsensitive);
  });
  if (shows) return hit.detail;
  return joinNonEmpty({qformat("Spelled like “{}”", query.trimmed()), hit.detail}, " · ");
}

Rows songRows(const std::vector<SongHit>& hits, const QString& query) {
  Rows rows;
  for (const SongHit& hit : hits)
    rows.push_back({qformat("song:{}", hit.id), hit.title, songDetail(hit, query), OpenSong{hit.id}});
  return rows;
}

}  // namespace

std::vector<Group> search(const Sources& sources, const QString& query, Scope scope) {
  const auto looksIn = [scope](Scope place) { return scope == Scope::all || scope == place; };
  const std::size_t cap = scope == Scope::all ? allCap : scopedCap;

  std::vector<Group> groups;
  if (scope == Scope::all) {
    addGroup(groups, "Screens", matching(screenEntries(), query));
    addGroup(groups, "Library", matching(libraryEntries(sources), query));
    addGroup(groups, "Settings", capped(settingsRows(sources, query), cap));
  }
  if (looksIn(Scope::scripture)) {
    // A passage without verses still adds its group, which then shows the note; only a query that
    // is no reference adds nothing.
    if (const auto passage = ask(sources.scripture, query))
      groups.push_back(passageGroup(query, *passage, cap));
  }
  // One letter would match nearly every title.
  if (!hasSeveralCharacters(query)) return groups;
  if (looksIn(Scope::playlist))
    addGroup(groups, playlistLabel(sources), capped(cueRows(sources, query), cap));
  if (looksIn(Scope::songs))
    addGroup(groups, "Songs", capped(songRows(ask(sources.songs, query), query), cap));
  return groups;
}

std::vector<Group> browse(const Sources& sources, Scope scope, const std::vector<Row>& recents) {
  std::vector<Group> groups;
  switch (scope) {
    case Scope::all:
      // Added directly because only this group is a strip; the empty query matches every entry.
      groups.push_back({.label = "Screens", .rows = matching(screenEntries(), {}), .isStrip = true});
      addGroup(groups, "Recent", recents);
      break;
    case Scope::playlist: addGroup(groups, playlistLabel(sources), cueRows(sources, {})); break;
    case Scope::songs: addGroup(groups, "Songs", songRows(ask(sources.browseSongs), {})); break;
    case Scope::scripture: break;
  }
  return groups;
}

}  // namespace qlm::Palette
