/*
 * Names the settings panes, picks the badge for each and tests search rows against a typed query.
 * Both sides of a search are lowercased and cut into words by the same function, so case and
 * punctuation do not affect the word comparison. A row is found through its own name, its pane's
 * title and its extra words, but not through its value or target.
 */
#include "models/chrome/settings_search.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace qlm {
namespace {

struct PaneNames {
  const char* id;
  const char* title;
};

PaneNames namesOf(SettingsPane pane) {
  switch (pane) {
    case SettingsPane::listen: return {"listen", "Listen"};
    case SettingsPane::phones: return {"phones", "Phones"};
    case SettingsPane::churchSync: return {"churchSync", "Church sync"};
    case SettingsPane::updates: return {"updates", "Updates"};
    case SettingsPane::assistant: return {"assistant", "AI assistant"};
  }
  std::unreachable();
}

QStringList wordsOf(const QString& text) {
  // Any run of characters other than letters, combining marks and numbers separates words, so
  // "Auto-publish" gives "auto" and "publish". Keeping the marks stops a decomposed accent from
  // splitting a word.
  static const QRegularExpression between(R"([^\p{L}\p{M}\p{N}]+)");
  return text.toLower().split(between, Qt::SkipEmptyParts);
}

}  // namespace

QString idOf(SettingsPane pane) { return namesOf(pane).id; }

QString titleOf(SettingsPane pane) { return namesOf(pane).title; }

SettingsBadge SettingsBadges::badge(SettingsPane pane) const {
  using enum SettingsBadge::Kind;
  // Each badge belongs to one pane, and a pane whose condition does not hold falls through to the
  // empty badge. Only this one carries a number.
  if (pane == SettingsPane::phones && pairingAsks > 0) return {count, pairingAsks};
  if (pane == SettingsPane::churchSync && churchSyncIsUnreachable) return {attention};
  if (pane == SettingsPane::updates && updateIsWaiting) return {waiting};
  return {};
}

bool SettingsSearchRow::nameStartsWith(const QString& query) const {
  const QString wanted = query.trimmed().toLower();
  return !wanted.isEmpty() && name.toLower().startsWith(wanted);
}

bool SettingsSearchRow::matches(const QString& query) const {
  // A blank query has no words, and all_of is true for an empty list, so without this test it
  // would match each row.
  if (query.trimmed().isEmpty()) return false;
  const QStringList own = wordsOf((QStringList{name, titleOf(pane)} + words).join(' '));
  // Every query word must begin some word of the row, in any order; two query words may be
  // satisfied by the same one.
  return nameStartsWith(query) || std::ranges::all_of(wordsOf(query), [&](const QString& wanted) {
           return std::ranges::any_of(own, [&](const QString& word) { return word.startsWith(wanted); });
         });
}

}  // namespace qlm
