/*
 * Turns scripture suggestions from the core into a strip of rows that can be previewed, taken or
 * queued. arrive() puts each suggestion into entries_, new rows first, and publish() rebuilds the
 * public rows from there, so a change to entries_ shows only once publish() has run. select() arms
 * a row and previews it. A row leaves when it is taken, queued, dismissed, expired or pushed out,
 * and its arming goes with it. Captions come from passage lookups in the core, kept in passages_.
 */
#include "models/listen/heard_strip_model.h"

#include <chrono>

#include "core/qlm-proto/canonical.h"
#include "models/client/core_error.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Only differences between two readings matter, and a steady clock doesn't jump when the system
// time is set.
double uptimeSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

bool HeardCandidate::operator==(const HeardCandidate& other) const {
  return qlm_proto::same_message(reference, other.reference) && score == other.score &&
         caption == other.caption && text == other.text;
}

// Missing callbacks are replaced by ones that do nothing or answer false, since calling an empty
// std::function throws. Until add is assigned, queueing is refused. Within the initialisers,
// preview, take and clock mean the parameters.
HeardStripModel::HeardStripModel(CoreClient& core, std::function<QString()> deckTranslation, Preview preview,
                                 Action take, Clock clock)
    : preview(preview ? std::move(preview) : [](const pb::ScriptureRef&, const QString&) {}),
      fire(take ? std::move(take) : [](const pb::ScriptureRef&) { return false; }),
      add([](const pb::ScriptureRef&) { return false; }),
      core_(core),
      deckTranslation_(deckTranslation ? std::move(deckTranslation) : [] { return QString(); }),
      clock_(clock ? std::move(clock) : Clock(uptimeSeconds)) {}

void HeardStripModel::start() {
  if (isStarted()) return;
  subscription_ = core_.subscribeToEvents(this, [this](const pb::Event& event) { handle(event); });
  started_ = true;
}

void HeardStripModel::stop() {
  subscription_.disconnect();
  started_ = false;
}

void HeardStripModel::handle(const pb::Event& event) {
  if (event.has_scripture_suggested()) arrive(event.scripture_suggested());
}

QString HeardStripModel::sourceChip(pb::ScriptureSuggested::Source source) {
  switch (source) {
    case pb::ScriptureSuggested::SOURCE_SPOKEN_REFERENCE: return "Said";
    case pb::ScriptureSuggested::SOURCE_LOW_CONFIDENCE_REFERENCE: return "Check number";
    case pb::ScriptureSuggested::SOURCE_FOLLOW_UP: return "Follow-up";
    case pb::ScriptureSuggested::SOURCE_UNCITED_QUOTE: return "Quote";
    default: return "Heard";
  }
}

QString HeardStripModel::ageText(double seconds) {
  // Clamped because a negative age could show as negative minutes. Whole minutes are cut, not
  // rounded: 59 seconds is now and 119 is 1 min.
  const auto minutes = static_cast<long long>(std::max(seconds, 0.0) / 60);
  return minutes == 0 ? QString("now") : qformat("{} min", minutes);
}

void HeardStripModel::arrive(const pb::ScriptureSuggested& suggestion) {
  // Each entry has at least one candidate and a pick in range; queue() and queueAll() index with
  // the pick and rely on it.
  if (suggestion.candidates_size() == 0) return;
  std::vector<pb::ScriptureCandidate> kept(
      suggestion.candidates().begin(),
      suggestion.candidates().begin() + std::min(suggestion.candidates_size(), maxCandidates));
  // A repeated id replaces its earlier row, which keeps ids unique. armedID is left alone, so an
  // armed row stays armed in its new form.
  std::erase_if(entries_, [&](const Entry& entry) { return entry.id == suggestion.id(); });
  Entry entry{.id = suggestion.id(),
              .source = suggestion.source(),
              .heard = qs(suggestion.heard()),
              .candidates = std::move(kept),
              .arrived = clock_()};
  entry.captions = captions(entry.candidates);
  // A follow-up that narrows a chapter still on the strip takes that row's place, and its arming.
  const auto narrowed = suggestion.narrows() == 0
                            ? entries_.end()
                            : std::ranges::find(entries_, suggestion.narrows(), &Entry::id);
  if (narrowed != entries_.end()) {
    // Must come before the assignment below, which overwrites the old id. The strip doesn't grow
    // here, so nothing needs trimming.
    if (armedID() == narrowed->id) armedID = entry.id;
    *narrowed = std::move(entry);
    publish();
    return;
  }
  entries_.insert(entries_.begin(), std::move(entry));
  while (entries_.size() > static_cast<std::size_t>(maxSuggestions)) {
    if (armedID() == entries_.back().id) armedID = std::nullopt;
    entries_.pop_back();
  }
  publish();
}

