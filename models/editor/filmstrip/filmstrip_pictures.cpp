// The filmstrip's pictures. They follow their slides' keys rather than their places, so an edit
// redraws only the slides whose look it changed.
#include <algorithm>
#include <map>
#include <numeric>

#include "models/client/engine_picture.h"
#include "models/editor/filmstrip/filmstrip_model.h"

namespace qlm {

namespace {

Result<std::vector<QImage>> render(CoreClient& core, const pb::RenderPreviewsRequest& request) {
  const auto answer = core.ask(request);
  if (!answer) return std::unexpected(answer.error());
  std::vector<QImage> pictures;
  for (const std::string& png : answer->pngs()) pictures.push_back(decodePng(png));
  return pictures;
}

Result<QImage> render(CoreClient& core, const pb::RenderPreviewRequest& request) {
  const auto answer = core.ask(request);
  if (!answer) return std::unexpected(answer.error());
  return decodePng(answer->png());
}

// A stage picture of the last slide has no next one: of three keys, index 2 gives none.
std::optional<PreviewKey> keyAfter(const std::vector<PreviewKey>& keys, int index) {
  return index + 1 < std::ssize(keys) ? std::optional(keys[index + 1]) : std::nullopt;
}

}  // namespace

// The slides of one request, as they were when it was sent.
struct FilmstripModel::ThumbBatch {
  // `indices` and `thumbKeys` run in parallel. The keys let `finishThumbs` tell whether an index
  // still means the same slide.
  Indices indices;
  Keys thumbKeys;
  std::uint64_t revision = 0;
};

template <class Request>
Request FilmstripModel::renderRequest(QSize size) const {
  Request request;
  *request.mutable_document() = plan_.document;
  // Callers turn away an empty size first, so neither cast can wrap a negative number.
  request.set_width(std::uint32_t(size.width()));
  request.set_height(std::uint32_t(size.height()));
  request.set_theme_playlist(plan_.themePlaylist);
  if (plan_.arrangement) request.set_arrangement(*plan_.arrangement);
  return request;
}

// A stage picture also shows the next slide.
PreviewKey FilmstripModel::thumbKey(const Keys& keys, int index) const {
  if (thumbRole() != pb::PREVIEW_ROLE_STAGE) return keys[index];
  return PreviewKey::of(keys[index], keyAfter(keys, index));
}

std::optional<PreviewKey> FilmstripModel::stageContextOfThumbs() const {
  return source_ && thumbRole() == pb::PREVIEW_ROLE_STAGE ? source_->stageContext() : std::nullopt;
}

// Carries pictures from the old slides to the new ones by key, then draws only what is missing or
// stale. If X is put before A and B, the audience pictures of A and B move along and only X is
// drawn.
void FilmstripModel::install(std::vector<PreviewSlide> slides) {
  const pb::PreviewRole drawnFor = thumbRole();
  const auto contextBefore = std::exchange(thumbsContext_, stageContextOfThumbs());
  // The stage context is not part of a thumbnail's key, so a change in it has to make every
  // thumbnail owed.
  const bool allOwed = drawnFor == pb::PREVIEW_ROLE_STAGE && contextBefore != thumbsContext_;

  // Gathered while `keys_` still holds the old keys. The pointers lead into the published
  // thumbnails and hold only until `thumbs` is assigned below.
  std::map<PreviewKey, const SongPreviewThumb*> atHand;
  for (int index = 0; hasSlide(index); ++index) {
    const SongPreviewThumb& thumb = thumbs()[index];
    if (thumb.picture.isNull()) continue;
    auto& kept = atHand[thumbKey(keys_, index)];
    // Slides with equal keys share one entry, and a picture drawn for the wanted role wins over
    // one that was not.
    if (!kept || kept->drawnRole != drawnFor) kept = &thumb;
  }

  keys_.clear();
  keysWithout_.clear();
  for (PreviewSlide& slide : slides) {
    keys_.push_back(std::move(slide.key));
    keysWithout_.push_back(std::move(slide.keyWithout));
  }
  ticking_.clear();
  std::vector<SongPreviewThumb> installed;
  Indices toDraw;
  for (int index = 0; hasSlide(index); ++index) {
    SongPreviewThumb& thumb = installed.emplace_back(std::move(slides[index].thumb));
    const auto carried = atHand.find(thumbKey(keys_, index));
    const bool isCarried = carried != atHand.end();
    thumb.picture = isCarried ? carried->second->picture : QImage();
    thumb.drawnRole = isCarried ? carried->second->drawnRole : drawnFor;
    // A stale picture that was carried over stays in view until its replacement arrives.
    if (!isCarried || thumb.drawnRole != drawnFor || allOwed || owed_.contains(keys_[index]))
      toDraw.push_back(index);
    if (slides[index].ticks) ticking_.push_back(index);
  }
  // Emptied before `drawThumbs`, which puts keys back if the source has moved on again.
  owed_.clear();

  if (ticking_.empty()) {
    ticker_.cancel();
  } else if (!ticker_.isActive()) {
    // A running ticker is left alone, since starting it again at each read would keep putting off
    // the next tick.
    ticker_.repeat(tickInterval, [this] { tick(); });
  }
  thumbs = std::move(installed);
  // Needs the new thumbnails published, as it marks the current one among them. It draws only when
  // the index moved, hence the call to `drawCurrent` after it; a repeat with the same key asks for
  // nothing.
  followCursor();
  drawCurrent();
  drawThumbs(toDraw);
}

// The read that is under way, or else a new one, draws whatever is owed.
void FilmstripModel::catchUp() {
  if (!isReading_) refresh();
}

void FilmstripModel::tick() {
  drawThumbs(ticking_);
  if (std::ranges::count(ticking_, currentIndex()) == 0) return;
  // Time is not part of the key, so without this `drawCurrent` would take the picture for one it
  // already has.
  discardCurrentKeys();
  drawCurrent();
}

void FilmstripModel::setThumbSize(QSize size) {
  if (std::exchange(thumbSize_, size) != size) drawAllThumbs();
}

void FilmstripModel::setLargeSize(QSize size) {
  if (std::exchange(largeSize_, size) != size) drawCurrent();
}

// Also calls off every batch that is out, since it was asked for at another size or role.
void FilmstripModel::drawAllThumbs() {
  thumbRenders_.invalidate();
  Indices all(keys_.size());
  std::iota(all.begin(), all.end(), 0);
  drawThumbs(all);
}

void FilmstripModel::drawThumbs(const Indices& indices) {
  if (thumbSize_.isEmpty() || indices.empty()) return;
  // The engine might render these indices from a newer list, so nothing is asked for. The slides
  // are noted by key, and the `install` after the next read draws them wherever they then stand.
  if (movedSince(revision_)) {
    for (const int index : indices) owed_.insert(keys_[index]);
    catchUp();
    return;
  }
  // 150 slides go out as batches of 64, 64 and 22.
  for (std::size_t first = 0; first < indices.size(); first += maxBatch) {
    ThumbBatch batch{.revision = revision_};
    auto request = renderRequest<pb::RenderPreviewsRequest>(thumbSize_);
    if (thumbRole() == pb::PREVIEW_ROLE_STAGE) request.set_role(pb::PREVIEW_ROLE_STAGE);
    for (const int index : std::span(indices).subspan(first, std::min(maxBatch, indices.size() - first))) {
      request.add_slide_indices(std::uint32_t(index));
      batch.indices.push_back(index);
      batch.thumbKeys.push_back(thumbKey(keys_, index));
    }
    queue_.run(
        this, thumbRenders_.current(), [&core = core_, request] { return render(core, request); },
        [this, batch](const Result<std::vector<QImage>>& pictures) { finishThumbs(batch, pictures); });
  }
}

void FilmstripModel::finishThumbs(const ThumbBatch& batch, const Result<std::vector<QImage>>& pictures) {
  // The places in the batch whose slides still stand where they were asked for.
  std::vector<std::size_t> standing;
  for (std::size_t place = 0; place < batch.indices.size(); ++place) {
    const int index = batch.indices[place];
    if (hasSlide(index) && thumbKey(keys_, index) == batch.thumbKeys[place]) standing.push_back(place);
  }

  if (movedSince(batch.revision)) {
    // The pictures may show newer slides than the batch meant, so they are dropped and their
    // slides owed. `refresh` then reads again, even after a read that is already under way.
    for (const std::size_t place : standing) owed_.insert(keys_[batch.indices[place]]);
    refresh();
  } else if (!pictures) {
    lastError = pictures.error().message;
  } else if (pictures->size() == batch.indices.size()) {
    // Pictures are matched to slides by place alone, so an answer with a different count is
    // dropped whole.
    auto drawn = thumbs();
    for (const std::size_t place : standing) {
      drawn[batch.indices[place]].picture = (*pictures)[place];
      drawn[batch.indices[place]].drawnRole = thumbRole();
    }
    thumbs = std::move(drawn);
  }
}

void FilmstripModel::leaveOut(std::optional<std::uint32_t> element) {
  // Tied to the slide that is current now, so moving to another slide shows that one whole.
  leftOut_ = element ? std::optional(LeftOut{currentIndex(), *element}) : std::nullopt;
  drawCurrent();
}

std::optional<std::uint32_t> FilmstripModel::elementLeftOut() const {
  if (isStage() || !leftOut_ || leftOut_->slide != currentIndex()) return std::nullopt;
  return leftOut_->element;
}

// A picture drawn without a box is keyed without that box's words where the source can say they
// show nowhere else: typing into the box then leaves the picture as it is, and draws nothing.
PreviewKey FilmstripModel::currentKey() const {
  const PreviewKey stage =
      isStage() ? PreviewKey::of(keyAfter(keys_, currentIndex()), source_->stageContext()) : PreviewKey();
  const auto element = elementLeftOut();
  const auto& without = keysWithout_[std::size_t(currentIndex())];
  const std::optional<PreviewKey> slide = element && without ? without(*element) : std::nullopt;
  return PreviewKey::of(plan_.document, plan_.arrangement, plan_.themePlaylist, largeSize_.width(),
                        largeSize_.height(), slide.value_or(keys_[currentIndex()]), stage, element);
}

void FilmstripModel::discardCurrentKeys() {
  currentRenders_.invalidate();
  drawnCurrent_.reset();
  wantedCurrent_.reset();
}

void FilmstripModel::drawCurrent() {
  if (!hasSlide(currentIndex()) || largeSize_.isEmpty()) {
    discardCurrentKeys();
    currentPicture = {};
    return;
  }
  PreviewKey key = currentKey();
  // The same picture is already on its way, so its ticket is left standing.
  if (key == wantedCurrent_) return;
  // Taken before the check against the drawn picture. Going from A to B and back before B arrives
  // must void B's request although A needs no drawing.
  const auto ticket = currentRenders_.next();
  wantedCurrent_.reset();
  if (key == drawnCurrent_) return;
  // `wantedCurrent_` stays empty here, so the `drawCurrent` that ends the coming read does ask for
  // the picture.
  if (movedSince(revision_)) {
    catchUp();
    return;
  }

  wantedCurrent_ = std::move(key);
  auto request = renderRequest<pb::RenderPreviewRequest>(largeSize_);
  request.set_slide_index(std::uint32_t(currentIndex()));
  request.set_role(role());
  if (const auto element = elementLeftOut()) request.add_leave_out_elements(*element);
  queue_.run(
      this, ticket, [&core = core_, request] { return render(core, request); },
      [this, revision = revision_](const Result<QImage>& picture) { finishCurrent(revision, picture); });
}

void FilmstripModel::finishCurrent(std::uint64_t revision, const Result<QImage>& picture) {
  auto key = std::exchange(wantedCurrent_, std::nullopt);
  if (movedSince(revision)) {
    refresh();
    return;
  }
  if (!picture) lastError = picture.error().message;
  // After a failure no key counts as drawn, so the next `drawCurrent` tries again instead of
  // keeping the empty picture.
  drawnCurrent_ = picture ? std::move(key) : std::nullopt;
  currentPicture = picture.value_or(QImage());
}

}  // namespace qlm
