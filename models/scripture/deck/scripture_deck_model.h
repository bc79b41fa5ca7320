// The scripture deck: opens the chapter of a typed reference or of a playlist's reading, searches for
// words, and takes the selected verses live. The application owns it. Main thread only; typed text is
// looked up on a thread of its own, and an answer that the operator has moved on from is dropped.
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

#include "models/preview/queue/preview_queue_rows.h"
#include "models/scripture/deck/open_reading.h"
#include "models/scripture/deck/placeholder.h"
#include "models/scripture/deck/typed_lookup.h"
#include "models/scripture/deck/verse_selection.h"
#include "models/scripture/scripture_rest.h"
#include "platform/work_queue.h"

namespace qlm {

// A row that the view is asked to bring on screen.
struct TapeScroll {
  enum class Intent : std::uint8_t {
    seat,    // At the top.
    reveal,  // Anywhere, moving as little as possible.
  };

  int index = 0;
  Intent intent{};

  bool operator==(const TapeScroll&) const = default;
};

class ScriptureDeckModel final : public QObject {
 public:
  // Given preferences, it arrives where it was last reading.
  explicit ScriptureDeckModel(CoreClient& core, Preferences* preferences = nullptr)
      : core_(core), preferences_(preferences) {}

  // The text of the deck's field, trimmed.
  Published<QString> query;
  // The field was emptied, so recent readings may show in place of the tape.
  Published<bool> atRest;
  Published<TranslationShelf> shelf;
  // The code of the translation being read.
  Published<QString> translation;
  Published<WordSearch> search;
  Published<ScriptureDeckPlaceholder> placeholder;
  // The last refusal, until the engine next answers.
  Published<std::optional<QString>> notice;
  // The view clears it once it has scrolled.
  Published<std::optional<TapeScroll>> pendingScroll;

  std::function<std::optional<pb::OnAir>()> onAir = [] { return std::nullopt; };
  // Another verse has become the first of the selection.
  Signal<ScriptureVerseRow> previewVerseChanged;
  // The selection was set, if only to what it was.
  Signal<> queueChanged;
  // The deck has put a text of its own in `query`, which the field should show.
  Signal<QString> queryRewritten;

  [[nodiscard]] const OpenReading& reading() const { return reading_; }
  [[nodiscard]] const VerseTape& tape() const { return tape_; }
  [[nodiscard]] const VerseSelection& selection() const { return selection_; }

  // Typing. A reference opens its chapter and anything else searches for words.
  void look(const QString& text);
  // Does not return until the last text has been answered.
  void finishLookup();
  // These two leave the deck as it is. The second remembers its answers.
  [[nodiscard]] std::optional<ScriptureLookup> lookUpOnce(const QString& text);
  [[nodiscard]] std::optional<ScriptureLookup> restLookup(const QString& text);

  // Readings.
  void setPlan(const ServiceItems& items);
  // The dock has turned to this deck.
  void arrive();
  void followPlaylistItem(const pb::ScriptureRef& reference, const QString& title);
  void open(const pb::ScriptureRef& reference, const QString& caption);
  // Without `evicting` a full tape stays as it is. Answers whether the tape grew.
  bool extendTape(TapeEnd end, bool evicting);

  // Translations. A switch keeps the reader's place, and becomes the library's default.
  void setTranslation(const QString& code, std::optional<int> viewportRow = std::nullopt);
  void reloadTranslations();
  // "No Tobit in KJV"; empty when that translation can show the reading.
  [[nodiscard]] QString missingBookNote(const QString& code) const;

  // Selecting.
  void clickVerse(int index, VerseClick kind);
  // Past either end of the tape it brings in the neighbouring chapter.
  bool moveSelection(int by);
  void clearSelection();
  // Only when nothing is selected.
  bool selectOpenReading();

  // Going live. Each answers whether the engine took it; a take selects the verse after.
  bool fire(const pb::ScriptureRef& reference);
  bool takeLive(int index);
  bool takeSelectionLive();
  [[nodiscard]] bool isLiveVerse(const ScriptureVerseRow& verse) const;

