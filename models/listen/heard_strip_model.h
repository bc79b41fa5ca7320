// The heard strip: the scripture Listen heard in the room, newest first, at most ten rows of at
// most three candidates each. From a row the operator previews a candidate in the scripture deck
// (which arms the row), takes it live, adds it to the playlist, or dismisses it; rows expire two
// minutes after they arrived. A follow-up that narrows a chapter-only row ("John 3", then "verse
// nineteen") replaces that row where it stands. Nothing goes live unless the operator takes it. The host
// installs `preview`, `fire` and `add`; the model's own request is the passage lookup that names each
// candidate's book and quotes its first verse. One for the application's run; main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

struct HeardCandidate {
  // As the engine sent it; an empty translation means the deck's.
  pb::ScriptureRef reference;
  float score = 0;
  // "John 3:16" in the deck's translation.
  QString caption;
  // The passage's first verse, or empty.
  QString text;

  bool operator==(const HeardCandidate& other) const;
};

struct HeardSuggestion {
  std::uint64_t id = 0;
  // "Said", "Check number", "Follow-up", "Quote" or "Heard".
  QString sourceChip;
  // Low confidence: the operator should check the numbers.
  bool isCheck = false;
  QString heard;
  std::vector<HeardCandidate> candidates;
  // The candidate the operator last chose.
  int pick = 0;
  // "now", "1 min" ...
  QString age;

  bool operator==(const HeardSuggestion&) const = default;
};

class HeardStripModel : public QObject {
 public:
  static constexpr double expirySeconds = 120;
  static constexpr int maxSuggestions = 10;
  static constexpr int maxCandidates = 3;
  static constexpr auto noTranslationNotice = "Choose a translation first.";
  static constexpr auto takeRefusedNotice = "That passage could not go live. Try again.";
  static constexpr auto queueRefusedNotice = "That passage could not be added to the playlist. Try again.";

  using Action = std::function<bool(const pb::ScriptureRef&)>;
  using Preview = std::function<void(const pb::ScriptureRef&, const QString& caption)>;
  using Clock = std::function<double()>;

  // `deckTranslation` answers the code the scripture deck shows, empty when none. The clock is in
  // seconds and monotonic; by default the system's.
  HeardStripModel(CoreClient& core, std::function<QString()> deckTranslation, Preview preview = {},
                  Action take = {}, Clock clock = {});

  Published<std::vector<HeardSuggestion>> suggestions;
  Published<std::optional<std::uint64_t>> armedID;
  Published<std::optional<QString>> notice;

  // Each is given a resolved reference, whose translation is never empty.
  Preview preview;
  Action fire;
  Action add;

  // Throws what subscribing throws; a second call does nothing.
  void start();
  void stop();
  [[nodiscard]] bool isStarted() const { return started_; }
  // What the subscription does with each event.
  void handle(const pb::Event& event);

  // Arms the row on the candidate (or its last pick) and previews it.
  void select(std::uint64_t id, std::optional<int> candidate = std::nullopt);
  // True when it went live; the row then leaves the strip.
  bool take(std::uint64_t id, int candidate);
  bool takePick(std::uint64_t id);
  bool takeArmed();
  // True when it was added to the playlist; the row then leaves the strip.
  bool queue(std::uint64_t id);
  // Rows that are not low-confidence.
  [[nodiscard]] int queueableCount() const;
  // Adds every queueable row, oldest first; answers how many were added.
  int queueAll();
  bool dismiss(std::uint64_t id);
  // Removes the armed row; false when nothing is armed.
  bool handleEscape();
  void disarm();
  // Removes rows aged two minutes or more and refreshes the ages shown; answers how many went.
  int prune();
  void clear();
  // The deck shows another translation: every caption is read again.
  void translationChanged();

  [[nodiscard]] static QString sourceChip(pb::ScriptureSuggested::Source source);
  [[nodiscard]] static QString ageText(double seconds);

 private:
  using CaptionPair = std::pair<QString, QString>;
  struct Entry {
    std::uint64_t id = 0;
    pb::ScriptureSuggested::Source source = pb::ScriptureSuggested::SOURCE_UNSPECIFIED;
    QString heard;
    std::vector<pb::ScriptureCandidate> candidates;
    std::vector<CaptionPair> captions;
    int pick = 0;
    double arrived = 0;
  };
  struct Looked {
    std::optional<QString> bookName;
    QString text;
  };

  void arrive(const pb::ScriptureSuggested& suggestion);
  void publish();
  void remove(std::uint64_t id);
  [[nodiscard]] Entry* find(std::uint64_t id);
  [[nodiscard]] std::optional<pb::ScriptureRef> resolved(const pb::ScriptureRef& reference) const;
  std::vector<CaptionPair> captions(const std::vector<pb::ScriptureCandidate>& candidates);
  CaptionPair caption(const pb::ScriptureRef& reference, const QString& translation);
  Looked passage(const pb::ScriptureRef& reference, const QString& translation);

  CoreClient& core_;
  std::function<QString()> deckTranslation_;
  Clock clock_;
  std::vector<Entry> entries_;
  std::map<QString, Looked> passages_;
  Connection subscription_;
  bool started_ = false;
};

}  // namespace qlm
