// The client of the real engine. Made and destroyed on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "core/qlm-base/guarded.h"
#include "models/client/core_client.h"

namespace qlm {

class Core final : public CoreClient {
 public:
  // Opens the engine on a library folder. Throws CoreError.
  explicit Core(const std::filesystem::path& libraryRoot,
                const std::optional<std::filesystem::path>& installBase = std::nullopt,
                std::uint32_t abiVersion = QLM_ABI_VERSION);
  // Serves an engine that the caller owns and keeps open for longer.
  explicit Core(QlmCore* borrowed);
  ~Core() override;

  // Closes the engine, which first writes what is unsaved. Answers its sentence about the edits
  // that it could not write; empty when all are safe. No other thread may still be calling.
  QString close();

  pb::Response call(const pb::Request& request) override;
  Connection subscribeToEvents(const QObject* context, EventHandler handler) override;
  [[nodiscard]] QlmCore* rawHandle() const override { return handle_; }
  void setNewSceneHook(std::function<void()> hook) override { newScene_.exchange(std::move(hook)); }

  // Whether an encoded event announces a new scene, told from its fields' tags alone.
  [[nodiscard]] static bool announcesNewScene(std::span<const std::uint8_t> event);

 private:
  void listen();
  void deliver(const std::string& bytes);
  // Whether events were lost before this one; if so, the subscribers are told (lost_events.h).
  bool missedBefore(const pb::Event& event);

  // How the events' numbers are followed. The bus greets a new subscription with its latest live
  // state, numbered when it was first published, so the count starts after that greeting.
  enum class Count { atFirst, afterGreeting, counting };

  QlmCore* handle_;
  const bool ownsEngine_;
  std::uint64_t subscription_ = 0;
  Signal<pb::Event> events_;
  std::shared_ptr<const pb::Event> latestLiveState_;
  Count count_ = Count::atFirst;
  std::uint64_t lastSeq_ = 0;
  bool noticePosted_ = false;
  QObject lifetime_;
  // Called on the event thread.
  qlm_base::Guarded<std::function<void()>> newScene_;
};

}  // namespace qlm
