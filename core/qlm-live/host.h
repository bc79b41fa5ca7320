// What the live engine needs of whoever runs it. The live thread calls all of these in the middle
// of a take, so each must be thread-safe and return at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/log.h"
#include "core/qlm-live/events.h"
#include "core/qlm-live/state/media_demand.h"
#include "core/qlm-text/atlas/atlas_page.h"

namespace qlm_live {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Called on the live thread, except that `CommandRejected` comes on the engine's events thread.
  virtual void emit(LiveEvent event) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual std::uint64_t now_ns() const = 0;
};

class TimerSink {
 public:
  virtual ~TimerSink() = default;
  virtual void timers_changed(const Timers& timers) = 0;
};

// A medium that was found: a picture's pixels, or the file that the renderer opens itself.
struct MediaResource {
  MediaId media;
  MediaKind kind = MediaKind::Image;
  std::string path;
  // Packed RGBA8 rows; null unless it is an image.
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  Dimensions size;
};

class MediaResources {
 public:
  virtual ~MediaResources() = default;
  // States everything that the next scene needs, and answers what is still to be supplied.
  virtual std::vector<MediaDemand> wanted(std::span<const MediaDemand> demand) = 0;
  virtual void supply(MediaResource resource) = 0;
};

class AtlasPages {
 public:
  virtual ~AtlasPages() = default;
  // Called for each page of a newly laid-out text, before any scene shows it.
  virtual void publish(const qlm_text::SharedPage& page) = 0;
};

class HealthDrain {
 public:
  virtual ~HealthDrain() = default;
  // Called once a second, to emit a `RenderHealth` for each output.
  virtual void drain_health(EventSink& events) = 0;
};

class MonotonicClock final : public Clock {
 public:
  [[nodiscard]] std::uint64_t now_ns() const override { return qlm_base::now_ns(); }
};

// For a host that lacks one of the above.

class NoTimerSink final : public TimerSink {
 public:
  void timers_changed(const Timers&) override {}
};

class NoMediaResources final : public MediaResources {
 public:
  std::vector<MediaDemand> wanted(std::span<const MediaDemand>) override { return {}; }
  void supply(MediaResource) override {}
};

class NoAtlasPages final : public AtlasPages {
 public:
  void publish(const qlm_text::SharedPage&) override {}
};

class NoHealth final : public HealthDrain {
 public:
  void drain_health(EventSink&) override {}
};

// Everything that is handed over when the engine starts. `events` and `fonts` are required.
struct LiveDeps {
  std::shared_ptr<EventSink> events;
  std::shared_ptr<const qlm_text::FontDb> fonts;
  // As they were saved.
  OutputRegistry outputs;
  Timers timers;
  // Null when none could be seeded; then no output can be created.
  std::unique_ptr<qlm_base::IdGen> ids;
  std::shared_ptr<const Clock> clock = std::make_shared<MonotonicClock>();
  std::shared_ptr<AtlasPages> pages = std::make_shared<NoAtlasPages>();
  std::shared_ptr<HealthDrain> health = std::make_shared<NoHealth>();
  std::shared_ptr<MediaResources> media = std::make_shared<NoMediaResources>();
  std::shared_ptr<TimerSink> timer_sink = std::make_shared<NoTimerSink>();
  qlm_base::LogSink log;
};

}  // namespace qlm_live
