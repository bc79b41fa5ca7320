// What the companion dock lists: the slides of one cue, marked and graded by their distance from the
// slide on air. A plain value, made anew at each refresh.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/library/library_kind.h"
#include "models/live/outline/nodes.h"

namespace qlm {

class LiveModel;

// The dock has a deck for each tab of the library.
using DockDeck = LibraryKind;
[[nodiscard]] QString searchPlaceholder(DockDeck deck);

enum class DeckLayout : std::uint8_t { words, frame };
enum class DeckTier : std::uint8_t { air, next, near, mid, far };
// `resumes` stands for `next` while the next take is held.
enum class DeckMark : std::uint8_t { none, onAir, next, resumes };

struct DeckEntry {
  int slideIndex = 0;
  int itemIndex = 0;
  std::optional<QString> labelText;
  QString firstLine;
  DeckTier tier{};
  DeckMark mark{};

  [[nodiscard]] int number() const { return slideIndex + 1; }
  bool operator==(const DeckEntry&) const = default;
};

struct CompanionDockModel {
  static inline const QString noSlidesNotice = "This cue has no slides yet.";
  static inline const QString noCueNotice = "This playlist has no cues.";
  static inline const QString noPlaylistNotice =
      "Choose a playlist, or fire a song, passage or media from the library.";
  [[nodiscard]] static QString noMatchNotice(const QString& cue, const QString& query);
  [[nodiscard]] static QString titleOnlyNotice(const QString& cue);

  CompanionDockModel() = default;
  // Reads the live model, so on the main thread.
  CompanionDockModel(const LiveModel& live, const QString& search, DockDeck deck, bool isNextHeld);

  DockDeck deck{};
  // Null when there is none to show.
  ServiceItem cue;
  QString query;
  DeckLayout layout = DeckLayout::frame;
  std::vector<DeckEntry> entries;
  // Set exactly when there are no entries.
  std::optional<QString> emptyNotice;

  // The first selected item, else the live cue, else the first item; never a header.
  [[nodiscard]] static ServiceItem showing(const ServiceItems& items, const RowSet& selectedRows,
                                           const ServiceItem& liveCue, bool isBrowsingAway);
  [[nodiscard]] static DeckLayout layoutFor(pb::ItemKind kind);
  [[nodiscard]] static bool matches(const ServiceListSlideNode& slide, const QString& query);
  [[nodiscard]] static DeckTier tierOf(int index, std::optional<int> air, bool isFiltered);

  bool operator==(const CompanionDockModel&) const = default;
};

}  // namespace qlm
