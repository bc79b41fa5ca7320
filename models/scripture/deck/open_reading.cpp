/*
 * Holds the scripture passages of the open playlist, which of them is open, and a looked-up
 * reading that takes precedence while it is set. `setPlan` rebuilds the list and finds the open
 * passage again, and `openPassage` goes back from a lookup to the list. The last two functions
 * store a reading in the preferences and bring it back, checking it on the way in.
 */
#include "models/scripture/deck/open_reading.h"

#include <algorithm>

#include "core/qlm-proto/canonical.h"
#include "platform/desktop/preferences.h"
#include "platform/strings.h"

namespace qlm {
namespace {

const QString lastPositionKey = "scripture.last_position";

std::optional<int> findPassage(const std::vector<ScripturePassage>& passages, const auto& matches) {
  const auto found = std::ranges::find_if(passages, matches);
  return found == passages.end() ? std::nullopt : std::optional(static_cast<int>(found - passages.begin()));
}

}  // namespace

const ScripturePassage* OpenReading::passage() const {
  // The index can be past the end, as it is 0 for an empty list, and the result is then null.
  return openIndex_() < std::ssize(passages()) ? &passages()[openIndex_()] : nullptr;
}

const pb::ScriptureRef* OpenReading::reference() const {
  if (lookup()) return &lookup()->reference;
  return passage() ? &passage()->reference : nullptr;
}

QString OpenReading::title() const {
  if (lookup()) return lookup()->title;
  return passage() ? passage()->title : QString();
}

std::optional<int> OpenReading::indexOf(const pb::ScriptureRef& reference) const {
  return findPassage(passages(), [&](const ScripturePassage& passage) {
    return qlm_proto::same_message(passage.reference, reference);
  });
}

void OpenReading::setPlan(const ServiceItems& items) {
  // Copied, because `passage()` points into the list that is about to be replaced.
  const auto wasOpen = passage() ? std::optional(*passage()) : std::nullopt;
  std::vector<ScripturePassage> listed;
  for (const ServiceItem& item : items) {
    if (item->reference) listed.push_back({item->itemIndex, item->title, *item->reference});
  }
  passages_ = std::move(listed);
  if (!wasOpen) {
    openIndex_ = 0;
    return;
  }
  const auto inSameRow = [&](const ScripturePassage& passage) {
    return passage.itemIndex == wasOpen->itemIndex;
  };
  // The same reference is followed first, wherever it has moved. Failing that, the passage in the
  // same playlist row stays open, as when row 3 changes from one reading to another, and then the
  // first one.
  openIndex_ = indexOf(wasOpen->reference).value_or(findPassage(passages(), inSameRow).value_or(0));
}

void OpenReading::openPassage(int index) {
  openIndex_ = index;
  // A lookup left in place would go on hiding the passage just opened.
  lookup = std::nullopt;
}

std::optional<ScriptureReading> savedPosition(const Preferences& preferences) {
  const QJsonObject saved = preferences.value(lastPositionKey).toObject();
  // A missing, negative or non-numeric value becomes 0, which is no valid book, chapter or verse,
  // so the one test for a minimum of 0 below rejects them all.
  const auto number = [&](const char* key) { return static_cast<std::uint32_t>(std::max(saved[key].toInt(), 0)); };
  const std::uint32_t book = number("book");
  const std::uint32_t chapter = number("chapter");
  const VerseRun verses{number("fromVerse"), number("toVerse")};
  if (std::min({book, chapter, verses.first, verses.last}) == 0) return std::nullopt;
  if (!saved["translation"].isString() || !saved["title"].isString()) return std::nullopt;
  return ScriptureReading{scriptureRef(saved["translation"].toString(), book, chapter, verses),
                          saved["title"].toString()};
}

void savePosition(Preferences& preferences, const ScriptureReading& reading) {
  const pb::ScriptureRef& reference = reading.reference;
  // The keys must match those that `savedPosition` reads. The unsigned numbers are widened to
  // `qint64`, a type that JSON values accept without ambiguity.
  preferences.set(lastPositionKey, QJsonObject{{"book", qint64{reference.book()}},
                                               {"chapter", qint64{reference.chapter()}},
                                               {"fromVerse", qint64{reference.from_verse()}},
                                               {"toVerse", qint64{reference.to_verse()}},
                                               {"translation", qs(reference.translation())},
                                               {"title", reading.title}});
}

}  // namespace qlm
