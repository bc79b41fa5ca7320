/*
 * Builds the decks that previews are drawn from: a library document, a playlist item, a passage,
 * sample words under a theme, or a show with one layout changed. The entry points branch on the
 * kind of document or theme, read through a resolver and throw when the request does not fit. Only
 * a deck made from a document's own slides for the audience carries a key to cache it under;
 * playlist items, passages, samples and layout trials carry none. Fonts, live facts and the view
 * are separate steps on a finished deck.
 */
#include "core/qlm-ffi/dispatch/preview/decks.h"

#include <fmt/format.h>

#include "core/qlm-base/clock.h"
#include "core/qlm-domain/theme/samples.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/preview/checks.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/media/media_rows.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_store::DerivedDeck;
using qlm_store::DocKind;
using qlm_store::Resolver;

// A fixed time, so that a stage theme's sample does not change with the hour at which it is drawn.
constexpr TimeOfDay sample_clock{10, 30, 0};

// Refuses instead of ignoring the arrangement, so the sender is not shown something other than
// what it asked for.
void refuse_any_arrangement(const DeckRequest& request) {
  if (request.arrangement) throw no_arrangement_of(request.document, *request.arrangement, request.label);
}

DerivedDeck own_deck(const Resolver& resolver, const DeckRequest& request) {
  return request.arrangement ? resolver.deck(request.document, *request.arrangement)
                             : resolver.deck(request.document);
}

DerivedDeck item_deck(const Resolver& resolver, const DeckRequest& request) {
  if (request.arrangement)
    throw no_arrangement_of(request.document, *request.arrangement, request.label,
                            "whose items carry their own");
  const auto playlist = named_id<PlaylistId>(request.document.id);
  // Guards against a stale index. If an item was inserted at the top after the sender read the
  // playlist, its item 2 is now item 3, and index 2 would draw a neighbour. A null expectation
  // skips the check.
  if (request.expected_item != nullptr) {
    const pb::PlaylistItem found =
        qlm_proto::to_wire(resolver.playlist_item(playlist, request.item).item.source);
    if (!qlm_proto::same_message(found, *request.expected_item)) {
      throw CommandError::not_found(
          fmt::format("{}: item {} of playlist {} is not the item the request expected there; the playlist "
                      "moved while it was out",
                      request.label, request.item, playlist));
    }
  }
  return resolver.playlist_item_deck(playlist, request.item);
}

// First means the lowest id, not the first listed: of stage outputs 7, 3 and 5 it takes 3. Without
// a stage output the answer is a null id, which the caller has to handle.
ThemeId first_stage_theme(LiveDispatcher& core) {
  const Output* first = nullptr;
  const auto [outputs] = ask_live<qlm_live::reply::Outputs>(core, qlm_live::command::ListOutputs{});
  for (const Output& output : outputs) {
    if (output.kind == OutputKind::Stage && (first == nullptr || output.id < first->id)) first = &output;
  }
  return first != nullptr ? first->routing.stage_theme : ThemeId();
}

// A built-in theme comes from its definition in code unless an unsaved edit of it exists; then, as
// for other themes, the resolver supplies it.
Theme theme_to_preview(const LibraryView& view, ThemeId id) {
  const Theme* built_in = Theme::builtin_with_id(id);
  return built_in != nullptr && !view.unsaved.get<Theme>(id) ? *built_in : *view.resolver.theme(id);
}

// Sample numbers other than scripture and lower third get the song. theme_preview has turned away
// unknown numbers before this is reached.
DerivedDeck sample_deck(const Resolver& resolver, int sample, const ResolvedTheme& theme) {
  if (sample == pb::THEME_SAMPLE_SCRIPTURE) {
    const Passage passage = theme_sample::passage();
    return {.theme = theme,
            .slides = resolver.passage_labelled(passage, theme),
            .attributes = qlm_store::passage_attributes(passage.reference.format_with(passage.book_name))};
  }
  if (sample == pb::THEME_SAMPLE_LOWER_THIRD) {
    return {.theme = theme, .slides = qlm_store::labelled(std::array{theme_sample::lower_third()}, {theme})};
  }
  return qlm_store::sample_song_deck(theme);
}

// The song's slides are resolved under the default presentation theme; the theme being previewed
// is laid over the default stage theme and governs only the stage.
StagePreview stage_sample(const Theme& stage_theme) {
  DerivedDeck deck = qlm_store::sample_song_deck(theme::resolve(Theme::default_presentation()));
  with_stage_kind(deck, ItemKind::Song);
  return {std::move(deck), theme::resolve(Theme::default_stage(), &stage_theme), stage_theme.id,
          sample_clock};
}

// False for an item with a background of its own and for media on the Background layer. A song
// without a background gives true.
bool leaves_background(const ResolvedItem& item) {
  const auto* media = item.source.as<MediaItemRef>();
  return !item.background && (media == nullptr || media->layer != LayerKind::Background);
}

}  // namespace

AudiencePreview preview_deck(LiveDispatcher& core, const DeckRequest& request) {
  const LibraryView view(core);
  if (request.document.kind == DocKind::Playlist) return {item_deck(view.resolver, request)};
  if (request.document.kind == DocKind::Passage) {
    refuse_any_arrangement(request);
    return {
        view.resolver.passage_deck(named_id<PassageId>(request.document.id), request.theme_playlist).deck};
  }
  // The one branch that fills cached_as.
  return {own_deck(view.resolver, request), request.document};
}

