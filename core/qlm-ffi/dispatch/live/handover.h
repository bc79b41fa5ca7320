// The live thread runs its own resolved copy of a playlist and of each stage theme. These hand it those
// copies, and newer ones after an edit. Any thread, with none of the dispatcher's locks held.
#pragma once

#include <set>
#include <span>

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-ffi/adapters/stage_themes.h"
#include "core/qlm-live/cue/cue_runner.h"
#include "core/qlm-store/open/document_key.h"

namespace qlm_ffi {

class LiveDispatcher;

// Resolves a playlist with its unsaved edits, queues it for a runner without waiting, and records that
// the runner holds it. After a failure the runner keeps what it had.
qlm_live::SharedPlaylist load_live(LiveDispatcher& core, Runner runner, qlm_domain::PlaylistId playlist);
// Records that a runner was stopped.
void forget_live(LiveDispatcher& core, Runner runner);

// Hands a playlist over again if a runner holds it. A failure is only logged: the edit stands.
void follow_live(LiveDispatcher& core, qlm_domain::PlaylistId playlist);
// After a song, show or passage changed: each playlist that was last published naming it, or that a
// runner holds and that names it, is resolved again once, keeping the items that do not name it where
// nothing else changed, then published and handed to its runners. Failures are only logged.
void follow_edit(LiveDispatcher& core, qlm_store::DocumentKey document);
void follow_live_everywhere(LiveDispatcher& core);

// A theme that does not resolve leaves its stage displays as they are.
void push_stage_theme(LiveDispatcher& core, qlm_domain::ThemeId theme);
void push_stage_themes_of(LiveDispatcher& core, std::span<const qlm_domain::Output> outputs);

// Theme edits wait for the next take, so each take is preceded by handing them over.
void push_edited_stage_themes(LiveDispatcher& core);
void prepare_take(LiveDispatcher& core, Runner runner);

// The songs, shows and passages that a playlist names, at any depth.
[[nodiscard]] std::set<qlm_store::DocumentKey> named_documents(const qlm_domain::Playlist& playlist);

}  // namespace qlm_ffi
