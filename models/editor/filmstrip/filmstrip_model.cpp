// The filmstrip's life with a source: reading its slides, following its cursor and moving it.
#include "models/editor/filmstrip/filmstrip_model.h"

#include <algorithm>

#include "models/editor/document_ref.h"

namespace qlm {

struct FilmstripModel::Reading {
  pb::ListDerivedSlidesResponse list;
  std::optional<pb::Response> text;
};

// Both connections go first, so that the former source can no longer reach this model.
void FilmstripModel::show(std::shared_ptr<PreviewSource> source) {
  sourceChanges_.disconnect();
  lookChanges_.disconnect();
  // Compares the former source's document with the one last read, so it must run before `source_`
  // is replaced. The same source may have turned to another document since then.
  if (source != source_ || !hasDocument() || !sameDocument(*source_->document(), plan_.document)) forget();
  source_ = std::move(source);
  if (source_) {
    if (!source_->offersStage()) setRole(pb::PREVIEW_ROLE_AUDIENCE);
    sourceChanges_ = source_->changes.connect(this, [this] { pendingChange_.schedule(); });
    lookChanges_ =
        source_->lookChanges.connect(this, [this](PreviewLookChange change) { lookChanged(change); });
  }
  sourceChanged();
}

void FilmstripModel::sourceChanged() {
  if (!hasDocument()) {
    forget();
    sourceChanges_.disconnect();
    return;
  }
  // The slides are read again only when the state differs, but the cursor is followed every time,
  // since it can move while the list stays the same.
  if (source_->readState() != readState_) refresh();
  source_->noteCursor();
  followCursor();
}

// Returns to the state before any source was shown. Answers still on their way are invalidated, so
// `finishRead` will not run for them; `isReading_` must therefore be cleared here, or the next
// `refresh` would wait for a read that never ends.
void FilmstripModel::forget() {
  reads_.invalidate();
  thumbRenders_.invalidate();
  discardCurrentKeys();
  ticker_.cancel();
  isReading_ = wantsAnotherRead_ = false;
  plan_ = {};
  readState_.reset();
  revision_ = 0;
  keys_.clear();
  keysWithout_.clear();
  ticking_.clear();
  owed_.clear();

  thumbs = {};
  currentIndex = -1;
  currentPicture = {};
  isUnsung = false;
}

void FilmstripModel::lookChanged(PreviewLookChange change) {
  const bool affectsAll = change == PreviewLookChange::theme;
  if (!affectsAll && !isStage()) return;
  // The keys do not change with the look, so the slides are noted as owed; otherwise `install`
  // would carry their old pictures over.
  if (affectsAll || thumbRole() == pb::PREVIEW_ROLE_STAGE) owed_.insert(keys_.begin(), keys_.end());
  discardCurrentKeys();
  refresh();
}

// One read at a time: any number of calls during a read make exactly one more.
void FilmstripModel::refresh() {
  if (!hasDocument()) return;
  wantsAnotherRead_ = isReading_;
  if (isReading_) return;
  isReading_ = true;
  plan_ = source_->makeRead();
  // Taken along with the plan, so a change made during the read shows up as a difference in
  // `sourceChanged`.
  readState_ = source_->readState();

  pb::ListDerivedSlidesRequest request;
  *request.mutable_document() = plan_.document;
  if (plan_.arrangement) request.set_arrangement(*plan_.arrangement);
  // Runs on the queue, so it works on copies of the request and the text and touches no member but
  // the client.
  const auto read = [&core = core_, request, text = plan_.text]() -> Result<Reading> {
    auto list = core.ask(request);
    if (!list) return std::unexpected(list.error());
    Reading reading{std::move(*list)};
    // A refused or failed text request does not fail the read: the slides are still installed,
    // without the text.
    if (text) {
      if (auto answer = core.callFoldingRefusal(*text)) reading.text = std::move(*answer);
    }
    return reading;
  };
  queue_.run(this, reads_.current(), read, [this](const Result<Reading>& reading) { finishRead(reading); });
}

void FilmstripModel::finishRead(const Result<Reading>& reading) {
  // Cleared before `install`, whose drawing may find the source ahead again and start a read
  // through `catchUp`. That read also clears `wantsAnotherRead_`, so the last line does not ask
  // twice.
  isReading_ = false;
  if (!reading) {
    lastError = reading.error().message;
  } else if (reading->list.revision() >= revision_ && hasDocument()) {
    lastError = std::nullopt;
    // With revision 7 shown, a list at 6 is dropped, while another at 7 is installed.
    revision_ = reading->list.revision();
    install(plan_.take(reading->list.slides(), reading->text));
  }
  if (wantsAnotherRead_) refresh();
}

bool FilmstripModel::movedSince(std::uint64_t revision) const {
  return !hasDocument() || revision < source_->revision();
}

void FilmstripModel::followCursor() {
  // With no slides read there is nothing for the source's cursor to point into, so the default of
  // -1 is used.
  const PreviewCursor cursor = hasDocument() && !keys_.empty() ? source_->cursor() : PreviewCursor{};
  const bool hasMoved = currentIndex.set(cursor.current);
  auto marked = thumbs();
  for (SongPreviewThumb& thumb : marked) thumb.isCurrent = thumb.index == cursor.current;
  thumbs = std::move(marked);
  isUnsung = cursor.unsung;
  if (hasMoved) drawCurrent();
}

bool FilmstripModel::selectSlide(int index) {
  if (!source_ || !hasSlide(index) || !source_->select(index)) return false;
  followCursor();
  return true;
}

bool FilmstripModel::step(int offset) {
  if (keys_.empty()) return false;
  // No current slide counts as index 0. On the last of five slides, +1 gives 5, which is clamped
  // back to 4.
  return selectSlide(std::clamp(std::max(currentIndex(), 0) + offset, 0, int(keys_.size()) - 1));
}

bool FilmstripModel::openSlide(int index) { return selectSlide(index) && source_ && source_->open(index); }

pb::PreviewRole FilmstripModel::thumbRole() const {
  const bool followsRole = !source_ || source_->drawsStageThumbnails();
  return followsRole ? role() : pb::PREVIEW_ROLE_AUDIENCE;
}

void FilmstripModel::setRole(pb::PreviewRole wanted) {
  const bool toStage = wanted == pb::PREVIEW_ROLE_STAGE && (!source_ || source_->offersStage());
  const pb::PreviewRole thumbRoleBefore = thumbRole();
  if (!role.set(toStage ? pb::PREVIEW_ROLE_STAGE : pb::PREVIEW_ROLE_AUDIENCE)) return;
  // Kept in step with the new role, so that the next `install` does not take the switch for a
  // changed context and draw every thumbnail again.
  thumbsContext_ = stageContextOfThumbs();
  drawCurrent();
  if (thumbRole() != thumbRoleBefore) drawAllThumbs();
}

bool FilmstripModel::toggleRole() {
  if (!hasDocument() || documentId(*source_->document()) == 0 || !source_->offersStage()) return false;
  setRole(isStage() ? pb::PREVIEW_ROLE_AUDIENCE : pb::PREVIEW_ROLE_STAGE);
  return true;
}

}  // namespace qlm
