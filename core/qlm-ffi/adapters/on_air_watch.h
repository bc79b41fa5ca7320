// Remembers where the slide on the screens comes from, for handlers that must not disturb it. It is
// the first link of the live engine's chain of event sinks; any thread may ask it.
#pragma once

#include <memory>
#include <optional>

#include "core/qlm-base/guarded.h"
#include "core/qlm-live/host.h"

namespace qlm_ffi {

class OnAirWatch final : public qlm_live::EventSink {
 public:
  explicit OnAirWatch(std::shared_ptr<qlm_live::EventSink> next) : next_(std::move(next)) {}

  void emit(qlm_live::LiveEvent event) override {
    if (const auto* state = std::get_if<qlm_live::LiveStateChanged>(&event)) {
      source_.exchange(state->on_air ? state->on_air->source : std::nullopt);
    }
    next_->emit(std::move(event));
  }

  // Whether any output shows a slide now.
  [[nodiscard]] bool live() const { return source_.lock()->has_value(); }
  [[nodiscard]] bool shows(const qlm_live::SlideSource& source) const { return *source_.lock() == source; }

 private:
  std::shared_ptr<qlm_live::EventSink> next_;
  qlm_base::Guarded<std::optional<qlm_live::SlideSource>> source_;
};

}  // namespace qlm_ffi
