// The edit operations that make a song or a show say what its edited text says. No operations means
// that it already does. Pure; a text that would lose something is refused with a CommandError.
#pragma once

#include <functional>
#include <string_view>

#include "core/qlm-store/edit/ops.h"

namespace qlm_ffi {

qlm_store::edit::EditOps song_text_edit(const qlm_domain::Song& song, std::string_view text);

// A pasted sheet replaces the song's sections, arrangements and stage notes.
qlm_store::edit::EditOps paste_edit(const qlm_domain::Song& song, std::string_view text);

qlm_store::edit::EditOps show_text_edit(const qlm_domain::Show& show, std::string_view text,
                                        const std::function<qlm_domain::SlideId()>& mint);

}  // namespace qlm_ffi
