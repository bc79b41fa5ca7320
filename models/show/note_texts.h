// The words of the stage note's field, which the show editor and the song editor share.
#pragma once

namespace qlm::NoteTexts {

inline constexpr auto noteTitle = "Note";
inline constexpr auto notePlaceholder = "Note for the stage";
// The undo label of every edit of a note.
inline constexpr auto noteLabel = "Edit note";

}  // namespace qlm::NoteTexts
