/*
 * Builds the canvas card and lets its parts follow three sources: `presenter_` for the open
 * document, the film model for slides, current index and role, and the surface model for a media
 * file. `show` swaps the document, and the conditions set up in the constructor then choose
 * between the media pane and the column of preview, thumbnails and theme. An open document goes
 * before media. The role lives in the film model in both cases, so the same tabs serve slides and
 * media.
 */
#include "app/editor/canvas/prepare_canvas.h"

#include "app/editor/canvas/filmstrip_view.h"
#include "app/editor/slide_size.h"
#include "app/editor/pane_band.h"
#include "app/kit/kit.h"
#include "app/kit/layout/section.h"
#include "app/media/editor/media_preview_pane.h"
#include "models/editor/filmstrip/filmstrip_model.h"
#include "models/editor/surface/editor_surface_model.h"
#include "models/media/editor/media_editor_model.h"

namespace qlm {

using namespace ui;

namespace {

using Presenter = std::shared_ptr<DocumentPresenter>;

// Shared with the filmstrip, so that the large picture and the band line up with the thumbnails'
// edges.
constexpr int inset = SongFilmstripView::inset;

View roleTab(FilmstripModel& film, const QString& caption, pb::PreviewRole role) {
  constexpr ButtonLook look{
      .font = {tokens::textTag},
      .height = 21,
      .padding = {8, 0},
      .radius = tokens::radiusBadge,
      .normal = {.ink = tokens::textTab},
      .selected = {tokens::surfaceSelected, tokens::borderDivider, tokens::textPrimary}};
  return button(caption, [&film, role] { film.setRole(role); })
      .look(look)
      .selected([&film, role] { return film.role() == role; })
      .help(caption + worded(" (⇧⌘P)"))
      .id("role-tab-" + caption.toLower());
}

// The current thumbnail stands in until the large picture has been drawn.
QImage currentPicture(const FilmstripModel& film) {
  const int current = film.currentIndex();
  // The index is -1 when no slide is current, and it is checked against the list as well before it
  // is used. If neither picture is there, the null one is returned and the empty fill shows.
  const bool hasThumb = current >= 0 && current < std::ssize(film.thumbs());
  return film.currentPicture->isNull() && hasThumb ? film.thumbs()[current].picture : film.currentPicture();
}

View slidePreview(FilmstripModel& film) {
  const View slide = picture([&film] { return currentPicture(film); }, Fit::contain)
                         .aspect(slideAspect)
                         .radius(tokens::radiusControl)
                         .fill(tokens::surfaceViewportEmpty)
                         .id("prepare-canvas-preview-picture");
  // The height is worked out from the width, and the result is in device pixels: 320 wide at a
  // ratio of 2 asks for 640 by 360.
  onPixelSizeChange(slide, [&film, slide] { film.setLargeSize(slideSize(slide->width()) * slide->devicePixelRatio()); });

  const auto caption = [&film]() -> TextRuns {
    const auto shown = film.caption();
    if (!shown) return {{}};
    return {{shown->lead, tokens::textPrimary, Weight::semibold}, {u' ' + shown->rest}};
  };
  // The fixed height below keeps the thumbnails from moving when a slide has no caption.
  const auto line = row(richText(caption).font(tokens::textBody).id("prepare-canvas-preview-caption"), spacer(8),
                        text([&film] { return film.roleName(); }).font(tokens::textBody).id("prepare-canvas-preview-role"));
  return column({.spacing = 8, .padding = inset, .align = Align::fill}, slide,
                line.height(16).ink(tokens::textTertiary))
      .id("prepare-canvas-preview");
}

// Gives an empty view when no document is open or when its presenter makes no note row, which is
// the default. The bottom padding is zero because the filmstrip under it starts with an inset of
// its own. Keeping the presenter holds it alive for as long as the row that it made.
View noteRow(FilmstripModel& film, const Presenter& presenter) {
  QWidget* note = presenter ? presenter->makeNoteRow(film) : nullptr;
  if (!note) return {};
  return box(note)
      .padding({inset, inset, inset, 0})
      .visible([&film] { return film.currentIndex() >= 0; })
      .keep(presenter)
      .id("song-film-note-row");
}

}  // namespace

PrepareCanvasController::PrepareCanvasController(FilmstripModel& film, EditorSurfaceModel& surface,
                                                 MediaThumbnailLoader& thumbnails)
    : film_(film), surface_(surface) {
  const auto mediaPane = [&] {
    return mediaPreviewPane(surface.media(), thumbnails, film.role, [&film] { return film.roleName(); })
        .expand()
        .id("prepare-canvas-media");
  };
  const auto documentPane = [this] { return column({.align = Align::fill}, slides(), divider(), themeRow()); };
  const auto content = when([this] { return showsMedia(); }, mediaPane, documentPane);
  view_ = sectionCard(column({.align = Align::fill}, band(), content.expand()), paneBandHeight).id("prepare-canvas");
}

// Documents are compared by address, so a second presenter for the open document is dropped and
// the first stays in use. Null never counts as the same, and clears the film.
void PrepareCanvasController::show(Presenter presenter) {
  // The same document keeps its pictures and its current slide.
  if (presenter && presenter_() && &presenter->document() == &presenter_()->document()) return;
  film_.leaveOut(std::nullopt);
  film_.show(presenter ? presenter->makePreviewSource() : nullptr);
  // Comes last: the lines above still need `presenter`, and what follows `presenter_` then finds
  // the film already on its new source.
  presenter_ = std::move(presenter);
}

bool PrepareCanvasController::showsMedia() const {
  return !presenter_() && surface_.surface() == EditorSurface::media && surface_.media().mediaRow();
}

// For a document the source decides, and a missing source counts as no stage. Media can be shown
// in either role.
bool PrepareCanvasController::offersStage() const {
  return presenter_() ? film_.source() && film_.source()->offersStage() : showsMedia();
}

bool PrepareCanvasController::toggleRole() {
  // The film model has no source while media shows, so the role is set on it directly, where the
  // media pane reads it.
  if (!showsMedia()) return film_.toggleRole();
  film_.setRole(film_.isStage() ? pb::PREVIEW_ROLE_AUDIENCE : pb::PREVIEW_ROLE_STAGE);
  return true;
}

QWidget* PrepareCanvasController::band() {
  const auto title = text([this] { return showsMedia() ? "PREVIEW" : "SLIDES"; }, tokens::textBody,
                          tokens::textSecondary, Weight::bold);
  const auto count = text([this] { return presenter_() ? QString::number(film_.thumbs->size()) : ""; },
                          tokens::textBody, tokens::textTertiary, Weight::semibold);
  const auto unsung = text(FilmstripModel::unsungNote, tokens::textBody, tokens::textTertiary).italic();
  const auto roles = row({.spacing = 2}, roleTab(film_, "Audience", pb::PREVIEW_ROLE_AUDIENCE),
                         roleTab(film_, "Stage", pb::PREVIEW_ROLE_STAGE));
  return row({.spacing = 6, .padding = {inset, 0, 8, 0}}, title.rigid().id("prepare-canvas-title"),
             count.rigid().id("prepare-canvas-count"), unsung.visible(film_.isUnsung).id("prepare-canvas-unsung"),
             spacer(), roles.rigid().enabled([this] { return offersStage(); }).id("prepare-canvas-role"))
      .height(paneBandHeight);
}

// The preview and the empty text have opposite conditions, so one of them shows at a time. The
// large picture stays outside the scroll view and keeps its place while the note and thumbnails
// scroll. The note row is made anew for each presenter, while the strip just follows the film
// model.
QWidget* PrepareCanvasController::slides() {
  const auto hasSlides = [this] { return !film_.thumbs->empty(); };
  const auto note = switchOn(presenter_, [this](const Presenter& presenter) { return noteRow(film_, presenter); });
  const auto strip = scrollView(column({.align = Align::fill}, note, make<SongFilmstripView>(film_)));
  const auto emptyText = [this] {
    return presenter_() ? FilmstripModel::emptyText : "Select a song in the library to preview it here.";
  };
  const auto empty = text(emptyText, 12, tokens::textTertiary).wrap().centered().padding(inset);

  return column({.align = Align::fill},
                column({.align = Align::fill}, slidePreview(film_).rigid(), divider(), strip.id("prepare-canvas-film"))
                    .visible(hasSlides),
                empty.visible(std::not_fn(hasSlides)).id("prepare-canvas-empty"))
      .expand();
}

QWidget* PrepareCanvasController::themeRow() {
  const auto control = [](const Presenter& presenter) -> View {
    if (!presenter) return {};
    return row({.spacing = 10}, text("Theme", tokens::textBody, tokens::textTertiary).rigid(),
               presenter->makeThemeControl())
        .keep(presenter);
  };
  // The fixed height holds the foot of the card in place even with no document open.
  return row({.padding = {inset, 0}}, switchOn(presenter_, control)).height(42);
}

}  // namespace qlm
