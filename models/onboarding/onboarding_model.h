// The Get started dialog's state: which of its three optional steps is current, what each step's row
// says, the buttons it offers, and the result lines of the paste, the media import and the demo. It
// sends nothing itself: the window hands it the paste and the import, and the demo goes through the
// DemoModel. The dialog opens only from the menu. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "models/media/media_import.h"
#include "platform/published.h"

namespace qlm {

class DemoModel;

enum class OnboardingStep : int { songs = 0, demo, settle };
enum class OnboardingMark { plain, done, skipped };

inline constexpr OnboardingStep onboardingSteps[] = {OnboardingStep::songs, OnboardingStep::demo,
                                                     OnboardingStep::settle};

namespace OnboardingText {

inline const QString title = "Get started";
inline const QString menuTitle = "Get started…";
inline const QString closeLabel = "Close";
inline const QString optionalSub = "Optional";
inline const QString doneSub = "Done";
inline const QString skippedSub = "Skipped";
inline const QString continueTitle = "Continue";
inline const QString doneTitle = "Done";
inline const QString skipTitle = "Skip";
inline const QString songsHeading = "Bring in your songs";
inline const QString songsLead = "Start with what you have. You can add more any time from the Library.";
inline const QString pasteTitle = "Paste a lyric sheet";
inline const QString pasteDetail = "headings become sections";
inline const QString pasteButton = "Paste";
inline const QString pasted = "Added a song. It opens in the Editor.";
inline const QString nothingToPaste = "Copy a lyric sheet first, then press Paste.";
inline const QString importTitle = "Import media";
inline const QString importDetail = "Images, video and audio";
inline const QString importButton = "Import…";
inline const QString demoHeading = "Try it with demo content";
inline const QString demoLead =
    "Load a sample Deruru service to practise on: hymns, a reading, films, moving backgrounds and a sermon. "
    "Nothing goes on screen until you go live.";
inline const QString demoPlaylist = "Sample Deruru";
inline const QString demoLoadTitle = "Load demo content";
inline const QString demoRemoveTitle = "Remove demo content";
inline const QString demoCancelTitle = "Cancel";
inline const QString demoLoaded = "Loaded. Sample Deruru is open behind this window.";
inline const QString demoUnavailable = "This build of Quillmere has no demo content to load.";
inline const QString settleHeading = "You're ready";
inline const QString settleLead = "Three things worth knowing on the first day.";

// "Quillmere on this Mac", in this desktop's words.
[[nodiscard]] QString sidebarLine();
[[nodiscard]] QString name(OnboardingStep step);
[[nodiscard]] QString stepOf(OnboardingStep step);
[[nodiscard]] QString imported(std::size_t files);
[[nodiscard]] QString demoLoading(double progress);
// (name, kind) of the sample service's groups.
[[nodiscard]] const std::vector<std::pair<QString, QString>>& demoItems();
// (key caption, line).
[[nodiscard]] std::vector<std::pair<QString, QString>> tips();

}  // namespace OnboardingText

class OnboardingModel final : public QObject {
 public:
  explicit OnboardingModel(bool onAir = false);

  Published<bool> isPresented;
  Published<OnboardingStep> step{OnboardingStep::songs};
  Published<std::optional<QString>> pasteLine;
  Published<bool> hasPasted;
  Published<std::optional<QString>> importLine;
  Published<bool> hasImported;
  Published<bool> isOnAir;
  // Bumped whenever the demo model changes, so that views reading through it repaint.
  Published<int> demoRevision;

  std::function<void()> onChanged;
  // True when a new song was made from the clipboard.
  std::function<bool()> pasteLyrics;
  // Lets the operator choose media files, which the dialog does not wait for, and hands `done` the
  // result: nothing when the import could not be sent. `done` is not called when none were chosen.
  using ImportDone = std::function<void(std::optional<MediaImportResult>)>;
  std::function<void(ImportDone done)> importMedia;

  void setDemo(DemoModel* demo);
  [[nodiscard]] DemoModel* demo() const { return demo_; }
  // Follows the wall: going on air hides the dialog.
  void setOnAir(bool onAir);

  void reopen();
  [[nodiscard]] bool canReopen() const { return !isOnAir(); }
  void close();
  bool cancel();

  void select(OnboardingStep next);
  [[nodiscard]] OnboardingMark mark(OnboardingStep of) const;
  [[nodiscard]] QString subtitle(OnboardingStep of) const;
  [[nodiscard]] bool showsSkip() const;
  void skip();
  [[nodiscard]] QString primaryTitle() const;
  [[nodiscard]] bool canPressPrimary() const;
  void pressPrimary();

  [[nodiscard]] bool canPaste() const { return pasteLyrics && !hasPasted(); }
  void paste();
  [[nodiscard]] bool canImport() const { return importMedia && !hasImported(); }
  void importFiles();

  [[nodiscard]] bool canLoadDemo() const;
  void loadDemo();
  [[nodiscard]] bool canRemoveDemo() const;
  void removeDemo();
  void cancelDemoLoad();
  [[nodiscard]] std::optional<QString> demoLine() const;

 private:
  void changed() const;
  void advance();
  [[nodiscard]] bool demoIsLoaded() const;

  Published<std::set<OnboardingStep>> visited_{std::set<OnboardingStep>{OnboardingStep::songs}};
  DemoModel* demo_ = nullptr;
};

}  // namespace qlm