StagePreview stage_preview_deck(LiveDispatcher& core, const DeckRequest& request) {
  if (request.document.kind == DocKind::Playlist) {
    throw CommandError::invalid_arg(
        fmt::format("{}: the stage preview is a document's, and playlist {} is a playlist; preview the song "
                    "or show it holds (D-308)",
                    request.label, request.document.id));
  }
  if (request.document.kind == DocKind::Passage) {
    throw CommandError::invalid_arg(
        fmt::format("{}: passage {} has an audience preview only; its stage preview waits for one of a "
                    "playlist item (D-311)",
                    request.label, request.document.id));
  }
  // Asked before the LibraryView is made, so that the view is not alive during the call to the
  // live side.
  const ThemeId theme = first_stage_theme(core);
  const LibraryView view(core);
  // A null theme goes to the resolver as it is, but the preview reports the default stage theme's
  // id, so it names a theme even when there is no stage output.
  return {own_deck(view.resolver, request), view.resolver.stage_theme(theme),
          theme ? theme : default_stage_theme_id};
}

PreviewDeck theme_preview(LiveDispatcher& core, const DeckRequest& request, int sample, MediaId background) {
  // Checked for stage themes too, although only the presentation sample goes by the number.
  if (!pb::ThemeSample_IsValid(sample)) {
    throw CommandError::invalid_arg(
        fmt::format("{}: theme sample {} is not a ThemeSample this build knows", request.label, sample));
  }
  refuse_any_arrangement(request);
  const auto id = named_id<ThemeId>(request.document.id);

  const LibraryView view(core);
  if (background) std::ignore = qlm_store::media::get_listed(*view.db, background);  // refuses an unknown one
  Theme theme = theme_to_preview(view, id);
  // Replaced before the theme is resolved and before the branch on its kind, so stage and
  // presentation samples both show it.
  if (background) theme.background = MediaContent{background};
  if (theme.kind == ThemeKind::Stage) return stage_sample(theme);
  return AudiencePreview{
      sample_deck(view.resolver, sample, theme::resolve(Theme::default_presentation(), &theme))};
}

AudiencePreview layout_preview_deck(LiveDispatcher& core, ShowId id, std::uint32_t slide,
                                    std::optional<LayoutKind> layout) {
  Show show = *LibraryView(core).resolver.show(id);
  // Has to come before the slide is indexed below. The item is 0 because a show has none.
  require_slide(qlm_store::key_of(id), 0, slide, show.slides.size());
  show.slides[slide].layout = layout;
  qlm_store::Unsaved documents = core.unsaved();
  // The altered show goes into a local set of unsaved documents, and the resolver built over that
  // set sees it in place of the stored one. Nothing is written to the library.
  documents.hold(std::make_shared<const qlm_store::edit::Document>(std::move(show)));
  return {resolver_over(core, *core.db(), std::move(documents)).deck(qlm_store::key_of(id))};
}

// Whatever is taken from outside the live playlist goes on air under that playlist's theme.
bool take_leaves_background(LiveDispatcher& core, qlm_store::DocumentKey document, std::uint32_t index) {
  const PlaylistId live = core.live().playlists.copy().service;
  const LibraryView view(core);
  // Resolves the song as an item of the live playlist, whichever playlist it is taken from.
  const auto song_leaves_it = [&](SongId song) {
    return leaves_background(view.resolver.resolve_song_item(song, live).item);
  };
  if (document.kind == DocKind::Song) return song_leaves_it(named_id<SongId>(document.id));
  // Kinds other than song and playlist leave the background alone, and so does a playlist key with
  // id 0.
  if (document.kind != DocKind::Playlist || document.id == 0) return true;

  const ResolvedItem item = view.resolver.playlist_item(PlaylistId(document.id), index).item;
  // An item already in the live playlist is judged as it stands; one from elsewhere is judged
  // below by what the live playlist would make of it.
  if (document.id == live.value) return leaves_background(item);
  if (const auto* song = item.source.as<SongItem>()) return song_leaves_it(song->song);
  const auto* media = item.source.as<MediaItemRef>();
  // Media from another playlist leaves the background only if the live playlist would put it on
  // the Slide layer. Items that are neither song nor media leave it too.
  return media == nullptr || view.resolver.media_layer_in(live, media->media) == LayerKind::Slide;
}

qlm_live::preview::LiveFacts live_facts(LiveDispatcher& core) {
  // Braced values are evaluated left to right, so the current time is read after the timers are
  // loaded.
  return {core.live().engine.snapshot()->load_full()->timers, core.live().wall_clock.copy(),
          qlm_base::now_ns()};
}

void load_fonts(LiveDispatcher& core, const DerivedDeck& deck, std::size_t slide) {
  LiveFonts& fonts = core.live().fonts;
  fonts.load_for(deck.attributes);
  const std::span<const ResolvedSlide> slides = deck.slides;
  // Takes the slide and the one after it: of five slides, slide 2 loads 2 and 3, and slide 4 loads
  // only itself. An index past the end loads just the attributes' fonts.
  if (slide < slides.size()) fonts.load_for(slides.subspan(slide, slide + 1 < slides.size() ? 2 : 1));
}

// The deck must outlive the view, so a temporary deck will not do.
qlm_live::preview::DeckView view_of(const DerivedDeck& deck, qlm_live::preview::LiveFacts live) {
  return {deck.slides, deck.origins, deck.attributes, std::move(live)};
}

}  // namespace qlm_ffi
