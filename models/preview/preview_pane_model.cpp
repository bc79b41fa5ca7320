/*
 * Decides what a preview pane shows and fetches rendered slides for it. Each show() leads to
 * showSlide(), which remembers the slide and asks the throttle for a picture, or to
 * showWithoutSlide(), which forgets the slide and presents something at once; input that names
 * nothing clears the pane. When the throttle calls issue(), the request is built from the current
 * slide, rendered on the work queue and handed back to present(). The remembered slide ties these
 * together, since a result is used only while that slide is still the one shown.
 */
#include "models/preview/preview_pane_model.h"

#include <utility>

#include "models/client/engine_picture.h"
#include "models/media/media_row.h"
#include "platform/strings.h"

namespace qlm {
namespace {

const QString unavailableNotice =
    "Preview image unavailable in this build. Showing the slide's first line instead.";

}  // namespace

PreviewPaneModel::PreviewPaneModel(CoreClient& core, PreviewPaneRole role, Scheduler& scheduler)
    : core_(core), role_(role), throttle_(scheduler, [this](QSize size) { issue(size); }) {}

void PreviewPaneModel::show(std::optional<LivePosition> position, const ServiceItems& items,
                            std::uint64_t playlist) {
  const ServiceItem item = position ? itemAt(items, position->itemIndex) : nullptr;
  // The item is tested first because the later tests read its slides. With three slides the
  // indexes 0 to 2 pass, and anything else empties the pane.
  if (!item || position->slideIndex < 0 || position->slideIndex >= std::ssize(item->slides)) return clear();

  const Slide slide{Slide::Source::playlist, playlist, *position};
  // An item that was resolved anew may have other content at the same position. showSlide() would
  // see an equal slide and return early, so the redraw has to be asked for here. If the slide
  // differs, showSlide() asks for it, and the picture is wanted only once. The exchange stands
  // first so that item_ is updated in either case.
  if (std::exchange(item_, item) != item && slide_ == slide) redraw();
  showSlide(slide, item->displayTitle(), item->slides[position->slideIndex].firstLine);
}

void PreviewPaneModel::show(const Preview::Song& song) {
  if (song.id == 0) return clear();
  showSlide({Slide::Source::song, song.id}, song.title, song.firstLine);
}

void PreviewPaneModel::show(const Preview::ShowSlide& slide) {
  if (slide.show == 0 || slide.slide < 0) return clear();
  showSlide({Slide::Source::show, slide.show, {.slideIndex = slide.slide}}, slide.title, slide.text);
}

void PreviewPaneModel::show(const Preview::Picture& shown) {
  const PreviewPicture& picture = shown.picture;
  const auto face = [&]() -> Rendered {
    using State = PreviewImageState;
    switch (picture.kind) {
      case PreviewPicture::Kind::audio: return {State::audio};
      case PreviewPicture::Kind::checking: return {State::checking};
      case PreviewPicture::Kind::cantPlay: return {.state = State::cantPlay, .statusLine = picture.reason};
      case PreviewPicture::Kind::missing: return {.state = State::fileFault, .statusLine = "File not found"};
      case PreviewPicture::Kind::unreadable:
        return {.state = State::fileFault, .statusLine = "Can't read this file"};
      // Kinds without a notice of their own land here, among them optimizing and mayStutter, which
      // keep their picture while playChipText() adds the chip.
      default: return {picture.image.isNull() ? State::none : State::image, picture.image};
    }
  };
  showWithoutSlide(shown.title, shown.detail, face());
  // showWithoutSlide() leaves media alone, so each of its callers has to set it.
  media = picture;
}

void PreviewPaneModel::show(const Preview::Words& words) {
  showWithoutSlide(words.title, words.text, {PreviewImageState::words});
  media = {};
}

void PreviewPaneModel::redraw() {
  if (!slide_) return;
  ++askCount_;
  throttle_.want();
}

void PreviewPaneModel::showSlide(const Slide& slide, const QString& title, const QString& line) {
  // The texts are published before the test for an equal slide, so a new title or first line
  // appears even when the picture stays.
  hasSlide = true;
  itemTitle = title;
  firstLine = line;
  media = {};
  const auto former = std::exchange(slide_, slide);
  if (former == slide) return;
  // From one slide of a document to another the old picture stays until the new one lands, so that an
  // advance never blinks the pane empty; anything else that it showed goes at once.
  const bool isSameDocument = former && former->source == slide.source && former->document == slide.document;
  if (!isSameDocument) present({});
  redraw();
}

void PreviewPaneModel::showWithoutSlide(const QString& title, const QString& line, const Rendered& shown) {
  // Without a slide, a rendering still under way no longer matches in issue() and cannot paint
  // over what is presented here.
  slide_.reset();
  throttle_.cancel();
  hasSlide = true;
  itemTitle = title;
  firstLine = line;
  present(shown);
}

void PreviewPaneModel::clear() {
  if (!hasSlide()) return;
  showWithoutSlide({}, {}, {});
  // Must come after showWithoutSlide(), which sets it to true.
  hasSlide = false;
  media = {};
}

void PreviewPaneModel::present(const Rendered& rendered) {
  // Comparing two pictures pixel by pixel would cost more than painting the new one.
  if (image->cacheKey() != rendered.image.cacheKey())
    image.update([&](QImage& shown) { shown = rendered.image; });
  imageState = rendered.state;
  statusLine = rendered.statusLine;
  backgroundMedia = rendered.backgroundMedia;
}

void PreviewPaneModel::issue(QSize size) {
  // The request is built here and moves to the worker by value, so the worker never reads slide_
  // or role_. Reading *slide_ needs a slide to be set: redraw() asks only when there is one, and
  // showWithoutSlide() cancels the throttle.
  rendering_.run(
      this, [&core = core_, request = request(*slide_, size)] { return render(core, request); },
      [this, asked = slide_](const Rendered& rendered) {
        // The slides are compared by value, so after going from A to B and back to A, a late
        // result for A is still welcome.
        if (slide_ == asked) present(rendered);
        // Reported even for a discarded result, because the rendering is over either way.
        throttle_.completed();
      });
}

pb::RenderPreviewRequest PreviewPaneModel::request(const Slide& slide, QSize size) const {
  pb::RenderPreviewRequest request;
  pb::DocumentRef& document = *request.mutable_document();
  switch (slide.source) {
    case Slide::Source::song: document.set_song(slide.document); break;
    case Slide::Source::show: document.set_show(slide.document); break;
    case Slide::Source::playlist: document.set_playlist(slide.document); break;
  }
  request.set_item_index(static_cast<std::uint32_t>(slide.position.itemIndex));
  request.set_slide_index(static_cast<std::uint32_t>(slide.position.slideIndex));
  request.set_width(static_cast<std::uint32_t>(size.width()));
  request.set_height(static_cast<std::uint32_t>(size.height()));
  request.set_over_live_background(role_ == PreviewPaneRole::preview);
  return request;
}

// Static because it runs on the worker and must not touch the pane. Every failure becomes a state
// with a status line, so the caller has a single path for good and bad answers.
PreviewPaneModel::Rendered PreviewPaneModel::render(CoreClient& core,
                                                    const pb::RenderPreviewRequest& request) {
  using State = PreviewImageState;
  const auto answer = core.ask(request);
  if (!answer) {
    const CommandRefusal& refusal = answer.error();
    // Has to be tested before the general status below, which would otherwise report a missing
    // renderer as a failed preview.
    if (refusal.status == pb::Response::QLM_ERR_UNIMPLEMENTED) {
      return {.state = State::unavailable, .statusLine = unavailableNotice};
    }
    // A refusal with a status is the core's own answer. One without a status means that the core
    // was not reached, and an empty message then reads "Preview unreachable: the core did not
    // answer".
    if (refusal.status)
      return {.state = State::commandFailed, .statusLine = "Preview failed: " + refusal.message};
    const QString reason = refusal.message.isEmpty() ? "the core did not answer" : refusal.message;
    return {.state = State::transportFailed, .statusLine = "Preview unreachable: " + reason};
  }
  const QImage image = decodePng(answer->png());
  // An answer may arrive and still hold no readable picture, which counts as a failed command and
  // not as an empty pane.
  if (image.isNull()) {
    return {.state = State::commandFailed,
            .statusLine = "Preview failed: the core answered without a picture."};
  }
  return {.state = State::image, .image = image, .backgroundMedia = answer->background_media()};
}

bool PreviewPaneModel::showsError() const {
  const PreviewImageState state = imageState();
  // The unavailable state is left out, because the slide's first line stands in for the picture
  // there.
  return state == PreviewImageState::commandFailed || state == PreviewImageState::transportFailed ||
         state == PreviewImageState::fileFault || state == PreviewImageState::cantPlay;
}

QString PreviewPaneModel::statusTitle() const {
  return imageState() == PreviewImageState::cantPlay ? MediaRow::cantPlayHeading() : QString();
}

QString PreviewPaneModel::unavailableText() const {
  // The slide's first line is added only when the engine has no renderer. Other states show their
  // status line alone.
  return showsFallbackNotice() ? joinNonEmpty({statusLine(), firstLine()}, "\n\n") : statusLine();
}

std::optional<std::uint64_t> PreviewPaneModel::openableMedia() const {
  // An id of zero names no media item, so there is nothing to open even if the item can't play.
  if (media->kind != PreviewPicture::Kind::cantPlay || media->media == 0) return std::nullopt;
  return media->media;
}

QString PreviewPaneModel::playChipText() const {
  if (media->kind == PreviewPicture::Kind::optimizing) return MediaRow::optimizingText(media->percent);
  return media->kind == PreviewPicture::Kind::mayStutter ? MediaRow::mayStutterLabel : QString();
}

std::optional<std::uint64_t> PreviewPaneModel::optimizeOffer() const {
  return media->offersOptimize ? std::optional(media->media) : std::nullopt;
}

}  // namespace qlm
