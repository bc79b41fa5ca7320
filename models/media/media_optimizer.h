// The shell's side of making a copy of a video that plays badly here. An optimise is decided and
// verified by the engine and encoded here, one at a time; a convert runs wholly in the engine. Either
// shows its progress only through the file's media row. The application owns it. Main thread only.
#pragma once

#include <QObject>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "models/media/media_row.h"
#include "platform/work_queue.h"
#include "render/video/video_optimizer.h"

namespace qlm {

class CoreClient;
class ToastModel;

class MediaOptimizer final : public QObject {
 public:
  // Blocks, and is called on the optimiser's own thread.
  using Encoder = std::function<decltype(VideoOptimizer::encode)>;

  explicit MediaOptimizer(CoreClient& core, Encoder encoder = VideoOptimizer::encode);
  // Stops the running encode without reporting it.
  ~MediaOptimizer() override;

  // It must outlive the optimiser.
  ToastModel* toast = nullptr;

  // The title names the video in the toast at the end.
  void optimize(std::uint64_t media, const QString& title = {});
  void optimizeAll(const std::vector<std::uint64_t>& media);
  // Stops whichever copy the row shows being made.
  void cancel(const MediaRow& row);
  // Answers the words of a refusal that is worth showing.
  std::optional<QString> convert(std::uint64_t media);
  void keepAsIs(std::uint64_t media);
  void useOriginal(std::uint64_t media);

  // Waiting or encoding.
  [[nodiscard]] bool isRunning(std::uint64_t media) const { return jobs_.contains(media); }

 private:
  struct Job {
    std::uint32_t attempt = 0;
    QString title;
    std::shared_ptr<VideoOptimizer::Job> encode;
    int reportedPercent = 0;
  };

  void encode(std::uint64_t media, const pb::OptimizeMediaResponse& plan,
              std::shared_ptr<VideoOptimizer::Job> job);
  [[nodiscard]] Job* jobFor(std::uint64_t media, std::uint32_t attempt);
  void progress(std::uint64_t media, std::uint32_t attempt, double fraction);
  void finished(std::uint64_t media, std::uint32_t attempt, const VideoOptimizer::Outcome& outcome);
  void cancelOptimize(std::uint64_t media, std::uint32_t attempt);
  void cancelConvert(std::uint64_t media);
  void announce(const QString& sentence) const;

  CoreClient& core_;
  const Encoder encoder_;
  std::map<std::uint64_t, Job> jobs_;
  WorkQueue encoding_{"qlm-optimize"};
};

}  // namespace qlm
