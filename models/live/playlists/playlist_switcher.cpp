/*
 * Turns the known playlists, the recent ids and a query into switcher rows, and day numbers into
 * short English texts. `switcherRows` sorts through `orderedPickerPlaylists`, numbers the sorted
 * list, and only then filters it. The recent list is reordered by `recentPlaylists` and goes to
 * and from its stored text through the format and parse functions. Nothing is kept between calls;
 * today's date comes in as an argument.
 */
#include "models/live/playlists/playlist_switcher.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <ranges>
#include <tuple>

#include "core/qlm-base/saturating.h"
#include "platform/strings.h"

namespace qlm::PlaylistSwitcher {
namespace {

constexpr int daysPerWeek = 7;
// Further off than this, a date is told in years rather than weeks.
constexpr qint64 lastDayInWeeks = 55;
constexpr int lastAccelerator = 9;

bool contains(const PlaylistIds& ids, std::uint64_t id) { return std::ranges::find(ids, id) != ids.end(); }

QDate dateOf(std::uint32_t day) { return QDate(1970, 1, 1).addDays(day); }

QString weekday(const QDate& date) { return QLocale::c().dayName(date.dayOfWeek()); }

// Rounds up to whole weeks: 8 to 14 days give 2, and 15 give 3.
qint64 weeksIn(qint64 days) { return (days + daysPerWeek - 1) / daysPerWeek; }

// Expects a date before today. One to six days back give "Last Tuesday" and the like, and 8 to 55
// days give 2 to 8 weeks.
QString pastText(const QDate& date, const QDate& today) {
  const qint64 days = date.daysTo(today);
  if (days < daysPerWeek) return "Last " + weekday(date);
  if (days == daysPerWeek) return "A week ago";
  if (days <= lastDayInWeeks) return qformat("{} weeks ago", weeksIn(days));
  // Counts calendar years, not spans of twelve months: seen from 10 February, the 10 December
  // before it is "Last year".
  const int years = today.year() - date.year();
  if (years == 0) return "Earlier this year";
  return years == 1 ? "Last year" : qformat("{} years ago", years);
}

QString futureText(const QDate& date, const QDate& today) {
  const qint64 days = today.daysTo(date);
  // Weeks run from Monday to Sunday.
  const int leftThisWeek = daysPerWeek - today.dayOfWeek();
  if (days <= leftThisWeek) return "This " + weekday(date);
  if (days <= leftThisWeek + daysPerWeek) return "Next " + weekday(date);
  if (days <= lastDayInWeeks) return qformat("In {} weeks", weeksIn(days));
  const int years = date.year() - today.year();
  if (years == 0) return "Later this year";
  return years == 1 ? "Next year" : qformat("In {} years", years);
}

// Zero for a piece that is anything but a number.
std::uint64_t parseId(const QString& piece) {
  // `from_chars` takes no leading plus, so one is removed first.
  const std::string digits = utf8(piece.startsWith('+') ? piece.mid(1) : piece);
  const char* end = digits.data() + digits.size();
  std::uint64_t id = 0;
  // The whole piece must be digits: "12a" stops early and gives zero. An empty piece, or a number
  // too large for 64 bits, leaves `id` at zero.
  return std::from_chars(digits.data(), end, id).ptr == end ? id : 0;
}

}  // namespace

QString formatRecentPlaylists(const PlaylistIds& recent) {
  QStringList kept;
  for (const std::uint64_t id : recent) {
    if (id != 0) kept << QString::number(id);
  }
  // Repeats go before the cut, so that they do not use up places; the first of each stays, which
  // is the most recent.
  kept.removeDuplicates();
  return kept.mid(0, recentPlaylistsLimit).join(',');
}

// An empty text gives an empty list, since its one empty piece parses to zero. Repeats and length
// are left as stored.
PlaylistIds parseRecentPlaylists(const QString& stored) {
  PlaylistIds recent;
  for (const QString& piece : stored.split(',')) {
    if (const std::uint64_t id = parseId(piece); id != 0) recent.push_back(id);
  }
  return recent;
}

PlaylistIds recentPlaylists(PlaylistIds recent, std::uint64_t opening) {
  if (opening == 0) return recent;
  // Removed before it is inserted, so that it stands in the list once.
  std::erase(recent, opening);
  recent.insert(recent.begin(), opening);
  return recent;
}

std::vector<PlaylistSummary> orderedPickerPlaylists(const PlaylistIds& recent,
                                                    std::vector<PlaylistSummary> playlists) {
  std::ranges::sort(playlists, std::greater{}, [&](const PlaylistSummary& summary) {
    // Counts from the end: of three recent ids the first gets 3 and the last 1, while an id not
    // found gets 0. Sorted from the greatest down, this puts the recent ones first in their own
    // order; the rest tie at 0 and go by date, then by higher id.
    const auto recency = recent.end() - std::ranges::find(recent, summary.playlist);
    return std::tuple(recency, summary.serviceDate, summary.playlist);
  });
  return playlists;
}

std::vector<PlaylistSwitcherRow> switcherRows(const QString& query, const PlaylistIds& recent,
                                              const std::vector<PlaylistSummary>& playlists,
                                              const Marks& marks) {
  const QString wanted = query.trimmed();
  std::vector<PlaylistSwitcherRow> rows;
  int place = 0;
  for (const PlaylistSummary& summary : orderedPickerPlaylists(recent, playlists)) {
    // A playlist keeps its digit however the list is filtered.
    ++place;
    const auto date = serviceDateText(summary.serviceDate);
    // The query may match the name or the date text, such as "8 Jun"; an empty one matches every
    // playlist.
    if (!qformat("{} {}", summary.name, date.value_or("")).contains(wanted, Qt::CaseInsensitive)) continue;
    // `startsRest` looks at the last row kept, not the last one sorted, so the mark still falls
    // correctly under a filter. With no recent row above, no row gets it.
    rows.push_back({
        .playlist = summary.playlist,
        .name = summary.name,
        .detail = date ? joinNonEmpty({*date, whenText(summary.serviceDate, marks.today)}) : QString(),
        .isChecked = summary.playlist == marks.showing,
        .hasLiveDot = summary.playlist == marks.live,
        .accelerator = place <= lastAccelerator ? std::optional(place) : std::nullopt,
        .startsRest =
            !rows.empty() && contains(recent, rows.back().playlist) && !contains(recent, summary.playlist),
    });
  }
  return rows;
}

std::optional<std::uint64_t> switcherFirstMatch(const std::vector<PlaylistSwitcherRow>& rows) {
  if (rows.empty()) return std::nullopt;
  return rows.front().playlist;
}

std::uint32_t daysSinceEpoch(const QDateTime& moment) {
  // The day is that of UTC, whatever zone `moment` carries.
  return qlm_base::saturating_cast<std::uint32_t>(dateOf(0).daysTo(moment.toUTC().date()));
}

std::optional<QString> serviceDateText(std::uint32_t day) {
  if (day == 0) return std::nullopt;
  const QString text = QLocale::c().toString(dateOf(day), "ddd d MMM");
  // September is written with four letters, as in "Sun 8 Sept".
  return text.endsWith(" Sep") ? text + 't' : text;
}

QString whenText(std::uint32_t day, std::uint32_t today) {
  // Must come first: both helpers expect at least one day between the dates.
  if (day == today) return "Today";
  return day < today ? pastText(dateOf(day), dateOf(today)) : futureText(dateOf(day), dateOf(today));
}

}  // namespace qlm::PlaylistSwitcher
