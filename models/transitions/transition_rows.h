// The occasions on which an output runs a transition, as the rows of the Transitions tab. Plain
// values; any thread.
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <variant>

#include "core/qlm-proto/messages.h"

namespace qlm {

// While a service plays. A theme, an item or a slide may have its own transition for these.
enum class TransitionMoment : std::uint8_t { words, background, nextItem };
// The keys that take the picture away. Their transitions are set once for every output.
enum class ClearingControl : std::uint8_t { clearWords, toBlack, logo };

inline constexpr std::array allTransitionMoments{TransitionMoment::words, TransitionMoment::background,
                                                 TransitionMoment::nextItem};
inline constexpr std::array allClearingControls{ClearingControl::clearWords, ClearingControl::toBlack,
                                                ClearingControl::logo};

using TransitionRowKey = std::variant<TransitionMoment, ClearingControl>;

// "Words", and under it "Slide to slide".
[[nodiscard]] QString title(TransitionRowKey row);
[[nodiscard]] QString detailLine(TransitionRowKey row);
[[nodiscard]] QString identifier(TransitionRowKey row);
[[nodiscard]] pb::TransitionPreviewMoment previewMoment(TransitionRowKey row);

namespace TransitionsHelp {
inline const QString title = "How these work";
inline const QString defaults =
    "These are the defaults. Any song, show, passage or playlist can set its own.";
[[nodiscard]] QString stageLine(std::span<const pb::OutputKind> kinds);
[[nodiscard]] QStringList lines(bool open, std::span<const pb::OutputKind> kinds);
}  // namespace TransitionsHelp

}  // namespace qlm
