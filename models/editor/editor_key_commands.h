// The keys that mean the same in every editor. An extra modifier defeats each of them. Pure; any thread.
#pragma once

#include <QKeyCombination>
#include <cstdint>
#include <optional>

namespace qlm {

enum class SongEditorKeyCommand : std::uint8_t { undo, redo, moveToTrash };

namespace EditorKeys {

[[nodiscard]] std::optional<SongEditorKeyCommand> command(QKeyCombination keys);
// In the words of a song or a show: -1 moves the caret's line up and +1 down.
[[nodiscard]] std::optional<int> lineMove(QKeyCombination keys);
// In the words of a show: -1 moves the caret's slide earlier and +1 later.
[[nodiscard]] std::optional<int> slideMove(QKeyCombination keys);

}  // namespace EditorKeys

}  // namespace qlm
