// A live engine on a clock that the test moves, and small playlists to run on it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-live/live_engine.h"

namespace qlm_live::test {

// playlist() gives this id unless told otherwise, so an edited copy sent with FollowPlaylist
// counts as the same plan. A playlist under another id is ignored there.
inline constexpr PlaylistId plan_id{77};
inline constexpr Transition dissolve{TransitionKind::Dissolve, 500 * millisecond_ns};

// Plays three host roles in one object, shared between the engine and the test: it collects
// events, counts timer saves and supplies the time. The events are guarded and the counters atomic
// because the live thread writes them while a threaded test reads.
class Recorder : public EventSink, public TimerSink, public Clock {
 public:
  void emit(LiveEvent event) override { events_.lock()->push_back(std::move(event)); }
  void timers_changed(const Timers&) override { ++timer_saves; }
  std::uint64_t now_ns() const override { return now; }

  template <typename Event>
  std::vector<Event> all() const {
    // Filters a copy of the log, so the guard is not held during the loop. Matches keep the order
    // they were emitted in, which makes back() the latest one.
    std::vector<Event> found;
    for (const LiveEvent& event : events_.copy()) {
      if (const auto* match = std::get_if<Event>(&event)) found.push_back(*match);
    }
    return found;
  }

  // Time stands still until a test raises this, so deadlines can be hit to the nanosecond.
  std::atomic<std::uint64_t> now = 1000 * second_ns;
  std::atomic<int> timer_saves = 0;

 private:
  qlm_base::Guarded<std::vector<LiveEvent>> events_;
};

class CountingIds final : public qlm_base::IdGen {
 public:
  // Increments before returning, so the first id is 1 and zero is not handed out.
  std::uint64_t next_nonzero() override { return ++last_; }

 private:
  std::uint64_t last_ = 0;
};

inline LiveDeps deps_with(const std::shared_ptr<Recorder>& recorder) {
  // Built on first use and then shared by the tests of the process.
  static const auto fonts = std::make_shared<const qlm_text::FontDb>();
  return {.events = recorder,
          .fonts = fonts,
          .ids = std::make_unique<CountingIds>(),
          .clock = recorder,
          .timer_sink = recorder};
}

inline TextElement box(TextContent content) { return {.content = std::move(content), .frame = whole_canvas}; }

inline ResolvedSlide slide(const std::string& words) {
  // The id is a hash of the words, so slide("b") built anywhere names the same slide. Trigger
  // tests rely on that, and two slides with equal words are indistinguishable by id.
  return {.slide = SlideId{std::hash<std::string>{}(words)}, .text = words, .elements = {box(words)}};
}

inline ResolvedItem item(PlaylistItem::Kind source, const std::vector<std::string>& words) {
  std::vector<ResolvedSlide> slides;
  for (const std::string& text : words) slides.push_back(slide(text));
  // The first slide's words double as the item's title, and an item without slides gets an empty
  // one.
  return *ResolvedItem::make({std::move(source)}, words.empty() ? "" : words.front(), std::move(slides));
}

inline ResolvedItem song(std::uint64_t id, const std::vector<std::string>& words) {
  return item(SongItem{SongId{id}}, words);
}

inline ResolvedItem placeholder() { return item(PlaceholderItem{"to come"}, {}); }

inline ResolvedItem video(MediaItemRef file, std::uint64_t duration_ns) {
  ResolvedItem clip = item(file, {"clip"});
  clip.media_kinds[file.media] = MediaKind::Video;
  clip.media_duration_ns = duration_ns;
  return clip;
}

inline SharedPlaylist playlist(std::vector<ResolvedItem> items, PlaylistId id = plan_id) {
  return std::make_shared<const ResolvedPlaylist>(ResolvedPlaylist{id, std::move(items)});
}

// The words of a scene's boxes that have any, joined by "|".
inline std::string words_of(const std::shared_ptr<const TextScene>& scene) {
  std::string words;
  // The conditional yields a vector by value, which the range-for keeps alive for the loop. A null
  // scene therefore gives an empty string.
  for (const LaidOutElement& element : scene ? scene->elements : std::vector<LaidOutElement>{}) {
    if (!element.key.text.empty()) words += (words.empty() ? "" : "|") + element.key.text;
  }
  return words;
}

class LiveRig : public testing::Test {
 protected:
  template <typename Answer = reply::Applied>
  Answer run(const LiveCommand& command) {
    // A reply of another type than Answer makes std::get throw, so even a call whose result is
    // dropped checks that the command was applied.
    return std::get<Answer>(engine.apply(command).value());
  }

  std::string refusal(const LiveCommand& command) {
    const Outcome outcome = engine.apply(command);
    // An accepted command returns a text that matches no expected message, so the failed
    // comparison explains itself.
    return outcome ? "(accepted)" : outcome.error().what();
  }

  void pass(std::uint64_t ns) {
    // The clock moves before the single tick, so a long pass is one jump and not a series of
    // ticks.
    host->now += ns;
    engine.tick();
  }

  // Loads the items and takes the first slide.
  void start(std::vector<ResolvedItem> items) {
    run(command::GoLive{playlist(std::move(items))});
    // GoLive by itself puts nothing on the wall; this takes the first playable slide.
    run(command::Next{});
  }

  OutputId add_stage(std::vector<TextElement> live, std::vector<TextElement> idle = {}) {
    const ResolvedTheme theme{.stage_elements = std::move(live), .stage_idle_elements = std::move(idle)};
    run(command::LoadStageTheme{default_stage_theme_id, std::make_shared<const ResolvedTheme>(theme)});
    // The settings name no theme, so the output draws with the one just loaded under the default
    // id.
    return run<reply::Configured>(command::ConfigureOutput{.settings = {.kind = OutputKind::Stage}}).output;
  }

  // Returns a copy, so a value kept by a test does not change with later commands.
  SceneSnapshot scene() const { return *slot->load(); }
  LayerSlot layer(LayerKind kind) const { return scene().layers[kind]; }
  std::string wall(LayerKind kind = LayerKind::Slide) const { return words_of(layer(kind).text); }
  std::string stage_words(OutputId output) const { return words_of(scene().stage_scenes.at(output)); }
  // Needs at least one published state, since back() on an empty vector is undefined.
  LiveStateChanged report() const { return host->all<LiveStateChanged>().back(); }

  std::shared_ptr<Recorder> host = std::make_shared<Recorder>();
  std::shared_ptr<SnapshotSlot> slot = std::make_shared<SnapshotSlot>();
  // Must stay below host and slot: members are initialised in declaration order and the engine is
  // built from both.
  LiveEngine engine{deps_with(host), slot};
};

}  // namespace qlm_live::test
