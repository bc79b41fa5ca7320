// The resolver's theme cascades.
#include <fmt/format.h>

#include <utility>

#include "core/qlm-store/resolve/resolver.h"

namespace qlm_store {

using namespace qlm_domain;

// Passes the levels from weakest to strongest. Either may be null, which means that level has
// nothing to say.
ResolvedTheme Resolver::Levels::over(const Floor& floor) const {
  return qlm_domain::theme::resolve(floor.theme, lower.get(), own.get());
}

// Each call reads afresh. Callers keep one floor for a whole operation so that its cache of
// default themes is shared.
Floor Resolver::floor() const { return Floor::read(library_, db_); }

// Only NotFound becomes null, and other failures still reach the caller. The id counts as read in
// either case, since theme() records it before it reads.
SharedTheme Resolver::theme_if_held(ThemeId id) const {
  try {
    return theme(id);
  } catch (const StoreError& error) {
    if (!error.is_not_found()) throw;
    return nullptr;
  }
}

// A playlist without a theme asks for the null id, which gives null and records nothing.
SharedTheme Resolver::theme_of(const Playlist& playlist) const {
  return theme(playlist.theme.value_or(ThemeId{}));
}

SharedTheme Resolver::theme_of(PlaylistId id) const { return id ? theme_of(*playlist(id)) : nullptr; }

// Returns one of the two themes as it is where the other does not exist, and builds a new one only
// when both do. The result is null if there is neither.
SharedTheme Resolver::typed_level(const Floor& floor, ItemKind kind, SharedTheme over) const {
  const ThemeId id = floor.default_for(kind);
  if (!id) return over;
  // Recorded even when the cache answers: every item of the kind depends on it.
  themes_read_.push_back(id);
  // A null result is cached too, so a default that is no longer held is looked for once per floor
  // and not once per item.
  if (!floor.cache.contains(id)) floor.cache.emplace(id, theme_if_held(id));

  const SharedTheme& base = floor.cache.at(id);
  if (!base) return over;
  return over ? std::make_shared<const Theme>(over->stacked_on(*base)) : base;
}

// Unlike the kind's default, the document's own theme must be readable if it is named: theme()
// throws where theme_if_held would give null.
Resolver::Levels Resolver::document_levels(const Floor& floor, ItemKind kind, ThemeId own) const {
  SharedTheme own_theme = theme(own);
  return {typed_level(floor, kind), std::move(own_theme)};
}

ResolvedTheme Resolver::show_cascade(ThemeId show_theme) const {
  const Floor base = floor();
  return document_levels(base, ItemKind::Show, show_theme).over(base);
}

// The built-in stage theme is the base here, and the floor plays no part. The default id adds
// nothing to that base and is not recorded as read.
ResolvedTheme Resolver::stage_theme(ThemeId id) const {
  const SharedTheme stored = id == default_stage_theme_id ? nullptr : theme(id);
  return qlm_domain::theme::resolve(Theme::default_stage(), stored.get());
}

ResolvedTheme Resolver::passage_theme(PlaylistId playlist) const {
  const Floor base = floor();
  // The own level stays null, because passages carry no theme.
  return Levels{.lower = typed_level(base, ItemKind::Scripture, theme_of(playlist))}.over(base);
}

// Resolves a song's or a show's theme outside any playlist and, for a show, the style of the deck
// and of each slide.
DocumentStyle Resolver::document_style(DocumentKey document) const {
  if (document.id == 0 || (document.kind != DocKind::Song && document.kind != DocKind::Show)) {
    throw StoreError::not_found(fmt::format("{} {}", info_of(document.kind).noun, document.id));
  }
  // Null here means that the document is a song, and the rest of the method relies on that to tell
  // the two apart.
  const auto styled_show = document.kind == DocKind::Show ? show(ShowId{document.id}) : nullptr;
  const ThemeId own = styled_show ? styled_show->theme : song(SongId{document.id})->theme;
  const Floor base = floor();
  const Levels levels = document_levels(base, styled_show ? ItemKind::Show : ItemKind::Song, own);

  DocumentStyle result{.theme = levels.over(base)};
  for (const SharedTheme& level : {levels.lower, levels.own}) {
    if (level) result.contributing_ids.push_back(level->id);
  }
  if (styled_show) {
    result.rows = {.deck = style::deck_style(result.theme, styled_show->style)};
    for (const Slide& slide : styled_show->slides) {
      // Of a slide's theme only the background is passed on. A theme that is no longer held counts
      // as none, so the row is still made.
      const SharedTheme slide_theme = theme_if_held(slide.theme);
      result.rows->slides.push_back(style::slide_style(result.theme, styled_show->style, slide,
                                                       slide_theme ? slide_theme->background : std::nullopt));
    }
  }
  return result;
}

}  // namespace qlm_store
