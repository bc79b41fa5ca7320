/*
 * Turns live state events into two streams: cues for the publisher and sightings for the run
 * logger. `forward` decodes an event and only builds small values from it; looking up words is
 * left to `resolve` and to the lambdas given to the logger, which enter the gate for each look-up
 * and give none once it is closed. The bus holds a bare pointer to the listeners, so they are
 * complete before the subscription is made and outlive it.
 */
#include "core/qlm-ffi/sync/live_tap.h"

#include <limits>

#include "core/qlm-ffi/dispatch/words/words.h"
#include "core/qlm-ffi/events/event_bus.h"
#include "core/qlm-ffi/sync/library_port.h"

namespace qlm_ffi::sync {

namespace {

using qlm_sync::wire::OnAir;

// Narrows a reference to the library's field widths, giving none when a number does not fit: a
// bare cast would turn book 300 into book 44.
std::optional<qlm_domain::ScriptureRef> walkable(const qlm_sync::wire::Reference& reference) {
  if (reference.book > std::numeric_limits<std::uint8_t>::max() ||
      reference.chapter > std::numeric_limits<std::uint16_t>::max() ||
      reference.from_verse > std::numeric_limits<std::uint16_t>::max() ||
      reference.to_verse > std::numeric_limits<std::uint16_t>::max()) {
    return std::nullopt;
  }
  return qlm_domain::ScriptureRef{.translation = reference.translation,
                                  .book = static_cast<std::uint8_t>(reference.book),
                                  .chapter = static_cast<std::uint16_t>(reference.chapter),
                                  .from_verse = static_cast<std::uint16_t>(reference.from_verse),
                                  .to_verse = static_cast<std::uint16_t>(reference.to_verse)};
}

qlm_sync::wire::Reference reference_of(const pb::ScriptureRef& ref) {
  return {.translation = ref.translation(),
          .book = ref.book(),
          .chapter = ref.chapter(),
          .from_verse = ref.from_verse(),
          .to_verse = ref.to_verse()};
}

// What the words layer on air says of itself; empty without one.
std::string words_summary(const pb::LiveStateChanged& event) {
  // The first slide layer decides, even when its summary is empty.
  for (const auto& layer : event.layers()) {
    if (layer.kind() == pb::LAYER_KIND_SLIDE) return layer.summary();
  }
  return {};
}

// The text for a cue that `resolve` could not answer from a playlist item. Each kind has its own
// look-up, and an empty string stands for words that were not found as well as for media, which
// has none.
std::string words_of(LiveDispatcher& dispatcher, const Cue& cue) {
  // A cue from a playlist gets no text here, so words looked up by id alone are not sent for an
  // item the playlist look-up did not yield.
  if (cue.playlist != 0) return {};
  switch (cue.kind) {
    case Cue::Kind::stray_song: {
      const auto found = song_words(dispatcher, qlm_domain::SongId{cue.id}, cue.slide_index);
      return found ? found->words : std::string{};
    }
    case Cue::Kind::song:
    case Cue::Kind::show:
    case Cue::Kind::passage: {
      const auto kind = cue.kind == Cue::Kind::song   ? qlm_store::DocKind::Song
                        : cue.kind == Cue::Kind::show ? qlm_store::DocKind::Show
                                                      : qlm_store::DocKind::Passage;
      const auto found = document_words(dispatcher, cue.id, kind, cue.slide_index);
      return found ? found->words : std::string{};
    }
    case Cue::Kind::scripture: {
      const auto reference = cue.reference ? walkable(*cue.reference) : std::nullopt;
      if (!reference) return {};
      const auto found = walked_words(dispatcher, *reference, cue.slide_index);
      return found ? found->words : std::string{};
    }
    case Cue::Kind::media: break;
  }
  return {};
}

}  // namespace

// Gives none both when nothing is on air and when the source is not set. It copies only from the
// event and needs no dispatcher, so it can run without the gate.
OnAirCue cue_of(const pb::LiveStateChanged& event) {
  if (!event.has_on_air()) return std::nullopt;
  const pb::OnAir& on_air = event.on_air();
  Cue cue;
  switch (on_air.source_case()) {
    case pb::OnAir::kSong:
      // The event's own song id tells the two apart: song 12 with event song 12 and playlist 0 is
      // a stray song, read through `song_words`. With playlist 3, or another event song, it is
      // looked up as a document instead.
      cue.kind = on_air.song() == event.song_id() && on_air.playlist() == 0 ? Cue::Kind::stray_song
                                                                            : Cue::Kind::song;
      cue.id = on_air.song();
      break;
    case pb::OnAir::kShow:
      cue.kind = Cue::Kind::show;
      cue.id = on_air.show();
      break;
    case pb::OnAir::kPassage:
      cue.kind = Cue::Kind::passage;
      cue.id = on_air.passage();
      break;
    case pb::OnAir::kScripture:
      cue.kind = Cue::Kind::scripture;
      cue.reference = reference_of(on_air.scripture());
      break;
    case pb::OnAir::kMedia: cue.kind = Cue::Kind::media; break;
    case pb::OnAir::SOURCE_NOT_SET: return std::nullopt;
  }
  cue.summary = words_summary(event);
  // Copied only when present, because index 0 is a real item and must stay distinct from no item.
  if (on_air.has_item_index()) cue.item_index = on_air.item_index();
  cue.playlist = on_air.playlist();
  cue.slide_index = on_air.slide_index();
  return cue;
}

// The two levels of optional mean different things: an empty outer one says the library could not
// be reached, an empty inner one says nothing is on air. The lease lives until the return, so the
// dispatcher stays through every look-up.
std::optional<std::optional<OnAir>> resolve(const std::weak_ptr<Gate>& gate, const OnAirCue& cue) {
  const auto held = gate.lock();
  auto lease = held ? held->enter() : std::nullopt;
  if (!lease) return std::nullopt;
  // The type is spelled out so that the outer optional is filled; `std::nullopt` here would read
  // as a closed gate.
  if (!cue) return std::optional<OnAir>{};
  LiveDispatcher& dispatcher = lease->dispatcher();
  // Both an item index and a playlist are needed for the playlist look-up. When it finds nothing,
  // control falls through to the answer built from the cue itself.
  if (cue->item_index && cue->playlist != 0) {
    if (const auto words = on_air_words(dispatcher, qlm_domain::PlaylistId{cue->playlist}, *cue->item_index,
                                        cue->slide_index)) {
      return std::optional(OnAir{.item_index = *cue->item_index,
                                 .item_count = words->item_count,
                                 .item_title = words->title,
                                 .slide_label = words->label,
                                 .text = words->words,
                                 .reference = cue->reference});
    }
  }
  // Without the playlist's own count, the smallest count that contains the index is given: no
  // index yields item 0 of 1, index 4 yields 5. At the largest 32-bit value the count stays equal
  // to the index, since adding 1 would wrap to 0.
  const std::uint32_t index = cue->item_index.value_or(0);
  return std::optional(
      OnAir{.item_index = index,
            .item_count = index == std::numeric_limits<std::uint32_t>::max() ? index : index + 1,
            .item_title = cue->summary,
            .slide_label = {},
            .text = words_of(dispatcher, *cue),
            .reference = cue->reference});
}

// Unlike `cue_of`, this always gives a value: the playlist, stray song and off-plan mark are
// reported even with nothing on air, and then `shown` stays empty. A source that is not set still
// fills `shown`, with its default source.
qlm_sync::runlog::Seen seen_of(const pb::LiveStateChanged& event) {
  qlm_sync::runlog::Seen seen{
      .live_playlist = event.live_playlist(), .stray_song = event.song_id(), .off_plan = event.off_plan()};
  if (!event.has_on_air()) return seen;
  const pb::OnAir& on_air = event.on_air();
  qlm_sync::runlog::Shown shown;
  switch (on_air.source_case()) {
    case pb::OnAir::kSong: shown.source = qlm_sync::runlog::SongSource{on_air.song()}; break;
    case pb::OnAir::kShow: shown.source = qlm_sync::runlog::ShowSource{on_air.show()}; break;
    case pb::OnAir::kPassage: shown.source = qlm_sync::runlog::PassageSource{on_air.passage()}; break;
    case pb::OnAir::kMedia: shown.source = qlm_sync::runlog::MediaSource{on_air.media()}; break;
    case pb::OnAir::kScripture: shown.source = reference_of(on_air.scripture()); break;
    case pb::OnAir::SOURCE_NOT_SET: break;
  }
  shown.summary = words_summary(event);
  if (on_air.has_item_index()) shown.item_index = on_air.item_index();
  shown.playlist = on_air.playlist();
  shown.slide_index = on_air.slide_index();
  seen.shown = std::move(shown);
  return seen;
}

// Builds the listeners first and subscribes last. `client` and `note` are copied into the
// publisher and moved into the logger, so the publisher has to be made before the logger.
std::unique_ptr<Tap> Tap::start(std::shared_ptr<EventBus> bus,
                                std::shared_ptr<qlm_sync::client::SyncClient> client,
                                std::weak_ptr<Gate> gate, std::function<void(std::string)> note,
                                qlm_sync::publish::PublishOptions options,
                                std::optional<qlm_sync::memory::Memory> memory,
                                qlm_sync::runlog::RunLogOptions run_log_options) {
  std::unique_ptr<Tap> tap(new Tap());
  tap->bus_ = std::move(bus);
  tap->listeners_ = std::make_unique<Listeners>();
  tap->listeners_->publisher = std::make_unique<qlm_sync::publish::LivePublisher<OnAirCue>>(
      client, [gate](const OnAirCue& cue) { return resolve(gate, cue); }, note, options);
  // Both look-ups hold the gate weakly, so a logger that keeps them does not keep the gate alive.
  // Each gives the title first and then the words.
  qlm_sync::runlog::Words words{
      .passage = [gate](const qlm_sync::wire::Reference& reference)
          -> std::optional<std::pair<std::string, std::string>> {
        const auto held = gate.lock();
        auto lease = held ? held->enter() : std::nullopt;
        if (!lease) return std::nullopt;
        const auto said = passage_words(lease->dispatcher(),
                                        {.translation = reference.translation,
                                         .book = static_cast<std::uint8_t>(reference.book),
                                         .chapter = static_cast<std::uint16_t>(reference.chapter),
                                         .from_verse = static_cast<std::uint16_t>(reference.from_verse),
                                         .to_verse = static_cast<std::uint16_t>(reference.to_verse)});
        if (!said) return std::nullopt;
        return std::pair{said->title, said->words};
      },
      .song = [gate](std::uint64_t song,
                     std::uint32_t slide) -> std::optional<std::pair<std::string, std::string>> {
        const auto held = gate.lock();
        auto lease = held ? held->enter() : std::nullopt;
        if (!lease) return std::nullopt;
        const auto said = song_words(lease->dispatcher(), qlm_domain::SongId{song}, slide);
        if (!said) return std::nullopt;
        return std::pair{said->title, said->words};
      }};
  tap->listeners_->logger = std::make_unique<qlm_sync::runlog::RunLogger>(
      std::move(run_log_options), std::move(memory), std::move(client), std::move(note), std::move(words));
  try {
    // Events may arrive from the bus's thread as soon as this returns, so both listeners must
    // exist by now. The listeners sit on the heap, which keeps the pointer handed over here valid
    // wherever the tap's owner moves its pointer.
    tap->subscription_ = tap->bus_->subscribe(&Tap::forward, tap->listeners_.get());
  } catch (const std::exception&) {
    // Dropping the half-made tap runs the destructor, which skips the unsubscribe because
    // `subscription_` is still empty.
    return nullptr;
  }
  return tap;
}

void Tap::discard_run() {
  if (listeners_ && listeners_->logger) listeners_->logger->close(true);
}

Tap::~Tap() {
  // Comes before the listeners are reset, because the bus calls `forward` with a pointer to them.
  if (subscription_) bus_->unsubscribe(*subscription_);
  // The run in progress is kept for the next start; then the publisher stops.
  if (listeners_) {
    listeners_->logger.reset();
    listeners_->publisher.reset();
  }
}

void Tap::forward(void* user, QlmBuf event) {
  pb::Event decoded;
  // The parser takes a signed 32-bit length, so a longer one is capped instead of turning negative
  // in the cast. An event that has no data or does not parse is dropped without a note.
  if (event.data == nullptr ||
      !decoded.ParseFromArray(event.data, static_cast<int>(std::min<std::uint64_t>(event.len, INT32_MAX)))) {
    return;
  }
  if (!decoded.has_live_state_changed()) return;
  auto& listeners = *static_cast<Listeners*>(user);
  const auto& live = decoded.live_state_changed();
  // An empty cue is offered too, which is how the publisher learns that the wall was cleared.
  listeners.publisher->offer(cue_of(live));
  if (listeners.logger) listeners.logger->offer(seen_of(live));
}

}  // namespace qlm_ffi::sync
