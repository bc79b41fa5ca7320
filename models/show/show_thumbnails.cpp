/*
 * Renders a show's first slide on the work queue and keeps the latest result per show, together
 * with the updatedAt it was asked for. picture() answers at once from that store, and a differing
 * updatedAt starts a new drawing whose arrival notifies the views.
 */
#include "models/show/show_thumbnails.h"

#include "models/client/core_client.h"
#include "models/client/engine_picture.h"
#include "models/show/show_picker_model.h"
#include "platform/work_queue.h"

namespace qlm {
namespace {

QImage renderFirstSlide(CoreClient& core, std::uint64_t show) {
  pb::RenderPreviewRequest request;
  request.mutable_document()->set_show(show);
  request.set_width(ShowThumbnails::size.width());
  request.set_height(ShowThumbnails::size.height());
  const auto answer = core.ask(request);
  return answer ? decodePng(answer->png()) : QImage();
}

}  // namespace

QImage ShowThumbnails::picture(const ShowSummary& show) {
  if (show.show == 0 || show.slideCount == 0U) return {};
  changes_.track();
  const auto known = drawn_.find(show.show);
  // The iterator outlives draw(), as inserting into a std::map invalidates none.
  if (known == drawn_.end() || known->second.updatedAt != show.updatedAt) draw(show.show, show.updatedAt);
  return known == drawn_.end() ? QImage() : known->second.picture;
}

void ShowThumbnails::draw(std::uint64_t show, std::int64_t updatedAt) {
  // Painting asks over and over, so a version already on its way is not queued twice.
  if (!asked_.emplace(show, updatedAt).second) return;
  queue_.run(
      this, [&core = core_, show] { return renderFirstSlide(core, show); },
      [=, this](QImage picture) {
        asked_.erase({show, updatedAt});
        // The queue keeps the order of asking, so this is the newest picture so far.
        drawn_[show] = {updatedAt, std::move(picture)};
        changes_.notify();
      });
}

}  // namespace qlm
