/*
 * Gathers what tokens can refer to into a TokenContext, then turns one text element at a time into
 * words from that context alone. The context is filled either from the scene and the cue runner or
 * from a document's slides, and both ways store a computed "next" heading among the attributes,
 * where attribute tokens find it. Its texts are views, so the playlist or slides must outlive it
 * unchanged. The remaining functions tell which countdowns slides show and whether a box depends
 * on the clock or a timer.
 */
#include "core/qlm-live/stage/tokens.h"

#include <fmt/format.h>

#include <utility>

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"

namespace qlm_live::stage {
namespace {

std::string clock_text(std::uint64_t ns) {
  // A count too large for the signed type is held at its maximum instead of turning negative.
  return format_duration(qlm_base::saturating_cast<std::int64_t>(ns));
}

std::string heading(std::string_view what, std::string_view name) {
  return name.empty() ? std::string(what) : fmt::format("{} · {}", what, name);
}

// Only a song's labels name something that the band can use, such as "Chorus".
std::string next_slide_heading(std::span<const ResolvedSlide> slides, std::span<const SlideOrigin> origins,
                               std::size_t next) {
  // Origins are empty for anything but a song, so the bounds check on them also keeps other items'
  // labels out. A song slide labelled Chorus gives "Next · Chorus"; a position past the end gives
  // plain "Next".
  const bool is_section = next < slides.size() && next < origins.size() && slides[next].label;
  return heading("Next", is_section ? slides[next].label->text : "");
}

std::string live_next_heading(const CueRunner& service) {
  const auto next = service.next_position();
  if (!next) return {};
  const ResolvedItem& item = service.item_at(*next);
  // Compares addresses, not contents, so two equal items in a playlist still count as different.
  // With no current item the pointer is null and the heading names the next item.
  return &item == service.item() ? next_slide_heading(item.slides, item.origins, next->slide)
                                 : heading("Next item", item.title);
}

std::string_view kind_name(std::optional<MediaKind> kind) {
  if (!kind) return "Media";
  switch (*kind) {
    case MediaKind::Image: return "Image";
    case MediaKind::Video: return "Video";
    case MediaKind::Audio: return "Audio";
  }
  // The switch covers each kind listed above, and reaching this point is undefined behaviour, so a
  // new MediaKind needs its own case.
  std::unreachable();
}

std::string_view end_glyph(EndAction end) {
  switch (end) {
    case EndAction::Hold: return "■";
    case EndAction::Loop: return "↻";
    case EndAction::Next: return "→";
    case EndAction::Clear: return "⊘";
  }
  std::unreachable();
}

std::optional<VideoLeft> video_left(const Layers& layers, const CueRunner& service, std::uint64_t now) {
  // A file on the slide layer takes precedence, and the background is consulted only when there is
  // none.
  const LayerKind layer =
      layers[LayerKind::Slide].media() != nullptr ? LayerKind::Slide : LayerKind::Background;
  const MediaContent* file = layers[layer].media();
  if (file == nullptr) return std::nullopt;
  const PlaybackState& playback = file->playback;
  const auto end_ns = playback.end_ns();
  if (!end_ns) return std::nullopt;

  const EndAction end = service.end_action(layer, *file);
  // A loop has no time left to tell, so its length is given: an in point of 5 s and an end of 65 s
  // make 60 s. An in point beyond the end gives 0 instead of wrapping.
  if (end == EndAction::Loop) return VideoLeft{qlm_base::saturating_sub(*end_ns, playback.in_point_ns), end};
  const auto left = playback.remaining_ns(now);
  return left ? std::optional(VideoLeft{*left, end}) : std::nullopt;
}

std::string video_text(const VideoLeft& video) {
  // The loop glyph goes before the time and the others after it, which sets a length apart from a
  // time left.
  return video.end == EndAction::Loop ? fmt::format("{} {}", end_glyph(video.end), clock_text(video.ns))
                                      : fmt::format("{} {}", clock_text(video.ns), end_glyph(video.end));
}

bool is_scripture(const Attributes& attributes) { return attributes.contains("reference"); }

}  // namespace

// Takes the facts of one instant from the scene and the runner. The runner must not move on while
// the context is in use, since the texts are borrowed from it.
TokenContext TokenContext::live(const SceneSnapshot& scene, const CueRunner& service,
                                std::optional<TimeOfDay> clock, std::uint64_t now) {
  TokenContext context{.now = now,
                       .clock = clock,
                       .timers = scene.timers,
                       .video = video_left(scene.layers, service, now),
                       .on_the_wall = scene.cover == Cover::None && scene.layers[service.layer()].visible};
  if (const ResolvedItem* item = service.item()) {
    // Relies on the runner having a current slide whenever it has a current item; the pointer is
    // not checked.
    context.current_text = service.slide()->text;
    context.current_notes = service.slide()->notes;
    context.current_is_scripture = is_scripture(item->attributes);
    context.attributes = item->attributes;
  }
  if (const auto next = service.next_position()) {
    context.next_text = service.slide_at(*next).text;
    context.next_is_scripture = is_scripture(service.item_at(*next).attributes);
  }
  const auto next_item = service.next_item();
  if (next_item) context.next_item_title = service.playlist().items[*next_item].title;

  // These keys are set after the item's attributes are copied in, because that copy replaces the
  // whole map. An item's own "next", "kind" or "up_next" is overwritten.
  context.attributes["next"] = live_next_heading(service);
  context.attributes["kind"] = live_kind(scene, service);
  context.attributes["up_next"] = next_item ? "Up next" : "";
  return context;
}

TokenContext TokenContext::document(DocumentView view) {
  // Braced initialisers run in order, so both scripture flags read the attributes before they are
  // moved away. A document holds a single item, so the next slide is scripture exactly when the
  // current one is.
  TokenContext context{.now = view.now,
                       .clock = view.clock,
                       .timers = std::move(view.timers),
                       .current_is_scripture = is_scripture(view.attributes),
                       .next_is_scripture = is_scripture(view.attributes),
                       .attributes = std::move(view.attributes),
                       .on_the_wall = true};
  for (auto& [id, timer] : context.timers) {
    if (timer.length_ns && !timer.running && timer.remaining_at(view.now) <= 0) timer.reset(view.now);
  }

  // Without an index, or with one past the end, this is the slide count. The current texts then
  // stay empty, and index + 1 cannot overflow.
  const std::size_t index = std::min(view.index.value_or(view.slides.size()), view.slides.size());
  context.attributes["next"] = next_slide_heading(view.slides, view.origins, index + 1);
  if (index < view.slides.size()) {
    context.current_text = view.slides[index].text;
    context.current_notes = view.slides[index].notes;
    // Stands for the last slide; the next line replaces it when another slide follows.
    context.next_text = "End of item";
    if (index + 1 < view.slides.size()) context.next_text = view.slides[index + 1].text;
  }
  return context;
}

// The pointer leads into this context's own map, so it must not outlive the context. An unknown id
// gives null, which callers here turn into empty words or no colour.
const TimerState* TokenContext::timer(TimerId id) const {
  const auto found = timers.find(id);
  return found == timers.end() ? nullptr : &found->second;
}

std::string resolve_token(const TextElement& element, const TokenContext& context, Reader reader) {
  // Static text must be handled first: std::get below throws if the content is not a dynamic
  // token.
  if (const std::string* words = element.static_text()) return *words;
  return qlm_base::match(
      std::get<DynamicToken>(element.content),
      [&](const ClockToken& token) {
        return context.clock ? format_clock(token.format, *context.clock) : "";
      },
      [&](const CountdownToken& token) {
        const TimerState* timer = context.timer(token.timer);
        return timer != nullptr ? countdown_text(*timer, context.now, reader) : "";
      },
      [&](const TimerToken& token) {
        const TimerState* timer = context.timer(token.timer);
        return timer != nullptr ? clock_text(timer->elapsed_at(context.now)) : "";
      },
      [&](CurrentSlideText) { return std::string(context.current_text); },
      [&](NextSlideText) { return std::string(context.next_text); },
      [&](CurrentSlideNotes) { return std::string(context.current_notes); },
      [&](NextItemTitle) { return std::string(context.next_item_title); },
      [&](VideoRemaining) { return context.video ? video_text(*context.video) : ""; },
      [&](const AttributeToken& token) {
        const auto found = context.attributes.find(token.name);
        return found != context.attributes.end() ? found->second : "";
      });
}

std::string countdown_text(const TimerState& timer, std::uint64_t now, Reader reader) {
  const std::int64_t remaining = timer.remaining_at(now);
  if (remaining >= 0) return reading(timer.format, static_cast<std::uint64_t>(remaining));
  // With 5 s of overrun, remaining is minus 5 s and the text is "+" with the duration of 5 s. The
  // audience sees this only if the timer counts over; otherwise it gets a held zero or nothing.
  if (reader == Reader::Stage || timer.at_zero == CountdownAtZero::CountOver)
    return "+" + format_duration(-remaining);
  return timer.at_zero == CountdownAtZero::Hold ? reading(timer.format, 0) : "";
}

// Names what was taken on the runner's layer. A pushed slide is judged by its source before the
// runner's item is looked at, because the runner can still hold an item while something else is on
// the layer.
std::string_view live_kind(const SceneSnapshot& scene, const CueRunner& runner) {
  using Name = std::string_view;
  const LayerSlot& slot = scene.layers[runner.layer()];
  if (const PushedSlide* pushed = slot.pushed()) {
    return qlm_base::match(
        pushed->source, [](SongId) -> Name { return "Song"; }, [](ShowId) -> Name { return "Show"; },
        [&](MediaId) { return kind_name(slot.media_kind); }, [](const auto&) -> Name { return "Scripture"; });
  }
  const ResolvedItem* item = runner.item();
  // A layer without an origin was not filled by a take, so it has no kind even if the runner has
  // an item.
  if (!slot.origin || item == nullptr) return {};
  if (const auto* file = item->source.as<MediaItemRef>()) return kind_name(item->media_kind(file->media));
  if (item->kind == ItemKind::Song) return "Song";
  return item->kind == ItemKind::Show ? "Show" : "Scripture";
}

std::set<TimerId> countdowns_on(const ResolvedSlide& slide) {
  std::set<TimerId> timers;
  for (const Element& element : slide.elements) {
    const auto* text = std::get_if<TextElement>(&element);
    const auto* countdown = text != nullptr ? text->token<CountdownToken>() : nullptr;
    // A countdown whose timer id tests false is left out, and the set keeps one entry for a timer
    // shown in several boxes.
    if (countdown != nullptr && countdown->timer) timers.insert(countdown->timer);
  }
  return timers;
}

std::set<TimerId> countdowns_in(const ResolvedPlaylist& playlist) {
  std::set<TimerId> timers;
  for (const ResolvedItem& item : playlist.items) {
    // merge moves the entries out of the temporary set; timers already collected stay behind and
    // vanish with it.
    for (const ResolvedSlide& slide : item.slides) timers.merge(countdowns_on(slide));
  }
  return timers;
}

bool reads_clock(const TextElement& element) { return element.token<ClockToken>() != nullptr; }

// Covers both the countdown and the elapsed time of a timer. The time left on a video counts
// neither here nor in reads_clock, so a caller must look for it separately.
bool reads_timer(const TextElement& element) {
  return element.token<CountdownToken>() != nullptr || element.token<TimerToken>() != nullptr;
}

}  // namespace qlm_live::stage
