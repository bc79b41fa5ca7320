// What the window's status strip says: a chip for each thing that is wrong or has just happened,
// and a dot for each output. It only listens; it sends no request. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "models/client/core_client.h"
#include "models/phones/remote_layer_text.h"
#include "platform/published.h"
#include "platform/scheduler.h"

namespace qlm {

struct StatusChip {
  QString id;
  QString text;
  // A notice that expires, rather than a condition that stands.
  bool isTransient = false;
  // The caption of its button; empty for none.
  QString actionTitle;

  bool operator==(const StatusChip&) const = default;
};

enum class OutputDotState : std::uint8_t { ok, dropping, stalled, disconnected };

// Empty for `ok`.
[[nodiscard]] QString word(OutputDotState state);

struct OutputDot {
  std::uint64_t id = 0;
  QString name;
  OutputDotState state = OutputDotState::ok;

  bool operator==(const OutputDot&) const = default;
};

// The phone that drives the service, and the way it is connected.
struct PhoneChip {
  QString id;
  QString name;
  std::optional<PhoneWay> way;

  [[nodiscard]] bool isSlower() const { return way && way->isSlower; }
  bool operator==(const PhoneChip&) const = default;
};

struct StatusStripDebugSnapshot {
  struct RenderHealthSample {
    bool stalled = false;
    std::optional<float> gpuMs;
    std::optional<float> decodeMs;
    double droppedPerMinute = 0;
  };
  struct SeqGap {
    std::uint64_t expected = 0;
    std::uint64_t got = 0;
  };
  static constexpr std::size_t seqGapsKept = 64;

  std::optional<std::uint64_t> snapshotSeq;
  std::map<std::uint64_t, RenderHealthSample> perOutput;
  // The latest breaks in the events' numbering, oldest first.
  std::deque<SeqGap> seqGaps;
};

class StatusStripModel : public QObject {
 public:
  // A collection is being saved or imported; the strip then does not say that all is clear.
  Published<bool> collectionJobActive;
  static constexpr Seconds noticeLifetime{30};
  static constexpr const char* trashChipId = "trashed";
  static constexpr const char* listenLostChipId = "listen-lost";
  static constexpr const char* listenLostText = "Listen lost its input";

  explicit StatusStripModel(CoreClient& core, Scheduler& scheduler = mainScheduler());

  Published<std::vector<StatusChip>> chips;
  Published<std::vector<OutputDot>> outputDots;
  Published<StatusStripDebugSnapshot> debug;
  Published<bool> isOnAir;
  Published<std::optional<PhoneChip>> phoneChip;

  void start();
  void stop() { subscription_.disconnect(); }
  void apply(const pb::Event& event);

  void reportRefusal(const CommandRefusal& refusal);
  // Each new status of the phone remote.
  void setRemote(const pb::RemoteStatus& status);
  void reportTrashed(const QString& title, std::function<void()> undo);

  [[nodiscard]] bool canUndoTrash() const { return !trashNotice_.text.isEmpty(); }
  // False when there was nothing to undo.
  bool undoTrash();
  // A chip's button, and its dismissal.
  void performAction(const QString& chipId);
  void dismissAction(const QString& chipId);

 private:
  enum class RenderHealthCondition : std::uint8_t { healthy, sustainedDrops, stalled };

  struct RenderReport {
    RenderHealthCondition condition = RenderHealthCondition::healthy;
    std::uint32_t droppedFrames = 0;
    Seconds at{};
  };
  struct KnownOutput {
    QString name;
    bool isDisconnected = false;
  };
  struct Notice {
    Timer expiry;
    QString text;
    std::function<void()> undo;
  };

  void trackSequence(std::uint64_t seq);
  void readAgain();
  void applyTopology(const pb::OutputTopologyChanged& topology);
  void applyRenderHealth(const pb::RenderHealth& health);
  void raise(Notice& notice, const QString& text, std::function<void()> undo = {});
  void withdraw(Notice& notice);
  [[nodiscard]] QString screenSentence(std::uint64_t output, const char* state) const;
  void rebuildChips();
  void rebuildDots();

  bool listenInputLost_ = false;
  CoreClient& core_;
  Scheduler& scheduler_;
  Connection subscription_;
  std::optional<std::uint64_t> lastEventSeq_;
  std::map<std::uint64_t, KnownOutput> outputs_;
  std::map<std::uint64_t, RenderReport> reports_;
  std::set<std::uint64_t> mediaNeedingRelink_;
  Notice fontNotice_{Timer(scheduler_)};
  Notice failedCommand_{Timer(scheduler_)};
  Notice trashNotice_{Timer(scheduler_)};
};

}  // namespace qlm
