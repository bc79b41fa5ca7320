// Where a document's save stands, in a word. A plain value.
#pragma once

#include <QString>
#include <cstdint>

#include "core/qlm-proto/messages.h"

namespace qlm {

enum class SaveIndicatorTone : std::uint8_t { quiet, busy, error };

struct SaveIndicator {
  [[nodiscard]] static SaveIndicator of(pb::SaveState state) {
    switch (state) {
      case pb::SAVE_STATE_SAVED: return {"Saved"};
      case pb::SAVE_STATE_DIRTY: return {"Saving…", SaveIndicatorTone::busy};
      case pb::SAVE_STATE_FAILED: return {"Couldn't save", SaveIndicatorTone::error};
      default: return {};
    }
  }

  QString status;
  SaveIndicatorTone tone = SaveIndicatorTone::quiet;
};

}  // namespace qlm