void HeardStripModel::publish() {
  const double now = clock_();
  std::vector<HeardSuggestion> rows;
  rows.reserve(entries_.size());
  for (const Entry& entry : entries_) {
    HeardSuggestion row{.id = entry.id,
                        .sourceChip = sourceChip(entry.source),
                        .isCheck = entry.source == pb::ScriptureSuggested::SOURCE_LOW_CONFIDENCE_REFERENCE,
                        .heard = entry.heard,
                        .pick = entry.pick,
                        .age = ageText(now - entry.arrived)};
    for (std::size_t i = 0; i < entry.candidates.size(); ++i) {
      row.candidates.push_back({.reference = entry.candidates[i].reference(),
                                .score = entry.candidates[i].score(),
                                .caption = entry.captions[i].first,
                                .text = entry.captions[i].second});
    }
    rows.push_back(std::move(row));
  }
  suggestions = std::move(rows);
}

// The pointer is good only until entries_ next grows or shrinks, so callers must not use it after
// remove().
HeardStripModel::Entry* HeardStripModel::find(std::uint64_t id) {
  const auto found = std::ranges::find(entries_, id, &Entry::id);
  return found == entries_.end() ? nullptr : &*found;
}

void HeardStripModel::remove(std::uint64_t id) {
  std::erase_if(entries_, [&](const Entry& entry) { return entry.id == id; });
  if (armedID() == id) armedID = std::nullopt;
  publish();
}

// A translation named in the reference wins; otherwise the deck's is filled in on a copy. Without
// either there is nothing to look up, and callers put up a notice.
std::optional<pb::ScriptureRef> HeardStripModel::resolved(const pb::ScriptureRef& reference) const {
  if (!reference.translation().empty()) return reference;
  const QString deck = deckTranslation_();
  if (deck.isEmpty()) return std::nullopt;
  pb::ScriptureRef filled = reference;
  filled.set_translation(utf8(deck));
  return filled;
}

void HeardStripModel::select(std::uint64_t id, std::optional<int> candidate) {
  Entry* entry = find(id);
  if (!entry) return;
  // Without a candidate the row's current pick is used again; with three candidates, 0 to 2 are
  // accepted and 3 changes nothing.
  const int index = candidate.value_or(entry->pick);
  if (index < 0 || index >= static_cast<int>(entry->candidates.size())) return;
  entry->pick = index;
  // Copied out of the entry before armedID and the rows change, so the preview doesn't depend on
  // the entry still being there.
  const pb::ScriptureRef reference = entry->candidates[static_cast<std::size_t>(index)].reference();
  const QString caption = entry->captions[static_cast<std::size_t>(index)].first;
  armedID = id;
  publish();
  const auto chosen = resolved(reference);
  if (!chosen) {
    notice = QString(noTranslationNotice);
    return;
  }
  notice = std::nullopt;
  preview(*chosen, caption);
}

bool HeardStripModel::take(std::uint64_t id, int candidate) {
  Entry* entry = find(id);
  if (!entry || candidate < 0 || candidate >= static_cast<int>(entry->candidates.size())) return false;
  const auto chosen = resolved(entry->candidates[static_cast<std::size_t>(candidate)].reference());
  if (!chosen) {
    notice = QString(noTranslationNotice);
    return false;
  }
  // The row is removed only after the take is accepted, so a refused one stays, arming included,
  // and can be tried again.
  if (!fire(*chosen)) {
    notice = QString(takeRefusedNotice);
    return false;
  }
  notice = std::nullopt;
  remove(id);
  return true;
}

bool HeardStripModel::takePick(std::uint64_t id) {
  const Entry* entry = find(id);
  return entry && take(id, entry->pick);
}

bool HeardStripModel::takeArmed() {
  const auto armed = armedID();
  return armed && takePick(*armed);
}

bool HeardStripModel::queue(std::uint64_t id) {
  Entry* entry = find(id);
  if (!entry) return false;
  const auto chosen = resolved(entry->candidates[static_cast<std::size_t>(entry->pick)].reference());
  if (!chosen) {
    notice = QString(noTranslationNotice);
    return false;
  }
  if (!add(*chosen)) {
    notice = QString(queueRefusedNotice);
    return false;
  }
  notice = std::nullopt;
  remove(id);
  return true;
}

// Uses the same filter as queueAll(), so this is the most that one could add.
int HeardStripModel::queueableCount() const {
  return static_cast<int>(std::ranges::count_if(entries_, [](const Entry& entry) {
    return entry.source != pb::ScriptureSuggested::SOURCE_LOW_CONFIDENCE_REFERENCE;
  }));
}

