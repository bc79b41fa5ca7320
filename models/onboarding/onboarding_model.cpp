/*
 * Holds the state behind a three-step dialog and works out from it which marks, titles and buttons
 * apply. Each action checks its own precondition, changes the published values and then calls
 * onChanged once its state is consistent. Paste and import run through functions supplied by the
 * owner, while demo actions are forwarded to a DemoModel that is borrowed and may be null.
 */
#include "models/onboarding/onboarding_model.h"

#include <algorithm>
#include <cmath>

#include "models/onboarding/demo_model.h"
#include "platform/key_chord.h"
#include "platform/wording.h"

namespace qlm {

namespace OnboardingText {

QString sidebarLine() { return worded("Quillmere on this Mac"); }

QString name(OnboardingStep step) {
  switch (step) {
    case OnboardingStep::songs: return songsHeading;
    case OnboardingStep::demo: return demoHeading;
    case OnboardingStep::settle: return "Settle in";
  }
  return songsHeading;
}

QString stepOf(OnboardingStep step) {
  // The enum counts from 0, so settle, value 2, reads "Step 3 of 3".
  return QString("Step %1 of %2").arg(static_cast<int>(step) + 1).arg(std::size(onboardingSteps));
}

QString imported(std::size_t files) {
  return files == 1 ? QString("Imported 1 file into Media.") : QString("Imported %1 files into Media.").arg(files);
}

QString demoLoading(double progress) {
  // The small addition makes up for binary rounding: 0.57 * 100 falls just under 57 and would be
  // cut to 56, while 0.425 still gives 42. Negative and NaN progress give 0, and anything above 1
  // gives 100.
  const int percent = progress > 0 ? static_cast<int>(std::min(progress, 1.0) * 100 + 0.0001) : 0;
  return QString("Loading demo content · %1%").arg(percent);
}

const std::vector<std::pair<QString, QString>>& demoItems() {
  static const std::vector<std::pair<QString, QString>> items{
      {"Before we begin", "Lobby, countdown"}, {"Gather", "Welcome, call to worship"},
      {"Sing", "Two hymns"},                   {"The Word", "Romans 8, sermon"},
      {"Respond", "Prayer, offering"},         {"Send out", "Doxology, blessing"}};
  return items;
}

std::vector<std::pair<QString, QString>> tips() {
  return {{worded("⌘K"), "Find or do anything: a song, a verse, a command."},
          {"Go live", "Top right. Until you press it, nothing you do reaches the screens."},
          {worded("⌘,"), "Settings… holds your screens, the look of the words and how the program behaves."}};
}

}  // namespace OnboardingText

OnboardingModel::OnboardingModel(bool onAir) : isOnAir(onAir) {}

void OnboardingModel::changed() const {
  if (onChanged) onChanged();
}

void OnboardingModel::setDemo(DemoModel* demo) {
  // The old model's callback captures this object, so it is dropped before the pointer is
  // replaced. Passing the same model again just installs the callback anew.
  if (demo_ != nullptr && demo_ != demo) demo_->onChanged = nullptr;
  demo_ = demo;
  if (demo_ != nullptr) {
    demo_->onChanged = [this] {
      demoRevision = demoRevision() + 1;
      changed();
    };
  }
  changed();
}

void OnboardingModel::setOnAir(bool onAir) {
  if (!isOnAir.set(onAir)) return;
  // Set directly rather than through close(), which would notify a second time. Going off air does
  // not bring the dialog back; that takes reopen().
  if (onAir) isPresented = false;
  changed();
}

void OnboardingModel::reopen() {
  if (isOnAir()) return;
  isPresented = true;
  changed();
}

void OnboardingModel::close() {
  if (!isPresented()) return;
  isPresented = false;
  changed();
}

bool OnboardingModel::cancel() {
  // The result tells the caller whether there was a dialog to close.
  if (!isPresented()) return false;
  close();
  return true;
}

void OnboardingModel::select(OnboardingStep next) {
  if (step() == next) return;
  step = next;
  // Only steps that were actually selected can later count as skipped: jumping from songs straight
  // to settle leaves demo plain.
  visited_.update([next](auto& steps) { steps.insert(next); });
  changed();
}

bool OnboardingModel::demoIsLoaded() const {
  (void)demoRevision();
  return demo_ != nullptr && demo_->isLoaded();
}

OnboardingMark OnboardingModel::mark(OnboardingStep of) const {
  if (of == OnboardingStep::settle) return OnboardingMark::plain;
  // Done is tested before the current step, so a finished step keeps its mark while it is open and
  // after it is left.
  if (of == OnboardingStep::songs && (hasPasted() || hasImported())) return OnboardingMark::done;
  if (of == OnboardingStep::demo && demoIsLoaded()) return OnboardingMark::done;
  const bool isCurrent = step() == of;
  return visited_->contains(of) && !isCurrent ? OnboardingMark::skipped : OnboardingMark::plain;
}

QString OnboardingModel::subtitle(OnboardingStep of) const {
  switch (mark(of)) {
    case OnboardingMark::done: return OnboardingText::doneSub;
    case OnboardingMark::skipped: return OnboardingText::skippedSub;
    case OnboardingMark::plain: break;
  }
  return OnboardingText::optionalSub;
}

bool OnboardingModel::showsSkip() const { return step() != OnboardingStep::settle; }

void OnboardingModel::advance() {
  if (step() == OnboardingStep::songs) select(OnboardingStep::demo);
  else if (step() == OnboardingStep::demo) select(OnboardingStep::settle);
}

void OnboardingModel::skip() {
  if (showsSkip()) advance();
}

QString OnboardingModel::primaryTitle() const {
  return step() == OnboardingStep::settle ? OnboardingText::doneTitle : OnboardingText::continueTitle;
}

bool OnboardingModel::canPressPrimary() const {
  switch (step()) {
    case OnboardingStep::songs: return hasPasted() || hasImported();
    case OnboardingStep::demo: return demoIsLoaded();
    case OnboardingStep::settle: return true;
  }
  return false;
}

void OnboardingModel::pressPrimary() {
  if (!canPressPrimary()) return;
  if (step() == OnboardingStep::settle)
    close();
  else
    advance();
}

void OnboardingModel::paste() {
  if (!canPaste()) return;
  // A failed paste leaves hasPasted false, so canPaste() stays true and the operator can try
  // again.
  hasPasted = pasteLyrics();
  pasteLine = hasPasted() ? OnboardingText::pasted : OnboardingText::nothingToPaste;
  changed();
}

void OnboardingModel::importFiles() {
  if (!canImport()) return;
  importMedia([this](std::optional<MediaImportResult> result) {
    // The result can arrive after another import has already succeeded, so hasImported is checked
    // again here; the first success stands. A missing result leaves the earlier line as it was.
    if (!result || hasImported()) return;
    hasImported = !result->media.empty();
    if (hasImported())
      importLine = OnboardingText::imported(result->media.size());
    else
      importLine = result->failure;
    changed();
  });
}

bool OnboardingModel::canLoadDemo() const {
  (void)demoRevision();
  return demo_ != nullptr && demo_->canLoad();
}

void OnboardingModel::loadDemo() {
  if (canLoadDemo()) demo_->load();
}

bool OnboardingModel::canRemoveDemo() const { return demoIsLoaded(); }

void OnboardingModel::removeDemo() {
  if (canRemoveDemo()) demo_->remove();
}

void OnboardingModel::cancelDemoLoad() {
  if (demo_ != nullptr) demo_->cancelLoad();
}

std::optional<QString> OnboardingModel::demoLine() const {
  (void)demoRevision();
  if (demo_ == nullptr) return std::nullopt;
  // A refusal comes first: after a refused removal the demo is still loaded, and the loaded line
  // would otherwise hide the reason.
  if (demo_->notice()) return demo_->notice();
  if (demo_->isLoaded()) return OnboardingText::demoLoaded;
  return demo_->failure();
}

}  // namespace qlm
