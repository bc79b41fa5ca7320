// The shell's view of the library's demo content: where the set stands, and the load, cancel and
// removal that the engine carries out. The application owns one. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "models/client/core_client.h"
#include "platform/published.h"

namespace qlm {

class DemoModel final : public QObject {
 public:
  explicit DemoModel(CoreClient& core);

  Published<pb::DemoStatus> status;
  // Why the last load, cancel or removal was refused.
  Published<std::optional<QString>> notice;

  // Once a load this model asked for ends loaded, with the playlist it wrote.
  std::function<void(std::uint64_t)> onLoaded;
  // After every status, and after a refused load or removal.
  std::function<void()> onChanged;

  // Subscribes and reads the status, quietly; reads it again whenever events were lost, since the
  // end of a load is said only once.
  void start();
  void stop();
  void handle(const pb::Event& event);

  void load();
  void cancelLoad();
  void remove();

  [[nodiscard]] bool isLoaded() const;
  [[nodiscard]] bool isLoading() const;
  [[nodiscard]] bool canLoad() const;
  [[nodiscard]] std::optional<double> progress() const;
  [[nodiscard]] std::optional<QString> failure() const;

 private:
  std::optional<pb::Response> send(pb::Request request, bool quiet = false);
  void apply(const pb::DemoStatus& next);
  void changed() const;
  void readStatus();

  CoreClient& core_;
  Connection subscription_;
  bool asked_ = false;
};

}  // namespace qlm
