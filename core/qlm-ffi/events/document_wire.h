// The store's document vocabulary as requests and events spell it. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>

#include "core/qlm-proto/enums.h"
#include "core/qlm-store/events.h"

template <>
struct qlm_proto::WireEnum<qlm_store::SaveState> {
  using enum qlm_store::SaveState;
  static constexpr std::array pairs{
      std::pair{Saved, pb::SAVE_STATE_SAVED},
      std::pair{Dirty, pb::SAVE_STATE_DIRTY},
      std::pair{Failed, pb::SAVE_STATE_FAILED},
  };
};

template <>
struct qlm_proto::WireEnum<qlm_store::LibraryKind> {
  using enum qlm_store::LibraryKind;
  static constexpr std::array pairs{
      std::pair{Song, pb::LibraryChanged::KIND_SONG},
      std::pair{Show, pb::LibraryChanged::KIND_SHOW},
      std::pair{Playlist, pb::LibraryChanged::KIND_PLAYLIST},
      std::pair{Theme, pb::LibraryChanged::KIND_THEME},
      std::pair{Media, pb::LibraryChanged::KIND_MEDIA},
      std::pair{Template, pb::LibraryChanged::KIND_TEMPLATE},
      std::pair{HotFolder, pb::LibraryChanged::KIND_HOT_FOLDER},
      std::pair{Passage, pb::LibraryChanged::KIND_PASSAGE},
      std::pair{Transition, pb::LibraryChanged::KIND_TRANSITION},
  };
};

namespace qlm_ffi {

// For DocumentRef and the events that name a document, which all have one arm for each kind.
void name_document(auto& message, qlm_store::DocKind kind, std::uint64_t id) {
  using enum qlm_store::DocKind;
  switch (kind) {
    case Song: return message.set_song(id);
    case Show: return message.set_show(id);
    case Playlist: return message.set_playlist(id);
    case Theme: return message.set_theme(id);
    case Passage: return message.set_passage(id);
    case Transition: return message.set_transition(id);
  }
}

// For UndoStateChanged and GetUndoStateResponse.
void set_undo_state(auto& message, const auto& state) {
  message.set_undo_depth(state.undo_depth);
  message.set_redo_depth(state.redo_depth);
  message.set_next_undo_label(state.next_undo_label);
  message.set_next_redo_label(state.next_redo_label);
}

}  // namespace qlm_ffi
