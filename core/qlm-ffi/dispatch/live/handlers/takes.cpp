// Takes: stepping through the service, and firing something out of its order.
#include <limits>

#include "core/qlm-ffi/adapters/listen.h"
#include "core/qlm-ffi/dispatch/library/scripture.h"
#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/live_call.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/wire.h"

namespace qlm_ffi {
namespace {

using namespace qlm_live;
using qlm_store::DocKind;
using qlm_store::DocumentKey;

// A style that is neither cut nor slow, an unset one included, becomes `Authored` and is not
// refused.
TakeStyle take_style(pb::TakeStyle wire) {
  if (wire == pb::TAKE_STYLE_CUT) return TakeStyle::Cut;
  return wire == pb::TAKE_STYLE_SLOW ? TakeStyle::Slow : TakeStyle::Authored;
}

// Makes a move, and answers where the service stands after it.
template <typename Answer>
Answer moved(LiveDispatcher& core, LiveCommand move) {
  // The largest 32-bit number, 4294967295, stands for having no position, since 0 is the index of
  // a first item or slide.
  constexpr auto nowhere = std::numeric_limits<std::uint32_t>::max();
  prepare_take(core, Runner::Service);
  const Position position = applied(core, std::move(move)).position.value_or(Position{nowhere, nowhere});
  Answer answer;
  answer.set_item_index(position.item);
  // An answer type with no slide index skips this at compile time, so one template can serve
  // answers of both shapes.
  if constexpr (requires { answer.slide_index(); }) answer.set_slide_index(position.slide);
  return answer;
}

// The answer type follows from the request, and the route names the order. It fits requests that
// have a `take` field and orders that are built from a take style alone.
template <typename Request, typename Order>
pb::AnswerTo<Request> step(LiveDispatcher& core, const Request& request) {
  return moved<pb::AnswerTo<Request>>(core, Order{take_style(request.take())});
}

pb::GoToResponse go_to(LiveDispatcher& core, const pb::GoToRequest& request) {
  auto answer = moved<pb::GoToResponse>(
      core, command::GoTo{request.item_index(), request.slide_index(), take_style(request.take())});
  // The snapshot is read after the move has been applied. Read any earlier, it could still show
  // the background of the slide being left.
  const SharedSnapshot scene = core.live().engine.snapshot()->load_full();
  // The playback is left unset when the background layer holds no media.
  if (const MediaContent* file = scene->layers[LayerKind::Background].media()) {
    *answer.mutable_playback() = qlm_proto::to_wire(file->playback);
  }
  return answer;
}

std::optional<LayerKind> chosen_layer(const pb::TriggerRequest& request) {
  // An unset layer is not an error: it becomes `nullopt`, and whatever is fired settles the layer.
  // `show_passage`, for one, falls back to the slide layer.
  if (request.layer() == pb::LAYER_KIND_UNSPECIFIED) return std::nullopt;
  return layer_kind(request.layer());
}

// A file that the catalogue does not know is fired all the same.
MediaTarget media_target(LiveDispatcher& core, MediaId media) {
  const CatalogueRows rows = catalogue_rows_in(*core.db(), {media});
  // The target then carries the id alone, with no duration or kind from the catalogue.
  if (rows.empty()) return {media};
  return {media, rows.at(media).item.duration_ns, rows.at(media).item.kind};
}

// This builds the error and leaves the throwing to the caller.
CommandError no_slides(std::string_view what) {
  return CommandError::not_found(fmt::format("{}, which resolved to no slides at all", what));
}

// What is fired during a service takes that service's theme, here and in `run_song`.
void show_passage(LiveDispatcher& core, const ScriptureRef& reference, std::optional<LayerKind> layer) {
  const PlaylistId service = core.live().playlists.copy().service;
  qlm_store::PassageWalk walk = LibraryView(core).resolver.passage_walk(reference, service);
  // This catches an empty walk as well as a start past its end: with no slides and a start of 0, 0
  // >= 0 holds. Nothing has been sent by this point.
  if (walk.start >= walk.slides.size()) {
    throw no_slides(reference.format_with(book_name(*core.bibles(), reference.translation, reference.book)));
  }
  // The fonts have to be loaded here, because the next statement moves the slides out of `walk`.
  core.live().fonts.load_for(walk.slides);
  applied(core,
          command::ShowPassage{std::make_shared<const std::vector<ResolvedSlide>>(std::move(walk.slides)),
                               std::move(walk.references), walk.start, layer.value_or(LayerKind::Slide)});
  // Reached only once the passage has been applied, so a refused one is neither recorded as recent
  // nor passed to the listener.
  core.live().recent.record(reference);
  core.listen().took_live(reference.book, reference.chapter);
}

void run_song(LiveDispatcher& core, SongId song) {
  const PlaylistId service = core.live().playlists.copy().service;
  // The song is run as a playlist of one item, made for this call, and the service playlist is
  // only read for its id.
  auto stray = std::make_shared<ResolvedPlaylist>();
  stray->items.push_back(LibraryView(core).resolver.resolve_song_item(song, service).item);
  // The playlist was given exactly one item above, so `front()` has something to return. A song
  // without slides is refused before the order goes out.
  if (stray->items.front().slides.empty()) throw no_slides(fmt::format("song {}", song));
  core.live().fonts.load_for(*stray);
  applied(core, command::RunSong{std::move(stray)});
}

pb::TriggerResponse trigger(LiveDispatcher& core, const pb::TriggerRequest& request) {
  using Request = pb::TriggerRequest;
  // This runs before the target is looked at, so it also happens for a trigger that is refused
  // further down.
  prepare_take(core, Runner::Service);
  // Slides, media and playlist items go through here, and the layer is converted as the command is
  // built. Passages and songs have commands of their own and convert the layer themselves.
  const auto fire = [&](TriggerTarget target) {
    applied(core, command::Trigger{target, chosen_layer(request)});
  };
  switch (request.target_case()) {
    case Request::kPlaylistItem: fire(ItemTarget{request.playlist_item()}); return {};
    case Request::kSlide: {
      const auto slide = named_id<SlideId>(request.slide());
      fire(slide);
      return touching<pb::TriggerResponse>(slide);
    }
    case Request::kMedia: {
      const auto media = named_id<MediaId>(request.media());
      fire(media_target(core, media));
      return touching<pb::TriggerResponse>(media);
    }
    case Request::kScripture: {
      const ScriptureRef reference = qlm_proto::from_wire(request.scripture());
      show_passage(core, reference, chosen_layer(request));
      return {};
    }
    case Request::kSong: {
      const auto song = named_id<SongId>(request.song());
      // A song always runs on the slide layer, but a layer that does not exist is still refused.
      chosen_layer(request);
      run_song(core, song);
      return touching<pb::TriggerResponse>(song);
    }
    case Request::TARGET_NOT_SET: break;
  }
  throw CommandError::invalid_arg("a trigger names no target, so there is nothing to fire");
}

// Only songs, shows and passages have slides of their own.
SlideSource source_of(DocumentKey document) {
  // Whatever is neither a song nor a show is taken for a passage, so a further kind of document
  // with slides would need its own branch here.
  if (document.kind == DocKind::Song) return SongId{document.id};
  if (document.kind == DocKind::Show) return ShowId{document.id};
  return PassageId{document.id};
}

pb::ShowSlideResponse show_slide(LiveDispatcher& core, const pb::ShowSlideRequest& request) {
  prepare_take(core, Runner::Service);
  const DocumentKey document = document_key(request, "ShowSlide");
  const LayerKind layer = layer_kind(request.layer());
  // Unlike `show_passage` and `run_song`, this does not hand the service playlist to the resolver.
  std::vector<ResolvedSlide> slides = LibraryView(core).resolver.deck(document).slides;
  const std::uint32_t index = request.slide_index();
  // The index counts from 0, so a deck of 5 slides takes 0 to 4, and an empty deck refuses even 0.
  // The check has to come before the slide is read below.
  if (index >= slides.size()) throw slide_past_the_end(document, 0, index, slides.size());

  core.live().fonts.load_for(slides[index]);
  // Only one slide is moved out, and moving from an element does not shorten the vector, so
  // `slides.size()` still gives the length of the whole deck.
  applied(core,
          command::ShowSlide{
              std::make_shared<const ResolvedSlide>(std::move(slides[index])),
              PushedSlide{source_of(document), index, static_cast<std::uint32_t>(slides.size())}, layer});
  return {};
}

}  // namespace

void add_take_routes(Router& router) {
  // The order type appears nowhere in the signature of `step`, so it cannot be deduced and has to
  // be spelled out for each route.
  router.add(step<pb::NextRequest, command::Next>);
  router.add(step<pb::PreviousRequest, command::Previous>);
  router.add(step<pb::NextItemRequest, command::NextItem>);
  router.add(step<pb::PreviousItemRequest, command::PreviousItem>);
  router.add(go_to);
  router.add(trigger);
  router.add(show_slide);
}

}  // namespace qlm_ffi
