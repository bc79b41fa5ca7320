// A link in the live engine's chain of event sinks that lets somebody watch one kind of event. The
// watcher runs on the live thread, so it must return at once.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "core/qlm-live/host.h"

namespace qlm_ffi {

template <typename Event>
class EventTap final : public qlm_live::EventSink {
 public:
  EventTap(std::shared_ptr<qlm_live::EventSink> next, std::function<void(const Event&)> watch)
      : next_(std::move(next)), watch_(std::move(watch)) {}

  void emit(qlm_live::LiveEvent event) override {
    if (const auto* watched = std::get_if<Event>(&event)) watch_(*watched);
    next_->emit(std::move(event));
  }

 private:
  std::shared_ptr<qlm_live::EventSink> next_;
  std::function<void(const Event&)> watch_;
};

}  // namespace qlm_ffi
