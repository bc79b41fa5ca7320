// The approval banner: what an assistant waits to put on screen, oldest first, the operator's
// Allow, Deny and Allow for this playlist, and the allowance to run the playlist without asking.
// While requests wait the operator's attention is asked for. One for the application's run; main
// thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

// How the desktop draws the operator to the application.
class OperatorAttention {
 public:
  virtual ~OperatorAttention() = default;
  virtual void requestAttention() = 0;
  virtual void cancelAttention() = 0;
};

struct WaitingApproval {
  std::uint64_t request = 0;
  QString summary;

  bool operator==(const WaitingApproval&) const = default;
};

class AssistantApprovalModel : public QObject {
 public:
  static constexpr auto prompt = "Your assistant wants to:";
  static constexpr auto allowedText = "Assistant allowed for this playlist";
  static constexpr auto allowLabel = "Allow";
  static constexpr auto denyLabel = "Deny";
  static constexpr auto allowForPlaylistLabel = "Allow for this playlist";
  static constexpr auto endAllowanceLabel = "Stop allowing";

  explicit AssistantApprovalModel(CoreClient& core);

  Published<std::vector<WaitingApproval>> waiting;
  Published<bool> isAllowedForPlaylist;
  Published<std::optional<QString>> lastError;
  // Set by the owner; not owned.
  OperatorAttention* attention = nullptr;

  [[nodiscard]] bool isVisible() const { return !waiting().empty(); }
  [[nodiscard]] QString summary() const { return waiting().empty() ? QString() : waiting().front().summary; }
  [[nodiscard]] std::uint64_t shownRequest() const { return waiting().empty() ? 0 : waiting().front().request; }
  [[nodiscard]] int moreWaiting() const;
  [[nodiscard]] QString moreWaitingText() const;
  [[nodiscard]] std::optional<QString> bannerError() const;
  [[nodiscard]] bool isStarted() const { return started_; }

  // Subscribes and reads the status with its waiting requests; nothing when started already.
  void start();
  void stop();
  void handle(const pb::Event& event);
  void noteStatus(const pb::AssistantStatus& status);

  bool allow();
  bool deny();
  bool allowForPlaylist();
  bool endAllowance();

 private:
  std::optional<pb::Response> send(pb::Request request);
  bool answer(pb::AssistantAnswer answer);
  void readWaiting();
  void queue(std::uint64_t request, const QString& summary);
  void remove(std::uint64_t request);

  CoreClient& core_;
  Connection subscription_;
  bool started_ = false;
  bool calling_ = false;
  bool enabled_ = false;
  std::vector<pb::AssistantPermission> permissions_{pb::ASSISTANT_PERMISSION_READ_LIBRARY};
};

}  // namespace qlm
