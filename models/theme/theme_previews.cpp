// The samples the theme is shown on, the canvas picture and the strip of sample slides. The engine
// draws every picture on the work queue, where it is decoded too; a late answer is dropped.
#include <cmath>

#include "models/client/engine_picture.h"
#include "models/theme/theme_editor_model.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// Requests are built from the model's state before a job starts, and the job works on its own
// copies, so drawing off the main thread reads no model field. One canvas render runs at a time,
// and calls made meanwhile fold into one repeat. The strip follows the canvas, whose answer tells
// how many slides to draw, and is held back during a drag or nudge run. Callbacks check that the
// theme they asked about is still open, and tickets let a newer strip or count replace an older
// one. Without a queue the same steps run at once.
struct CanvasAnswer {
  QImage picture;
  int slideCount = 0;
  int shown = 0;
  bool answered = false;
};

QImage decoded(const std::string& png) {
  if (png.empty()) return {};
  return decodePng(png);
}

// A refusal, an answer of another type and a standard exception all come back as nullopt, so
// callers have one kind of failure to handle.
std::optional<pb::RenderPreviewResponse> renderOne(CoreClient& core, const pb::Request& request) {
  try {
    pb::Response response = core.call(request);
    if (response.status() != pb::Response::QLM_OK || !response.has_render_preview()) return std::nullopt;
    return std::move(*response.mutable_render_preview());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The selected slide may have gone, when the split shrank the deck: then the nearest one that is left.
CanvasAnswer renderPicked(CoreClient& core, pb::Request request) {
  const int asked = int(request.render_preview().slide_index());
  auto first = renderOne(core, request);
  // Slide 0 is asked for to learn the count. With slide 7 asked and 4 left, the call for 7 fails,
  // slide 0 answers 4, and slide 3 is drawn and reported as shown. With a single slide left, the
  // picture of slide 0 is used as it is.
  if (!first && asked != 0) {
    request.mutable_render_preview()->set_slide_index(0);
    first = renderOne(core, request);
    if (first && first->slide_count() >= 2) {
      const int last = int(first->slide_count()) - 1;
      request.mutable_render_preview()->set_slide_index(std::uint32_t(last));
      auto end = renderOne(core, request);
      if (!end) return {};
      return {decoded(end->png()), int(end->slide_count()), last, true};
    }
    if (!first) return {};
    return {decoded(first->png()), int(first->slide_count()), 0, true};
  }
  if (!first) return {};
  return {decoded(first->png()), int(first->slide_count()), asked, true};
}

// Worked in double and rounded: 300 wide at 16:9 is 168.75, so 169. The first part of the aspect
// must not be zero.
int heightFor(int width, std::pair<std::uint32_t, std::uint32_t> aspect) {
  return std::max(1, int(std::lround(double(width) * aspect.second / aspect.first)));
}

}  // namespace

QString ThemeSamples::label(ThemeSampleKind kind) {
  switch (kind) {
    case ThemeSampleKind::song: return "Song";
    case ThemeSampleKind::scripture: return "Scripture";
    case ThemeSampleKind::lowerThird: return "Lower third";
    case ThemeSampleKind::stage: return "Stage";
  }
  std::unreachable();
}

// The stage has no sample value of its own and goes out as unspecified.
pb::ThemeSample ThemeSamples::sent(ThemeSampleKind kind) {
  switch (kind) {
    case ThemeSampleKind::song: return pb::THEME_SAMPLE_SONG;
    case ThemeSampleKind::scripture: return pb::THEME_SAMPLE_SCRIPTURE;
    case ThemeSampleKind::lowerThird: return pb::THEME_SAMPLE_LOWER_THIRD;
    case ThemeSampleKind::stage: return pb::THEME_SAMPLE_UNSPECIFIED;
  }
  std::unreachable();
}

// The tiles, the role groups and the check that drops a selection on a change of sample all read
// these lists, so a role added here appears in each of them.
std::vector<pb::TextRole> ThemeSamples::roles(ThemeSampleKind kind) {
  switch (kind) {
    case ThemeSampleKind::song: return {pb::TEXT_ROLE_TITLE, pb::TEXT_ROLE_LYRICS, pb::TEXT_ROLE_CREDIT};
    case ThemeSampleKind::scripture: return {pb::TEXT_ROLE_SCRIPTURE_BODY, pb::TEXT_ROLE_SCRIPTURE_REF};
    case ThemeSampleKind::lowerThird: return {pb::TEXT_ROLE_LOWER_THIRD_NAME, pb::TEXT_ROLE_LOWER_THIRD_TITLE};
    case ThemeSampleKind::stage:
      return {pb::TEXT_ROLE_HEADER, pb::TEXT_ROLE_CLOCK, pb::TEXT_ROLE_TITLE,
              pb::TEXT_ROLE_LYRICS, pb::TEXT_ROLE_NEXT_SLIDE, pb::TEXT_ROLE_NOTES};
  }
  std::unreachable();
}

std::vector<ThemeSampleKind> ThemeEditorModel::samples() const {
  if (isStage()) return {ThemeSampleKind::stage};
  return {ThemeSampleKind::song, ThemeSampleKind::scripture, ThemeSampleKind::lowerThird};
}

bool ThemeEditorModel::selectSample(ThemeSampleKind kind) {
  if (!contains(samples(), kind)) return false;
  if (sampleKind() == kind) return true;
  sampleKind = kind;
  // The old index belonged to the other sample's slides.
  selectedSlide = 0;
  if (const auto role = selectedRole(); role && !contains(ThemeSamples::roles(kind), *role)) deselect();
  drawCanvas(true);
  return true;
}

// The bound is the strip that has landed, so nothing can be picked before the first one. The
// strip's pictures do not depend on the selection, so only the canvas is redrawn.
bool ThemeEditorModel::selectSlide(int index) {
  if (index < 0 || index >= int(stripSlides().size()) || index == selectedSlide()) return false;
  selectedSlide = index;
  drawCanvas(false);
  return true;
}

void ThemeEditorModel::setPreviewWidth(int pixels) {
  const int width = std::clamp(pixels, 0, maxPreviewWidth);
  if (width == previewWidth_) return;
  previewWidth_ = width;
  drawCanvas(true);
}

QString ThemeEditorModel::stripTitle() const {
  if (!theme()) return {};
  const int count = int(stripSlides().size());
  const QString slides = qformat("{} slide{}", count, count == 1 ? "" : "s");
  switch (sampleKind()) {
    case ThemeSampleKind::song: return "Amazing Grace · " + slides;
    case ThemeSampleKind::scripture: return "John 3:16–18 · " + slides;
    case ThemeSampleKind::lowerThird: return "Lower third";
    case ThemeSampleKind::stage: return "On the stage screen";
  }
  std::unreachable();
}

QString ThemeEditorModel::stripNote() const {
  if (!theme()) return {};
  if (sampleKind() == ThemeSampleKind::lowerThird) return "One slide";
  if (sampleKind() == ThemeSampleKind::stage) return "Current, next, notes and clock as the band sees them";
  return {};
}

// Needs an open theme, which it reads unchecked. A background of 0 means that no media is being
// tried.
pb::RenderPreviewRequest ThemeEditorModel::canvasRequest() const {
  pb::RenderPreviewRequest request;
  request.mutable_document()->set_theme(theme()->id());
  request.set_slide_index(std::uint32_t(selectedSlide()));
  request.set_width(std::uint32_t(previewWidth_));
  request.set_height(std::uint32_t(heightFor(previewWidth_, aspect(*theme()))));
  request.set_theme_sample(ThemeSamples::sent(sampleKind()));
  request.set_background_media(previewBackgroundMedia().value_or(0));
  return request;
}

void ThemeEditorModel::drawCanvas(bool wantsStrip) {
  // A call turned away here leaves no wish for a strip behind, so whoever lifts the hold or sets
  // the width has to ask again.
  if (!theme() || previewWidth_ < 16 || holdCanvas_) return;
  if (wantsStrip) stripWanted_ = true;
  if (rendering_) {
    // Five drag steps during one render cost one more picture, drawn from the state at that time.
    // A strip asked for meanwhile is not lost, as stripWanted_ stays set until a render ends with
    // no repeat due.
    renderAgain_ = true;
    return;
  }
  rendering_ = true;
  renderAgain_ = false;
  const pb::Request request = core_.numbered(pb::envelope(canvasRequest()));
  const std::uint64_t asked = theme()->id();
  const int askedSlide = selectedSlide();
  const bool countsSongs = sampleKind() == ThemeSampleKind::song;
  auto work = [&core = core_, request] { return renderPicked(core, request); };
  auto done = [this, asked, askedSlide, countsSongs](CanvasAnswer answer) {
    // Cleared even when the render failed or the theme has changed; otherwise each later call
    // would only set renderAgain_ and the canvas would never be drawn again.
    rendering_ = false;
    if (answer.answered && openID() == asked) {
      preview = std::move(answer.picture);
      slideCount = answer.slideCount;
      if (countsSongs) {
        // This answer is newer than a count still under way, so that count's ticket is made stale.
        counts_.next();
        songSlideCount = answer.slideCount;
      }
      // Moves to the slide drawn instead, unless another was selected while the picture was being
      // made.
      if (answer.shown != askedSlide && selectedSlide() == askedSlide) selectedSlide = answer.shown;
    }
    // The repeat goes before the strip, since it may bring a different slide count.
    if (renderAgain_) {
      drawCanvas(false);
    } else if (stripWanted_) {
      stripWanted_ = false;
      // A gesture changes the theme step by step, so the strip is owed until releaseOwedStrip
      // finds the gesture over.
      if (drag_ || nudgeKey_) {
        stripOwed_ = true;
      } else {
        stripOwed_ = false;
        drawStrip(slideCount());
      }
    }
  };
  if (previews_) {
    // Run without a ticket: a callback dropped as stale would leave rendering_ set.
    previews_->run(this, std::move(work), std::move(done));
  } else {
    done(work());
  }
}

void ThemeEditorModel::drawStrip(int count) {
  // Taken before the checks, so that clearing the strip also outdates one still being drawn.
  const Generation::Ticket ticket = strips_.next();
  if (!theme() || count < 1) {
    landStrip({});
    return;
  }
  const int height = heightFor(stripThumbWidth * stripRenderScale, aspect(*theme()));
  std::vector<std::pair<pb::Request, int>> pages;
  // With 150 slides the pages hold 64, 64 and 22.
  for (int from = 0; from < count; from += stripPage) {
    pb::RenderPreviewsRequest page;
    page.mutable_document()->set_theme(theme()->id());
    const int to = std::min(count, from + stripPage);
    for (int index = from; index < to; ++index) page.add_slide_indices(std::uint32_t(index));
    page.set_width(std::uint32_t(stripThumbWidth * stripRenderScale));
    page.set_height(std::uint32_t(height));
    page.set_theme_sample(ThemeSamples::sent(sampleKind()));
    pages.emplace_back(core_.numbered(pb::envelope(std::move(page))), to - from);
  }
  const std::uint64_t asked = theme()->id();
  auto work = [&core = core_, pages = std::move(pages)] {
    std::vector<ThemeStripSlide> slides;
    for (const auto& [request, size] : pages) {
      // Sized before the call, so a failed page still yields its blank slides. Numbering goes by
      // how many slides are already gathered, and the second page starts at 64 whether or not the
      // first one succeeded.
      std::vector<QImage> pictures(static_cast<std::size_t>(size));
      try {
        const pb::Response response = core.call(request);
        if (response.status() == pb::Response::QLM_OK && response.has_render_previews() &&
            response.render_previews().pngs_size() == size) {
          for (int index = 0; index < size; ++index)
            pictures[std::size_t(index)] = decoded(response.render_previews().pngs(index));
        }
      } catch (const std::exception&) {
        // A page that fails leaves its slides blank and the next pages are still drawn.
      }
      for (QImage& picture : pictures) slides.push_back({int(slides.size()), std::move(picture)});
    }
    return slides;
  };
  auto done = [this, asked](std::vector<ThemeStripSlide> slides) {
    if (openID() == asked) landStrip(std::move(slides));
  };
  if (previews_) {
    previews_->run(this, ticket, std::move(work), std::move(done));
  } else if (ticket.isCurrent()) {
    done(work());
  }
}

void ThemeEditorModel::landStrip(std::vector<ThemeStripSlide> slides) {
  ++stripLandings_;
  // Compared with the strip still shown, so this has to come before the assignment below. The cut
  // moves only when the number of slides changes, not when their pictures do.
  if (slides.size() != stripSlides().size()) stripCut = stripCut() + 1;
  const bool same = std::ranges::equal(slides, stripSlides(), [](const ThemeStripSlide& a, const ThemeStripSlide& b) {
    return a.index == b.index && a.picture == b.picture;
  });
  if (!same) stripSlides = std::move(slides);
}

// Call it once drag_ or nudgeKey_ has been cleared; while either is set the debt stays. If a
// canvas render is under way, the strip is left to its callback, which will know the new slide
// count.
void ThemeEditorModel::releaseOwedStrip() {
  if (!stripOwed_ || drag_ || nudgeKey_) return;
  stripOwed_ = false;
  if (rendering_) {
    stripWanted_ = true;
  } else {
    drawStrip(slideCount());
  }
}

void ThemeEditorModel::countSongSlides() {
  if (!theme() || theme()->kind() != pb::THEME_KIND_PRESENTATION) {
    songSlideCount = 0;
    return;
  }
  // A song canvas of at least 16 pixels, the least drawCanvas accepts, brings the count itself.
  if (sampleKind() == ThemeSampleKind::song && previewWidth_ >= 16) return;
  const Generation::Ticket ticket = counts_.next();
  pb::RenderPreviewRequest count;
  count.mutable_document()->set_theme(theme()->id());
  // Only the slide count of the answer is used, so the picture is kept tiny.
  count.set_width(32);
  count.set_height(18);
  count.set_theme_sample(pb::THEME_SAMPLE_SONG);
  const pb::Request request = core_.numbered(pb::envelope(std::move(count)));
  const std::uint64_t asked = theme()->id();
  auto work = [&core = core_, request] { return renderOne(core, request); };
  auto done = [this, asked](std::optional<pb::RenderPreviewResponse> answer) {
    // A failed count leaves the last known number in place.
    if (!answer || openID() != asked) return;
    counts_.next();
    songSlideCount = int(answer->slide_count());
  };
  if (previews_) {
    previews_->run(this, ticket, std::move(work), std::move(done));
  } else {
    done(work());
  }
}

}  // namespace qlm
