// The library's passages, most recently edited first, and the way to make one from a typed reference.
// The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

class PassageListModel final : public QObject {
 public:
  explicit PassageListModel(CoreClient& core) : core_(core) {}

  RefusalHandler onRefusal;
  Published<std::vector<pb::ListPassagesResponse::PassageSummary>> passages;

  void start();
  void stop() { events_.disconnect(); }
  bool reload();
  // Answers the new passage, or the one that the library already holds for these verses. Text that
  // is no reference answers none, and is not a refusal.
  std::optional<std::uint64_t> create(const QString& text);

 private:
  CoreClient& core_;
  Connection events_;
};

}  // namespace qlm
