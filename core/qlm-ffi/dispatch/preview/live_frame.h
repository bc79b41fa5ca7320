// A picture of what an output shows right now. Any thread; it never waits for the live thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/qlm-domain/stage/output.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"

namespace qlm_ffi {

struct FrameCapture {
  // The null id chooses the first audience output.
  qlm_domain::OutputId output;
  // The canvas is fitted onto this as it is onto the output.
  qlm_domain::Dimensions size;
  // The picture as it will stand once the transitions running now have ended, looking three seconds
  // ahead at most. The scene is evaluated at that moment and drawn at once, unless a video is on
  // it: its picture at that moment exists only once the decoder gets there, so the call sleeps
  // until then instead.
  bool wait_for_transitions = false;
};

struct CapturedFrame {
  std::string png;
  // The scene's number. Clocks, transitions and video change the pixels without changing it.
  std::uint64_t seq = 0;
  qlm_domain::OutputId output;
  qlm_domain::Dimensions size;
  qlm_domain::OutputKind kind{};
};

CapturedFrame capture_live_frame(LiveDispatcher& core, const FrameCapture& capture);

}  // namespace qlm_ffi
