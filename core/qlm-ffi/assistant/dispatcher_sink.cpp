/*
 * Carries one assistant tool call to the engine and brings back its answer. The call is offered
 * first to the windows' door, then checked against what is on air, then held for the operator when
 * its tool needs approval, then committed at the gate, and only then run. A stage can end the call
 * with an answer of its own. The core's lifetime token is locked anew for each stretch that uses
 * the dispatcher and let go while the operator decides, so a waiting call holds no claim on the
 * core. Refusals travel as answers with a status; a closing core or an engine failure travels as
 * the unexpected string.
 */
#include "core/qlm-ffi/assistant/dispatcher_sink.h"

#include <fmt/format.h>

#include <array>

#include "core/qlm-ffi/assistant/approvals.h"
#include "core/qlm-ffi/assistant/ui_door.h"
#include "core/qlm-ffi/dispatch/assistant/release.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/live/on_air_guard.h"
#include "core/qlm-ffi/dispatch/preview/live_frame.h"
#include "core/qlm-ffi/dispatch/refuse.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-net/capability/capability.h"
#include "core/qlm-net/mcp/permission_rules.h"
#include "core/qlm-search/bible/bible.h"

namespace qlm_ffi::assistant {

namespace {

namespace mcp = qlm_net::mcp;

constexpr std::string_view closing = "Quillmere is closing";
// A reference's last verse when it runs to the end of its chapter.
constexpr std::uint32_t chapter_end = 65535;

// Starts from an empty response, so a refusal that replaces an engine response carries nothing of
// it. The request's `seq` is copied in so the answer still pairs with its request.
mcp::Answer refusal_answer(std::uint64_t seq, pb::Response::QlmStatus status, std::string_view sentence) {
  mcp::Answer answer;
  answer.response.set_seq(seq);
  answer.response.set_status(status);
  answer.response.mutable_error()->set_message(std::string(sentence));
  return answer;
}

// The phrases bring their own article because `summary_of` sets them straight after a verb: a
// slide layer gives "Clear the words". An unlisted kind still gives a readable sentence.
std::string_view layer_words(pb::LayerKind kind) {
  switch (kind) {
    case pb::LAYER_KIND_BACKGROUND: return "the background";
    case pb::LAYER_KIND_LIVE_VIDEO: return "the live video";
    case pb::LAYER_KIND_SLIDE: return "the words";
    case pb::LAYER_KIND_PROP: return "the overlay";
    case pb::LAYER_KIND_MASK: return "the mask";
    case pb::LAYER_KIND_ANNOUNCEMENT: return "the announcements";
    default: return "a layer";
  }
}

std::string_view output_words(qlm_domain::OutputKind kind) {
  switch (kind) {
    case qlm_domain::OutputKind::Audience: return "the audience output";
    case qlm_domain::OutputKind::Stage: return "the stage output";
    case qlm_domain::OutputKind::Announcement: return "the announcement output";
    case qlm_domain::OutputKind::Stream: return "the stream output";
    case qlm_domain::OutputKind::Preview: return "the preview output";
  }
  // Reached when the value matches none of the enumerators; the switch has no default, so a
  // compiler can point out a kind that was added and not handled.
  return "the output";
}

// A picture of the wall as the assistant's answer carries it.
mcp::Frame frame_of(CapturedFrame captured) {
  return mcp::Frame{.png = std::move(captured.png),
                    .label = std::string(output_words(captured.kind)),
                    .output = captured.output.value,
                    .seq = captured.seq,
                    .width = captured.size.width,
                    .height = captured.size.height};
}

// The document an assistant's change would touch, when it names one.
std::optional<qlm_store::DocumentKey> touched(const pb::Request& request) {
  // The cases that leave this switch by `break` have set the pointer, and the others return, so it
  // is not null when the second switch reads it.
  const pb::DocumentRef* document = nullptr;
  switch (request.kind_case()) {
    case pb::Request::kApplyEdit: document = &request.apply_edit().document(); break;
    case pb::Request::kUndo: document = &request.undo().document(); break;
    case pb::Request::kRedo: document = &request.redo().document(); break;
    case pb::Request::kUpsertPlaylist:
      // Id 0 names no stored playlist, so there is nothing on air to guard.
      if (request.upsert_playlist().playlist().id() == 0) return std::nullopt;
      return qlm_store::DocumentKey{qlm_store::DocKind::Playlist, request.upsert_playlist().playlist().id()};
    default: return std::nullopt;
  }
  using K = qlm_store::DocKind;
  switch (document->kind_case()) {
    case pb::DocumentRef::kSong: return qlm_store::DocumentKey{K::Song, document->song()};
    case pb::DocumentRef::kShow: return qlm_store::DocumentKey{K::Show, document->show()};
    case pb::DocumentRef::kPlaylist: return qlm_store::DocumentKey{K::Playlist, document->playlist()};
    case pb::DocumentRef::kPassage: return qlm_store::DocumentKey{K::Passage, document->passage()};
    default: return std::nullopt;
  }
}

// An assistant is told where a whole chapter ends, not the "to the end" mark the shell reads.
void complete_chapters(LiveDispatcher& core, pb::Response& response) {
  // A response holds one kind at a time, so one pointer serves both shapes. It stays null for
  // other responses, and for a scripture search that found no reference in the text.
  google::protobuf::RepeatedPtrField<pb::ScriptureRef>* references = nullptr;
  if (response.kind_case() == pb::Response::kParseReference) {
    references = response.mutable_parse_reference()->mutable_references();
  } else if (response.kind_case() == pb::Response::kSearchScripture &&
             response.search_scripture().has_reference()) {
    references = response.mutable_search_scripture()->mutable_reference()->mutable_references();
  }
  if (references == nullptr) return;
  const auto bibles = core.bibles();
  for (pb::ScriptureRef& reference : *references) {
    // A reference that ends at a real verse is left alone. The range checks keep the narrowing
    // casts below exact: without them book 299 would wrap to 43 and take its last verse from the
    // wrong book.
    if (reference.to_verse() != chapter_end || reference.book() > 255 || reference.chapter() > 65535)
      continue;
    const qlm_search::Bible* bible = bibles->get(reference.translation());
    if (bible == nullptr) continue;
    try {
      // John 3, for example, arrives ending at verse 65535 and leaves ending at 36.
      reference.set_to_verse(bible->verse_count(static_cast<std::uint8_t>(reference.book()),
                                                static_cast<std::uint16_t>(reference.chapter())));
    } catch (const qlm_base::Error&) {
      // A chapter the translation does not know keeps the mark.
    }
  }
}

}  // namespace

// Request indices count from 0 and the sentences from 1. A playlist of 0 means taking it off, and
// an empty `playlist_name` gives the general wording. Requests without a sentence of their own
// fall through to the last line, so the banner has text for them too.
std::string summary_of(const pb::Request& request, const std::string& playlist_name) {
  switch (request.kind_case()) {
    case pb::Request::kSetLivePlaylist:
      if (request.set_live_playlist().playlist() == 0) return "Take the service off the screen";
      return playlist_name.empty() ? "Put a playlist on air"
                                   : fmt::format("Put \"{}\" on air", playlist_name);
    case pb::Request::kSetAnnouncementPlaylist:
      if (request.set_announcement_playlist().playlist() == 0) return "Stop the announcements";
      return playlist_name.empty() ? "Start the announcements"
                                   : fmt::format("Start the announcements \"{}\"", playlist_name);
    case pb::Request::kGoTo:
      // Widened before the 1 is added, so the largest 32-bit index cannot wrap round to 0. Item
      // index 0 with slide index 2 reads "Go to item 1, slide 3 of the service".
      return fmt::format("Go to item {}, slide {} of the service",
                         std::uint64_t{request.go_to().item_index()} + 1,
                         std::uint64_t{request.go_to().slide_index()} + 1);
    case pb::Request::kTrigger:
      switch (request.trigger().target_case()) {
        case pb::TriggerRequest::kPlaylistItem:
          return fmt::format("Show item {} of the service",
                             std::uint64_t{request.trigger().playlist_item()} + 1);
        case pb::TriggerRequest::kSlide: return "Put a slide on screen";
        case pb::TriggerRequest::kMedia: return "Put a media file on screen";
        case pb::TriggerRequest::kScripture: return "Put a Bible passage on screen";
        case pb::TriggerRequest::kSong: return "Put a song on screen";
        default: break;
      }
      break;
    case pb::Request::kNext: return "Show the next slide";
    case pb::Request::kPrevious: return "Go back one slide";
    case pb::Request::kNextItem: return "Skip ahead to the next item";
    case pb::Request::kPreviousItem: return "Go back to the previous item";
    case pb::Request::kShowSlide:
      return fmt::format("Show slide {} on screen", std::uint64_t{request.show_slide().slide_index()} + 1);
    case pb::Request::kClearLayer: return fmt::format("Clear {}", layer_words(request.clear_layer().kind()));
    case pb::Request::kSetLayerVisibility:
      return fmt::format("{} {}", request.set_layer_visibility().visible() ? "Show" : "Hide",
                         layer_words(request.set_layer_visibility().kind()));
    case pb::Request::kClearAll: return "Clear everything from the screen";
    case pb::Request::kFreeze: return request.freeze().frozen() ? "Freeze the screen" : "Unfreeze the screen";
    case pb::Request::kBlank: return request.blank().blanked() ? "Go to black" : "Come back from black";
    case pb::Request::kLogo: return request.logo().logo_shown() ? "Show the logo" : "Hide the logo";
    case pb::Request::kAnnouncementStop: return "Stop the announcements";
    case pb::Request::kAnnouncementNext: return "Show the next announcement";
    case pb::Request::kStartTimer: return "Start the timer";
    case pb::Request::kStopTimer: return "Stop the timer";
    case pb::Request::kResetTimer: return "Reset the timer";
    case pb::Request::kRemoveTimer: return "Remove the timer";
    case pb::Request::kSetCountdown: return "Set a countdown";
    case pb::Request::kMediaTransport:
      // An unset action falls back to the general sentence. Actions other than playing are worded
      // as a move within the video.
      switch (request.media_transport().action_case()) {
        case pb::MediaTransportRequest::kPlaying:
          return request.media_transport().playing() ? "Play the video" : "Pause the video";
        case pb::MediaTransportRequest::ACTION_NOT_SET: break;
        default: return "Move to another point in the video";
      }
      break;
    default: break;
  }
  return "Change what is on screen";
}

// The dispatcher is borrowed, and `alive` has to be locked around its use. `windows` may be null,
// which `answer_within` checks for; `approvals` is used without a check and must be set.
DispatcherSink::DispatcherSink(LiveDispatcher& dispatcher, std::weak_ptr<const void> alive,
                               std::shared_ptr<Approvals> approvals, std::shared_ptr<UiDoor> windows)
    : dispatcher_(dispatcher),
      alive_(std::move(alive)),
      approvals_(std::move(approvals)),
      windows_(std::move(windows)) {}

// Looks up the playlist's name for the two requests that put one on air, then leaves the wording
// to `summary_of`. It calls the dispatcher, so the caller must hold the lifetime token.
std::string DispatcherSink::summarize(const pb::Request& request) {
  std::uint64_t playlist = 0;
  if (request.kind_case() == pb::Request::kSetLivePlaylist) playlist = request.set_live_playlist().playlist();
  if (request.kind_case() == pb::Request::kSetAnnouncementPlaylist) {
    playlist = request.set_announcement_playlist().playlist();
  }
  std::string name;
  if (playlist != 0) {
    // A failed lookup costs only the name: the operator is still asked, in the general wording.
    try {
      pb::Request asked;
      asked.mutable_get_playlist()->set_playlist(playlist);
      const pb::Response answer = dispatcher_.call(asked);
      if (answer.status() == pb::Response::QLM_OK && answer.has_get_playlist()) {
        const std::string& stored = answer.get_playlist().playlist().name();
        // A name of nothing but white space counts as no name, since the banner would otherwise
        // show an empty pair of quotes.
        if (stored.find_first_not_of(" \t\r\n") != std::string::npos) name = stored;
      }
    } catch (const qlm_base::Error&) {
    }
  }
  return summary_of(request, name);
}

std::expected<mcp::Answer, std::string> DispatcherSink::answer_within(const pb::Request& request,
                                                                      std::string_view arm,
                                                                      mcp::CallGate& gate) {
  if (windows_) {
    // A reply from the windows' door ends the call here, ahead of the on-air guard, the approval
    // and the commit below. No reply means the request goes on to the engine. The token is passed
    // along unlocked.
    if (auto reply = windows_->serve({dispatcher_, alive_}, request, gate)) return std::move(*reply);
  }
  // The tool's name decides this, not the request's kind.
  const bool approval = mcp::needs_approval(arm);
  {
    // The guard runs before the approval, so the operator is not asked about a change that would
    // be refused anyway. The block ends the lock before the wait below.
    const auto alive = alive_.lock();
    if (!alive) return std::unexpected(std::string(closing));
    if (const auto key = touched(request)) {
      if (auto sentence = refuse_if_on_air(dispatcher_, *key)) {
        return refusal_answer(request.seq(), pb::Response::QLM_ERR_BUSY, *sentence);
      }
    }
  }
  if (approval) {
    std::string summary;
    {
      // Locked just long enough to look up the playlist's name, and released before the wait for
      // the operator.
      const auto alive = alive_.lock();
      if (!alive) return std::unexpected(std::string(closing));
      summary = summarize(request);
    }
    // Blocks this worker thread until the wait has an outcome. Anything but `allowed` becomes a
    // busy refusal with a sentence to match, such as "The operator said no."
    const Outcome outcome = approvals_->request_within(summary, gate);
    if (outcome != Outcome::allowed) {
      return refusal_answer(request.seq(), pb::Response::QLM_ERR_BUSY, refusal_of(outcome));
    }
  }
  // Asked after the approval and right before the run, so a caller who left while the operator was
  // deciding leaves the screen unchanged.
  if (!gate.commit()) {
    return refusal_answer(request.seq(), pb::Response::QLM_ERR_BUSY, refusal_of(Outcome::caller_gone));
  }
  // The earlier locks have ended and the core may have closed during the wait, so the token is
  // checked again. This lock lasts until `run_and_show` has returned, which covers the dispatcher
  // calls made there.
  const auto alive = alive_.lock();
  if (!alive) return std::unexpected(std::string(closing));
  return run_and_show(request, arm);
}

// The caller must hold the lifetime token. A request for a live frame is captured directly; the
// rest go through the dispatcher as a copy, with a picture added for tools that show one.
std::expected<mcp::Answer, std::string> DispatcherSink::run_and_show(const pb::Request& request,
                                                                     std::string_view arm) {
  mcp::Answer answer;
  if (request.kind_case() == pb::Request::kRenderLiveFrame) {
    const auto& asked = request.render_live_frame();
    answer.response.set_seq(request.seq());
    try {
      CapturedFrame captured = capture_live_frame(
          dispatcher_, {qlm_domain::OutputId(asked.output()), {asked.width(), asked.height()}});
      answer.response.set_status(pb::Response::QLM_OK);
      // Read before `captured` is moved from on the next line. The response carries just this
      // number, and the picture itself travels in `answer.frame`.
      answer.response.mutable_render_live_frame()->set_seq(captured.seq);
      answer.frame = frame_of(std::move(captured));
    } catch (const qlm_base::Error& error) {
      // A refusal is something the assistant can read and act on, so it becomes a status in the
      // answer; other errors end the call.
      if (!is_refusal(error)) return std::unexpected(std::string(error.what()));
      fill_refusal(answer.response, error);
    }
    return answer;
  }

  pb::Request copy = request;
  // An assistant's edit is always its own undo step, never merged into the operator's typing.
  if (copy.kind_case() == pb::Request::kApplyEdit) copy.mutable_apply_edit()->clear_coalesce_key();
  if (copy.kind_case() == pb::Request::kApplySongText) copy.mutable_apply_song_text()->clear_coalesce_key();
  if (copy.kind_case() == pb::Request::kApplyShowText) copy.mutable_apply_show_text()->clear_coalesce_key();
  try {
    answer.response = dispatcher_.call(copy);
    if (answer.response.status() == pb::Response::QLM_OK) {
      // Scripture goes to an assistant only as far as its translation's terms allow an export.
      if (auto held_back = assistant_release(dispatcher_, copy, answer.response)) {
        return refusal_answer(request.seq(), pb::Response::QLM_ERR_BUSY, *held_back);
      }
      // Runs after the release check, so the translation's terms are judged on the response as the
      // engine gave it.
      complete_chapters(dispatcher_, answer.response);
    }
    // Without this round trip the picture taken below could still show the screen from before the
    // playlist.
    if ((arm == "set_live_playlist" || arm == "set_announcement_playlist") &&
        answer.response.status() == pb::Response::QLM_OK) {
      // Answered by the live thread once it has taken every command queued before it.
      pb::Request outputs;
      // The list is thrown away; what counts is that it has come back.
      outputs.set_seq(request.seq());
      outputs.mutable_list_outputs();
      (void)dispatcher_.call(outputs);
    }
  } catch (const qlm_base::Error& error) {
    return std::unexpected(std::string(error.what()));
  }

  if (answer.response.status() == pb::Response::QLM_OK && qlm_net::capability::shows_a_frame(arm)) {
    try {
      answer.frame = frame_of(capture_live_frame(
          dispatcher_, {qlm_domain::OutputId(0), {mcp::small_frame_width, mcp::small_frame_height}, true}));
    } catch (const qlm_base::Error& error) {
      // The change has already been made, so a failed picture does not turn the answer into an
      // error. The reason takes the picture's place.
      answer.frame = std::string(error.what());
    }
  }
  return answer;
}

}  // namespace qlm_ffi::assistant