  // What others make of the selection and the tape.
  [[nodiscard]] std::vector<PreviewQueueRow> queueRows() const;
  // One reference for each run of selected verses.
  [[nodiscard]] ScriptureRefs selectionRunRefs() const;
  // None unless the selection is a single run.
  [[nodiscard]] std::optional<pb::ScriptureRef> selectionDragRef() const;
  [[nodiscard]] pb::ScriptureRef hitDragRef(const pb::ScriptureRef& hit) const;
  // "John 3:16-18 KJV", from which the engine can make a passage.
  [[nodiscard]] std::optional<QString> selectionPassageText() const;
  // None for a chapter that is neither on the tape nor among the hits.
  [[nodiscard]] std::optional<QString> passageText(const pb::ScriptureRef& span) const;
  // The title of the chapter at this row of the tape.
  [[nodiscard]] QString headerTitle(int index) const;
  [[nodiscard]] std::optional<ScriptureAddButton::State> addButtonState(ScriptureAddButton::View view,
                                                                        bool isPlaylistOpen) const;

 private:
  // What to select when a chapter lands, if not the first verse of its reading.
  struct Landing {
    ScriptureRefs ranges;
    // The reader's place, kept through a change of translation.
    std::optional<std::uint32_t> verse;
    // The playlist or the shelf changed beneath the operator, so this is no position to remember.
    bool isUnasked;
  };

  template <class Answer>
  bool noteAnswer(const Result<Answer>& answer) {
    notice = answer ? std::nullopt : std::optional(answer.error().message);
    return answer.has_value();
  }

  void inBackground(auto work, auto done);
  void supersedeLookup();
  void setQuery(const QString& text);
  void rewriteQuery(const QString& text);
  void endSearch();
  void comeToRest();
  void applyLookup(const Result<pb::SearchScriptureResponse>& answer, const QString& text);
  void showHits(const pb::SearchScriptureResponse::WordResult& words, const QString& text);
  void openTyped(const ScriptureRefs& references, const QString& text);

  void readShelf();
  [[nodiscard]] QString assumedTranslation();
  [[nodiscard]] pb::ScriptureRef withTranslation(pb::ScriptureRef reference);
  [[nodiscard]] QString translationFor(const pb::ScriptureRef& reference) const;
  [[nodiscard]] const ScriptureVerseRow* readerAnchor(std::optional<int> viewportRow) const;

  void beginReading();
  [[nodiscard]] pb::ScriptureRef chapterOf(const pb::ScriptureRef& reference) const;
  [[nodiscard]] bool isFetched(const pb::ScriptureRef& reference) const;
  void loadChapter(const Landing& landing = {});
  [[nodiscard]] std::optional<ScriptureBookMissing> bookMissing(const pb::ScriptureRef& reference) const;
  bool showBookMissing(const pb::ScriptureRef& reference);
  void land(const Result<pb::GetPassageResponse>& chapter, const pb::ScriptureRef& opened,
            const Landing& landing);
  void forgetTape();
  void choosePlaceholder();
  [[nodiscard]] QString openTitle() const;

  void selectOnLanding(const pb::ScriptureRef& opened, const Landing& landing);
  void stepTo(int index);
  void echoSelection();
  void announceSelection();
  [[nodiscard]] VerseSelection::Rows openReadingRows() const;

  CoreClient& core_;
  Preferences* const preferences_;
  OpenReading reading_;
  VerseTape tape_;
  VerseSelection selection_{tape_};
  // The reference whose chapter the tape was started from.
  std::optional<pb::ScriptureRef> fetched_;
  // Picked or typed by the operator. Unless empty, it overrides a reference's own translation.
  QString chosenTranslation_;
  // The translation in which verses last landed.
  QString lastWithBook_;
  // Without a translation, so that a switch does not count as another verse.
  std::optional<pb::ScriptureRef> previewedVerse_;
  QHash<QString, std::optional<ScriptureLookup>> restLookups_;
  // Does on this thread what the queue has been asked to do, for a caller that cannot wait.
  std::function<void()> pendingStep_;
  Generation lookups_;
  WorkQueue lookupQueue_{"mg.scripture-lookup"};
};

}  // namespace qlm
