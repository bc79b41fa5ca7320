// The command palette's mode for putting a message on the stage display: how long it is to stay, and why
// the last attempt failed. The palette's model owns it. Main thread only.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "models/client/refusal.h"
#include "platform/published.h"

namespace qlm {

class StageMessageComposer {
 public:
  struct Hold {
    pb::StageMessageHold hold;
    const char* label;
  };

  static constexpr std::array holds{Hold{pb::STAGE_MESSAGE_HOLD_TEN_SECONDS, "10 s"},
                                    Hold{pb::STAGE_MESSAGE_HOLD_THIRTY_SECONDS, "30 s"},
                                    Hold{pb::STAGE_MESSAGE_HOLD_UNTIL_CLEARED, "Until cleared"}};
  static constexpr std::array presets{"One more time", "Wrap up", "Band: hold", "Slow down",
                                      "Pastor to the stage"};
  static constexpr const char* title = "Stage message";
  static constexpr const char* note = "Shown only on the stage display, never to the audience.";
  static constexpr const char* sendVerb = "Send to stage";

  std::function<Result<void>(const QString& text, pb::StageMessageHold hold)> sendStage;
  std::function<Result<void>()> clearStage;
  // The message that is up now.
  std::function<std::optional<pb::StageMessage>()> stageMessage;

  // Into `holds`.
  Published<int> holdIndex;
  Published<std::optional<QString>> refusal;

  // Wraps around in either direction.
  void setHold(int index);
  // Both answer whether the engine agreed.
  bool send(const QString& text) { return settle(sendStage(text, holds[holdIndex()].hold)); }
  bool clear() { return settle(clearStage()); }

 private:
  bool settle(const Result<void>& outcome);
};

}  // namespace qlm
