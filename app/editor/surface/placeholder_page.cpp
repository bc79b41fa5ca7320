/*
 * Lays out a fixed header with the placeholder's hint above a scrolling list of songs. Header and
 * list both read the surface model, and pressing a row's button hands that song's id to model.use,
 * which is the one change this page asks for.
 */
#include "app/editor/surface/placeholder_page.h"

#include "app/kit/kit.h"
#include "models/editor/surface/editor_surface_model.h"

namespace qlm {

using namespace ui;

namespace {

constexpr int sideInset = 18;

View header(EditorSurfaceModel& model) {
  // A field rather than a text, so that the hint can be copied.
  const auto hint = textField(model.placeholderHint)
                        .bare()
                        .readOnly(true)
                        .font(tokens::textDisplay, Weight::semibold)
                        .ink(tokens::textPrimary)
                        .id("editor-placeholder-hint");
  return row({.spacing = 10, .padding = {sideInset, 12, sideInset, 0}, .align = Align::start},
             icon("placeholder", 13).height(22).ink(tokens::textTertiary),
             column({.spacing = 2, .align = Align::fill}, hint,
                    text(EmptyStateText::placeholderSubline, 12, tokens::textTertiary).wrap()));
}

// An untitled song has its title drawn fainter, and one without authors gets an empty view in
// place of the second line.
View candidateRow(EditorSurfaceModel& model, const PlaceholderCandidate& song) {
  const auto names =
      column({.spacing = 1},
             text(song.title, 13, song.isUntitled ? tokens::textTertiary : tokens::textPrimary, Weight::semibold),
             song.authors.isEmpty() ? View() : text(song.authors, 11, tokens::textTertiary));
  // The press keeps a copy of the id, so it doesn't need the song to stay alive. The label adds
  // the title because the buttons' visible words are the same in each row.
  const auto use = button(EmptyStateText::useTitle, [&model, id = song.songId] { model.use(id); })
                       .label(EmptyStateText::useTitle + u' ' + song.title)
                       .rigid();
  return column({.align = Align::fill},
                row({.spacing = 10, .padding = {4, 8}}, icon("song").ink(tokens::textTertiary), names, spacer(8), use),
                divider());
}

}  // namespace

View placeholderPage(EditorSurfaceModel& model) {
  const auto chooser = column(
      {.padding = {sideInset, 0, sideInset, 24}, .align = Align::fill},
      text(EmptyStateText::chooseHeading, 12, tokens::textSecondary, Weight::semibold)
          .margin({0, 18, 0, 8})
          .role(QAccessible::Heading),
      forEach(column({.align = Align::fill}), model.candidates, &PlaceholderCandidate::songId,
              [&model](const PlaceholderCandidate& song) { return candidateRow(model, song); }),
      text(EmptyStateText::placeholderFooter, 12, tokens::textTertiary).wrap().margin({0, 12, 0, 0}));
  // The header stays outside the scroll view so that the hint remains in sight however long the
  // list is.
  return column({.align = Align::fill}, header(model), scrollView(chooser)).id("editor-placeholder");
}

}  // namespace qlm
