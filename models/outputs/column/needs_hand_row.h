// A problem of the running service that only the operator can settle. A plain value; any thread.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct NeedsHandRow {
  // The numbers are part of a row's identifier.
  enum class Kind : std::uint8_t {
    outputUnplugged = 1,
    noOutputs,
    mediaMissing,
    layerOffOutput,
    playingBehind,
    countdownStopped,
  };

  // Nothing for a kind that this build does not know.
  [[nodiscard]] static std::optional<NeedsHandRow> from(const pb::NeedsHand& row);
  // Rounded up to a second.
  [[nodiscard]] static QString clock(std::int64_t ns);

  Kind kind = Kind::noOutputs;
  // The engine's name for the thing; may be empty.
  QString label;
  std::vector<std::uint64_t> outputs;
  pb::LayerKind layer{};
  std::uint64_t media = 0;
  std::uint64_t timer = 0;
  std::int64_t remainingNs = 0;

  // The same for as long as the problem lasts.
  [[nodiscard]] QString id() const;
  // "Projector", "unplugged", and the button's "Screens".
  [[nodiscard]] QString subject() const;
  [[nodiscard]] QString problem() const;
  [[nodiscard]] QString fixTitle() const;
  [[nodiscard]] QString text() const { return subject() + ' ' + problem(); }
  bool operator==(const NeedsHandRow&) const = default;
};

}  // namespace qlm
