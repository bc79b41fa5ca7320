/*
 * Builds the dock's whole content in one constructor. It picks a cue, trims the search, and turns
 * each matching slide into an entry whose tier comes from its distance to the slide on air and
 * whose mark comes from the outline. If nothing is listed, a notice gives the reason, checked in
 * order: no open playlist, no cue, no match, no slides.
 */
#include "models/live/companion_dock_model.h"

#include <cstdlib>
#include <utility>

#include "models/live/live_model.h"
#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

// The distances from the slide on air at which these tiers begin.
constexpr int midDistance = 3;
constexpr int farDistance = 5;

// On air is tested first, so a slide that is both current and next is marked as on air. The hold
// changes the mark of the next slide alone.
DeckMark markOf(const ServiceListSlideNode& slide, const ServiceOutline& outline, bool isNextHeld) {
  if (outline.isCurrent(slide)) return DeckMark::onAir;
  if (!outline.isNext(slide)) return DeckMark::none;
  return isNextHeld ? DeckMark::resumes : DeckMark::next;
}

// Called only when the list is empty. The query is tested first, because a song with lyrics can
// also end up empty through a search, and then it must not be called a title only.
QString nothingListedNotice(const ServiceListItemNode& cue, const QString& query) {
  if (!query.isEmpty()) return CompanionDockModel::noMatchNotice(cue.title, query);
  if (cue.kind == pb::ITEM_KIND_SONG) return CompanionDockModel::titleOnlyNotice(cue.title);
  return CompanionDockModel::noSlidesNotice;
}

}  // namespace

QString searchPlaceholder(DockDeck deck) {
  switch (deck) {
    case DockDeck::songs: return "Search songs and lyrics";
    case DockDeck::scripture: return "jn 3:16, or a few words";
    case DockDeck::media: return "Search media";
    case DockDeck::shows: return "Search shows";
  }
  // The switch has no default, so a new deck needs its own case here: reaching this line is
  // undefined behaviour.
  std::unreachable();
}

// The layout reads the cue, so cue must stay declared before layout in the struct; members are
// initialised in the order of declaration.
CompanionDockModel::CompanionDockModel(const LiveModel& live, const QString& search, DockDeck deck,
                                       bool isNextHeld)
    : deck(deck),
      cue(showing(live.playlist.items(), live.selection.selectedRows(), live.playlist.liveCue(),
                  live.playlist.isBrowsingAway())),
      query(search.trimmed()),
      layout(cue ? layoutFor(cue->kind) : DeckLayout::frame) {
  if (!live.playlist.isOpen() || !cue) {
    emptyNotice = live.playlist.isOpen() ? noCueNotice : noPlaylistNotice;
    return;
  }
  const auto air = live.outline.slidePosition(*cue);
  for (const ServiceListSlideNode& slide : cue->slides) {
    if (!matches(slide, query)) continue;
    // The slide's own index is kept, so a filtered list still shows the numbers the slides have in
    // the cue.
    entries.push_back({slide.slideIndex, slide.itemIndex, slide.labelText, slide.firstLine,
                       tierOf(slide.slideIndex, air, !query.isEmpty()),
                       markOf(slide, live.outline, isNextHeld)});
  }
  if (entries.empty()) emptyNotice = nothingListedNotice(*cue, query);
}

QString CompanionDockModel::noMatchNotice(const QString& cue, const QString& query) {
  return qformat("No slide in “{}” matches “{}”.", cue, query);
}

QString CompanionDockModel::titleOnlyNotice(const QString& cue) {
  return qformat("“{}” was imported as a title only.\n{}", cue,
                 worded("Paste the lyrics with ⌘V and they split into sections."));
}

ServiceItem CompanionDockModel::showing(const ServiceItems& items, const RowSet& selectedRows,
                                        const ServiceItem& liveCue, bool isBrowsingAway) {
  const auto isListable = [](const ServiceItem& item) { return item && !item->isHeader(); };
  for (const int row : selectedRows) {
    if (isListable(itemAt(items, row))) return items[row];
  }
  // While the operator browses away the live cue is passed over, and the first item that is not a
  // header is taken. With only headers, or no items, the result is null.
  if (!isBrowsingAway && isListable(liveCue)) return liveCue;
  const auto first = std::ranges::find_if(items, isListable);
  return first == items.end() ? nullptr : *first;
}

DeckLayout CompanionDockModel::layoutFor(pb::ItemKind kind) {
  return kind == pb::ITEM_KIND_SONG || kind == pb::ITEM_KIND_SCRIPTURE ? DeckLayout::words
                                                                       : DeckLayout::frame;
}

// An empty query is contained in any text, so it lists every slide. Label and first line are
// joined by a space, so a search can run across both: "1 amazing" finds "Verse 1" with "Amazing
// grace".
bool CompanionDockModel::matches(const ServiceListSlideNode& slide, const QString& query) {
  return qformat("{} {}", slide.labelText.value_or(""), slide.firstLine).contains(query, Qt::CaseInsensitive);
}

// A search flattens the tiers to near. Otherwise, with slide 4 on air, 4 is air, 5 is next, 3 and
// 6 are near, 7 and 1 are mid, and 9 is far. Without a position on air, distances count from slide
// 0.
DeckTier CompanionDockModel::tierOf(int index, std::optional<int> air, bool isFiltered) {
  if (isFiltered) return DeckTier::near;
  const int ahead = index - air.value_or(0);
  if (ahead == 0) return DeckTier::air;
  if (ahead == 1) return DeckTier::next;
  if (std::abs(ahead) < midDistance) return DeckTier::near;
  return std::abs(ahead) < farDistance ? DeckTier::mid : DeckTier::far;
}

}  // namespace qlm
