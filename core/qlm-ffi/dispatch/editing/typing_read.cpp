// TypingRead: what the words in a box on the stage mean for its slide.
#include "core/qlm-ffi/dispatch/editing/reading.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;

// Reads the show once, and the slide, the revision and the coalesce key come from that one
// reading. The verdict itself is worked out by TypingRead::of, and the rest copies it to the wire.
pb::TypingReadResponse typing_read(LiveDispatcher& core, const pb::TypingReadRequest& request) {
  const ShowReading reading = read_show(core, require_show(request, "TypingRead"));
  const Slide& slide = slide_at(*reading.show, request.slide_index());
  // True only while the show is still at the revision the request gives: added at 12 and read at
  // 12 holds, read at 13 does not.
  const bool just_added = request.added_at() == reading.revision;
  const TypingRead read = TypingRead::of(slide, request.element_index(), request.words(), just_added);

  pb::TypingReadResponse answer;
  answer.set_coalesce_key(typing_coalesce_key(reading.show->id, slide.id, request.run()));
  answer.set_typed(read.typed);
  answer.set_written(read.written);
  answer.set_blank(read.blank);
  answer.set_writes(read.writes);
  answer.set_arranged(read.arranged);
  answer.set_first_words(read.first_words);
  answer.set_opens(read.opens);
  answer.set_stored(read.stored);
  answer.set_enter(qlm_proto::to_wire(read.enter));
  // Sent beside the value because an absent back_to goes out as 0, which alone could not be told
  // from a real 0.
  answer.set_backs_out(read.back_to.has_value());
  answer.set_back_to(read.back_to.value_or(0));
  answer.set_leave(qlm_proto::to_wire(read.leave));
  return answer;
}

}  // namespace

void add_typing_routes(Router& router) { router.add(typing_read); }

}  // namespace qlm_ffi