int HeardStripModel::queueAll() {
  int added = 0;
  bool refused = false;
  // Oldest first; the ids are taken up front because adding removes rows.
  std::vector<std::uint64_t> ids;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->source != pb::ScriptureSuggested::SOURCE_LOW_CONFIDENCE_REFERENCE) ids.push_back(entry->id);
  }
  for (const std::uint64_t id : ids) {
    // Looked up afresh because add() runs outside code that may have changed the strip.
    const Entry* entry = find(id);
    if (!entry) continue;
    const auto chosen = resolved(entry->candidates[static_cast<std::size_t>(entry->pick)].reference());
    // Ends the whole run, but what was already added is off the strip, hence the publish() and the
    // count.
    if (!chosen) {
      notice = QString(noTranslationNotice);
      publish();
      return added;
    }
    if (!add(*chosen)) {
      // A refused row stays and the run goes on. If one of three is refused, the answer is 2 and
      // the notice still shows.
      refused = true;
      continue;
    }
    // Done by hand rather than with remove(), which would publish after each row.
    std::erase_if(entries_, [&](const Entry& kept) { return kept.id == id; });
    if (armedID() == id) armedID = std::nullopt;
    ++added;
  }
  if (refused)
    notice = QString(queueRefusedNotice);
  else
    notice = std::nullopt;
  publish();
  return added;
}

bool HeardStripModel::dismiss(std::uint64_t id) {
  if (!find(id)) return false;
  remove(id);
  return true;
}

// Answers false when no armed row was there to remove, so the caller can tell that Escape did
// nothing.
bool HeardStripModel::handleEscape() {
  const auto armed = armedID();
  if (!armed || !find(*armed)) return false;
  remove(*armed);
  return true;
}

void HeardStripModel::disarm() {
  if (armedID()) armedID = std::nullopt;
}

int HeardStripModel::prune() {
  const double now = clock_();
  const auto before = entries_.size();
  std::erase_if(entries_, [&](const Entry& entry) { return now - entry.arrived >= expirySeconds; });
  if (const auto armed = armedID(); armed && !find(*armed)) armedID = std::nullopt;
  // Runs even when nothing expired, since it also brings the shown ages up to date.
  publish();
  return static_cast<int>(before - entries_.size());
}

void HeardStripModel::clear() {
  entries_.clear();
  armedID = std::nullopt;
  notice = std::nullopt;
  publish();
}

void HeardStripModel::translationChanged() {
  if (entries_.empty()) return;
  for (Entry& entry : entries_) entry.captions = captions(entry.candidates);
  publish();
}

// Captions and the passage lookup.

std::vector<HeardStripModel::CaptionPair> HeardStripModel::captions(
    const std::vector<pb::ScriptureCandidate>& candidates) {
  const QString translation = deckTranslation_();
  std::vector<CaptionPair> pairs;
  pairs.reserve(candidates.size());
  for (const auto& candidate : candidates) pairs.push_back(caption(candidate.reference(), translation));
  return pairs;
}

HeardStripModel::CaptionPair HeardStripModel::caption(const pb::ScriptureRef& reference,
                                                      const QString& deck) {
  QString verses;
  // In chapter 3, from 16 with no end gives 3:16, 16 to 18 gives 3:16-18, and 1 to 65535 counts as
  // the whole chapter and gives 3.
  if (reference.to_verse() == 0 || reference.to_verse() == reference.from_verse())
    verses = qformat("{}:{}", reference.chapter(), reference.from_verse());
  else if (reference.from_verse() <= 1 && reference.to_verse() >= 65535)
    verses = qformat("{}", reference.chapter());
  else
    verses = qformat("{}:{}-{}", reference.chapter(), reference.from_verse(), reference.to_verse());

  const QString translation = reference.translation().empty() ? deck : qs(reference.translation());
  // Without a translation no lookup is made, and the caption is the verses alone, without a book.
  if (translation.isEmpty()) return {verses, QString()};
  const Looked found = passage(reference, translation);
  const QString book = found.bookName.value_or(qformat("Book {}", reference.book()));
  return {book + " " + verses, found.text};
}

HeardStripModel::Looked HeardStripModel::passage(const pb::ScriptureRef& reference,
                                                 const QString& translation) {
  // The translation is part of the key, so a change of deck translation can't bring back text from
  // the old one.
  const QString key = qformat("{}/{}/{}/{}/{}", translation, reference.book(), reference.chapter(),
                              reference.from_verse(), reference.to_verse());
  if (const auto cached = passages_.find(key); cached != passages_.end()) return cached->second;

  pb::GetPassageRequest request;
  *request.mutable_reference() = reference;
  request.mutable_reference()->set_translation(utf8(translation));
  Looked found;
  // The lookup only dresses up the row, so a CoreError must not keep the suggestion off the strip.
  try {
    const pb::Response response = core_.call(core_.numbered(pb::envelope(std::move(request))));
    if (response.status() == pb::Response::QLM_OK && response.has_get_passage()) {
      const auto& answer = response.get_passage();
      if (!answer.book_name().empty()) found.bookName = qs(answer.book_name());
      // Only the first verse is kept as the row's text, however long the passage.
      if (answer.verses_size() > 0) found.text = qs(answer.verses(0).text());
    }
  } catch (const CoreError&) {
    // The caption names the book by its number.
  }
  passages_.emplace(key, found);
  return found;
}

}  // namespace qlm
