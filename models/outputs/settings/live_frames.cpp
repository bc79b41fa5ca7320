/*
 * Fetches stills of the outputs one after another and publishes them by output id.
 * refreshLiveFrames queues ids in wanted_, fetchNext has the front one drawn on the work queue,
 * and the completion passes the result to adopt and starts the next. Claims from the views only
 * change the size asked for. Rows are watched so that frames of removed outputs are dropped.
 */
#include "models/outputs/settings/live_frames.h"

#include <algorithm>
#include <cmath>

#include "models/client/engine_picture.h"

namespace qlm {

LiveFrames::LiveFrames(CoreClient& core, const Published<OutputRows>& rows) : core_(core), rows_(rows) {
  rows.onChange(this, [this] { forgetRemovedOutputs(); });
}

QImage LiveFrames::picture(std::uint64_t output) const {
  const auto found = frames_->find(output);
  return found == frames_->end() ? QImage() : found->second.picture;
}

// Rounds the width down to a multiple of 16 so that the height is a whole number at 16:9: 1000
// becomes 62 steps, or 992 by 558. A width of 335 comes to 320, which is no larger than the
// ordinary frame, so there is no claim.
std::optional<LiveFrames::Claim> LiveFrames::claim(std::uint64_t output, double widthInPixels) {
  // Converting NaN to int is undefined, and clamp would let it through.
  if (!std::isfinite(widthInPixels)) return std::nullopt;
  constexpr QSize step{16, 9};
  const QSize size =
      step * (static_cast<int>(std::clamp<double>(widthInPixels, 0, heroFrameCapWidth)) / step.width());
  if (size.width() <= liveFrameSize.width()) return std::nullopt;
  return Claim{output, size};
}

void LiveFrames::claimHeroFrame(std::optional<std::uint64_t> output, double widthInPixels) {
  heroFrame_ = output ? claim(*output, widthInPixels) : std::nullopt;
}

void LiveFrames::claimDetailFrame(std::uint64_t output, double widthInPixels) {
  detailFrame_ = claim(output, widthInPixels);
}

void LiveFrames::releaseDetailFrame(std::uint64_t output) {
  // Another output may have claimed the detail frame since; its claim must stay.
  if (detailFrame_ && detailFrame_->output == output) detailFrame_.reset();
}

// If both claims name this output, the larger size wins.
QSize LiveFrames::frameSize(std::uint64_t output) const {
  QSize size = liveFrameSize;
  for (const auto& claim : {heroFrame_, detailFrame_}) {
    if (claim && claim->output == output) size = size.expandedTo(claim->size);
  }
  return size;
}

void LiveFrames::refreshLiveFrames(const std::optional<OutputIds>& only) {
  if (liveFramesUnavailable()) return;
  for (const OutputRow& row : rows_()) {
    const bool isAskedFor = !only || only->contains(row.id);
    if (isAskedFor && !std::ranges::count(wanted_, row.id)) wanted_.push_back(row.id);
  }
  fetchNext();
}

// Emptying the queue first leaves nothing to start next. The flag is reset by hand because an
// invalidated fetch is not counted on to do so, and fetchNext would otherwise refuse to start
// again.
void LiveFrames::stop() {
  wanted_.clear();
  fetches_.invalidate();
  queue_.waitUntilIdle();
  isFetching_ = false;
}

void LiveFrames::fetchNext() {
  if (isFetching_ || wanted_.empty()) return;
  isFetching_ = true;
  const std::uint64_t output = wanted_.front();
  const QSize size = frameSize(output);
  pb::RenderLiveFrameRequest request;
  request.set_output(output);
  request.set_width(size.width());
  request.set_height(size.height());
  const Frame shown = frames_->contains(output) ? frames_->at(output) : Frame();
  // Runs off the main thread, so it holds copies of the request and the shown frame and touches no
  // member except the core.
  const auto draw = [&core = core_, request, shown]() -> Result<Frame> {
    const auto answer = core.ask(request);
    if (!answer) return std::unexpected(answer.error());
    const std::size_t fingerprint = std::hash<std::string>()(answer->png());
    // Returning the shown frame saves decoding the same PNG again.
    if (fingerprint == shown.fingerprint) return shown;
    return Frame{fingerprint, decodePng(answer->png())};
  };
  queue_.run(this, fetches_.current(), draw, [this, output](const Result<Frame>& frame) {
    // It has stayed wanted until now, so that asking twice meanwhile fetched it once.
    std::erase(wanted_, output);
    isFetching_ = false;
    adopt(output, frame);
    fetchNext();
  });
}

// The output may have been removed while its frame was being drawn, so it is looked up again. An
// unimplemented answer ends all fetching; after another error the old frame stays and the output
// waits for the next refresh.
void LiveFrames::adopt(std::uint64_t output, const Result<Frame>& frame) {
  if (frame && findOutput(rows_(), output)) {
    Frames frames = frames_();
    frames[output] = *frame;
    frames_ = std::move(frames);
  } else if (!frame && frame.error().status == pb::Response::QLM_ERR_UNIMPLEMENTED) {
    wanted_.clear();
    frames_ = {};
    liveFramesUnavailable = true;
  }
}

void LiveFrames::forgetRemovedOutputs() {
  Frames frames = frames_();
  std::erase_if(frames, [this](const auto& entry) { return !findOutput(rows_(), entry.first); });
  frames_ = std::move(frames);
}

}  // namespace qlm
