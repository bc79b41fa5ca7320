/*
 * Builds the errors a live command can end with. Each factory pairs an ErrorKind, which calling
 * code can branch on, with a finished sentence for the operator. Arguments are formatted into a
 * new string, so a view passed in has to last only for the call.
 */
#include "core/qlm-live/reply.h"

#include <fmt/format.h>

namespace qlm_live {

using qlm_base::ErrorKind;

// The command was not queued, so sending it again cannot make it run twice.
LiveError LiveError::queue_full() {
  return {ErrorKind::busy, "the live command queue is full; the command was not enqueued and not run"};
}

LiveError LiveError::not_running() { return {ErrorKind::internal, "the live thread is not running"}; }

// Unlike not_running, this speaks of a reply that was awaited, so it leaves open whether the
// command took effect.
LiveError LiveError::shut_down() {
  return {ErrorKind::internal, "the live thread was shut down before it replied"};
}

// The kind is pending because the command still runs: a caller that sends it again may have it
// applied twice.
LiveError LiveError::timed_out() {
  return {ErrorKind::pending,
          "the live thread did not answer in time; the command was accepted and still runs"};
}

LiveError LiveError::not_implemented(std::string_view what) {
  return {ErrorKind::unimplemented, fmt::format("{} is not implemented by the live thread yet", what)};
}

LiveError LiveError::frozen(std::string_view command) {
  return {ErrorKind::invalid_argument, fmt::format("{} is refused while the live state is frozen", command)};
}

LiveError LiveError::slide_not_in_playlist() {
  return {ErrorKind::not_found,
          "the live playlist does not contain that slide; send ShowSlide with its (document, slide_index) "
          "to put it on a layer"};
}

LiveError LiveError::not_showing_file(LayerKind layer) {
  return {ErrorKind::not_found,
          fmt::format("the {} layer is not showing a file; MediaTransport plays, pauses and seeks the file a "
                      "layer is playing",
                      name_of(layer))};
}

LiveError LiveError::no_such_item(std::uint32_t index, std::uint32_t count) {
  // An empty playlist is worded apart because count - 1 is unsigned and would wrap to 4294967295.
  // With a count of 3, item 3 is answered with "it has 3, numbered 0 to 2".
  const std::string reason = count == 0 ? "no playlist is live, or it is empty"
                                        : fmt::format("it has {}, numbered 0 to {}", count, count - 1);
  return {ErrorKind::not_found, fmt::format("the live playlist has no item {}: {}", index, reason)};
}

LiveError LiveError::no_such_timer(TimerId timer) {
  return {
      ErrorKind::not_found,
      fmt::format("no timer with id {} in the live state; StartTimer with timer 0 creates one", timer.value)};
}

// The kind is invalid_argument, whereas a missing timer or playlist item gives not_found, so code
// that branches on the kind must handle both.
LiveError LiveError::no_such_output(OutputId output) {
  return {ErrorKind::invalid_argument, fmt::format("output {} does not exist", output)};
}

// `other` names the output that holds the screen now, and it fills two places in the sentence.
LiveError LiveError::screen_taken(std::string_view screen, std::string_view other) {
  return {ErrorKind::invalid_argument,
          fmt::format("{} already shows the {} output. Choose another screen for this one, or move the {} "
                      "output off it first",
                      screen, other, other)};
}

// A slot is a bit position in a layer's visible_on mask, so a reused slot would inherit the bits
// saved for the output that had it before.
LiveError LiveError::slots_exhausted() {
  return {
      ErrorKind::invalid_argument,
      fmt::format("all {} output slots have been used; slots are never reused because saved layer masks "
                  "name them, and the Preview output occupies one of them. Removing an output retires its "
                  "slot rather than freeing it, so deleting outputs will not recover any: the slot budget "
                  "is spent for the life of this settings file",
                  output_slot_budget)};
}

LiveError LiveError::id_seed() {
  return {ErrorKind::internal,
          "this core could not seed an id generator from the operating system and will not mint ids: a fixed "
          "seed is how two installs come to hand out the same id (D-016)"};
}

LiveError LiveError::failed(std::string_view reason) {
  return {ErrorKind::internal, fmt::format("the live thread could not finish the command: {}", reason)};
}

}  // namespace qlm_live
