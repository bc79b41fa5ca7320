// Whether the opened folder is a copy of a library that still exists elsewhere, and the two answers
// to that. The application owns it. Main thread only.
#pragma once

#include <variant>

#include "models/client/core_client.h"
#include "models/library/folder/rescan_model.h"

namespace qlm {

// Two folders claim the library, and the question is open.
struct CopiedRoot {
  QString recorded;
  QString presented;
  // Index entries whose file is not in this folder.
  std::uint32_t wouldRemove = 0;

  bool operator==(const CopiedRoot&) const = default;
};

// The folder has been made a library of its own. The engine serves nothing more until it is reopened.
struct SeveredRoot {
  std::uint64_t library = 0;
  QString root;

  bool operator==(const SeveredRoot&) const = default;
};

using CopiedRootState = std::variant<std::monostate, CopiedRoot, SeveredRoot>;

class CopiedRootModel final : public QObject {
 public:
  static inline const QString mintButtonTitle =
      "Make this folder a separate library (loses the screen setup, and nothing else)";

  explicit CopiedRootModel(CoreClient& core) : core_(core) {}

  Published<CopiedRootState> state;
  // Why the last answer was refused.
  Published<std::optional<QString>> notice;

  void start();
  void stop() { subscription_.disconnect(); }
  // An adoption's rescan is under way; its report clears the state.
  [[nodiscard]] bool isResolving() const { return wait_.isOutstanding(); }
  [[nodiscard]] QString adoptButtonTitle() const;

  // Each acts only while the question is open, and answers whether the engine took it.
  bool adopt();
  bool mint();

 private:
  template <class Request>
  std::optional<pb::AnswerTo<Request>> answer();
  void handle(const pb::Event& event);

  CoreClient& core_;
  Connection subscription_;
  RescanJobWait wait_;
};

}  // namespace qlm
