/*
 * Settles what one decoded tool call needs beyond the class of its tool, and words the refusals.
 * permission_for picks the class, leaning on target_code for edits and on existing_upsert_id for
 * upserts, and answers 0 where no grant can help, since granted turns 0 down. The same code or id
 * also fills the matching refusal text, so the codes, the class table and the wording have to
 * change together. size_live_frame is the one function here that alters the request it is given.
 */
#include "core/qlm-net/mcp/permission_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>

#include "core/qlm-net/capability/capability.h"

namespace qlm_net::mcp {

namespace {

const pb::DocumentRef* document_of(const pb::Request& request) {
  switch (request.kind_case()) {
    case pb::Request::kApplyEdit:
      return request.apply_edit().has_document() ? &request.apply_edit().document() : nullptr;
    case pb::Request::kUndo: return request.undo().has_document() ? &request.undo().document() : nullptr;
    case pb::Request::kRedo: return request.redo().has_document() ? &request.redo().document() : nullptr;
    default: return nullptr;
  }
}

}  // namespace

// The range test comes first because class 0 would shift by a negative count. Class 3 tests bit 2,
// so a grant byte of 4 grants class 3 alone.
bool granted(std::uint8_t permissions, std::uint8_t klass) {
  return klass >= 1 && klass <= 7 && (permissions & (1U << (klass - 1))) != 0;
}

// A document reference with no kind set gets code 6, just like a missing one.
int target_code(const pb::Request& request) {
  const pb::DocumentRef* document = document_of(request);
  if (document == nullptr) return 6;
  switch (document->kind_case()) {
    case pb::DocumentRef::kPlaylist: return 0;
    case pb::DocumentRef::kSong: return 1;
    case pb::DocumentRef::kShow: return 2;
    case pb::DocumentRef::kPassage: return 3;
    case pb::DocumentRef::kTheme: return 4;
    case pb::DocumentRef::kTransition: return 5;
    default: return 6;
  }
}

std::optional<std::uint64_t> existing_upsert_id(const pb::Request& request) {
  std::uint64_t id = 0;
  switch (request.kind_case()) {
    case pb::Request::kUpsertSong:
      if (request.upsert_song().has_song()) id = request.upsert_song().song().id();
      break;
    case pb::Request::kUpsertShow:
      if (request.upsert_show().has_show()) id = request.upsert_show().show().id();
      break;
    case pb::Request::kUpsertPlaylist:
      if (request.upsert_playlist().has_playlist()) id = request.upsert_playlist().playlist().id();
      break;
    default: break;
  }
  // An id of 0 means the document is still to be created, so it must not count as existing.
  if (id == 0) return std::nullopt;
  return id;
}

std::uint8_t permission_for(const pb::Request& request, std::uint8_t tool_class) {
  switch (request.kind_case()) {
    case pb::Request::KIND_NOT_SET: return tool_class;
    case pb::Request::kApplyEdit:
    case pb::Request::kUndo:
    case pb::Request::kRedo: {
      // Indexed by target_code, so it needs a slot for each code from 0 to 6. The slots holding 0
      // are refused under any grant byte, and the tool's own class plays no part here.
      static constexpr std::array<std::uint8_t, 7> by_code{capability::build_playlists, capability::edit_content,
                                                           capability::edit_content,    capability::edit_content,
                                                           0,                           0,
                                                           0};
      return by_code[static_cast<std::size_t>(target_code(request))];
    }
    default: return existing_upsert_id(request) ? std::uint8_t{0} : tool_class;
  }
}

bool needs_approval(std::string_view tool) {
  if (tool == "list_outputs" || tool == "get_live_state" || tool == "render_live_frame") return false;
  return capability::permission_of(tool) == capability::run_service;
}

std::optional<std::string> size_live_frame(pb::Request& request, bool full_size) {
  if (request.kind_case() != pb::Request::kRenderLiveFrame) return std::nullopt;
  auto& frame = *request.mutable_render_live_frame();
  // Held in 64 bits so that the products below cannot wrap for sizes near the 32-bit limit.
  const std::uint64_t w = frame.width();
  const std::uint64_t h = frame.height();
  if (w == 0 && h == 0) {
    frame.set_width(small_frame_width);
    frame.set_height(small_frame_height);
    return std::nullopt;
  }
  if (w == 0) {
    // Adding 4 before dividing by 9 rounds to the nearest 16:9 width: height 720 gives 11524 / 9 =
    // 1280. The width can outgrow the 32-bit field, hence the cap.
    frame.set_width(static_cast<std::uint32_t>(
        std::min<std::uint64_t>((h * 16 + 4) / 9, std::numeric_limits<std::uint32_t>::max())));
  } else if (h == 0) {
    // Width 641 gives 5777 / 16 = 361. The height never exceeds the width, so it needs no cap.
    frame.set_height(static_cast<std::uint32_t>((w * 9 + 8) / 16));
  }
  const bool too_large = frame.width() > small_frame_width || frame.height() > small_frame_height;
  if (!too_large || full_size) return std::nullopt;
  return fmt::format(
      "A frame of {}x{} is larger than {}x{}, which needs {}, and the operator has not turned it on for the "
      "assistant. Ask without a width and height for a {}x{} frame.",
      frame.width(), frame.height(), small_frame_width, small_frame_height, "Allow full-size frames",
      small_frame_width, small_frame_height);
}

std::string by_target_refusal(std::string_view tool, int code) {
  switch (code) {
    case 4: return fmt::format("Themes cannot be edited by an assistant, so {} cannot name a theme.", tool);
    case 5: return fmt::format("A saved transition is not edited step by step, so {} cannot name one.", tool);
    case 6:
      return fmt::format("{} names no document. Name the song, show, passage or playlist it changes.", tool);
    default: break;
  }
  const std::string_view verb = tool == "undo"   ? "Undoing a change to"
                                : tool == "redo" ? "Redoing a change to"
                                                 : "Editing";
  static constexpr std::array<std::string_view, 4> nouns{"a playlist", "a song", "a show", "a passage"};
  // Codes 4 to 6 have returned above, so 0 to 3 pick the noun; the clamp keeps any other code
  // inside the table.
  const std::string_view noun = nouns[static_cast<std::size_t>(std::clamp(code, 0, 3))];
  const std::string_view permission = code == 0 ? "Build playlists" : "Edit songs and slides";
  return fmt::format("{} {} needs {}, which the operator has not turned on for the assistant.", verb, noun,
                     permission);
}

std::string create_only_refusal(std::string_view tool, std::uint64_t id) {
  std::string_view noun = "document";
  std::string_view editor = "apply_edit";
  if (tool == "upsert_song") {
    noun = "song";
    editor = "apply_edit or apply_song_text";
  } else if (tool == "upsert_show") {
    noun = "show";
    editor = "apply_edit or apply_show_text";
  } else if (tool == "upsert_playlist") {
    noun = "playlist";
  }
  return fmt::format("{} creates only, and this call names {} {}. Change an existing {} with {}; send id 0 to create "
                     "a new one.",
                     tool, noun, id, noun, editor);
}

}  // namespace qlm_net::mcp
