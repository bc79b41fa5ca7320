// One preview pane: a slide rendered by the engine at the pane's size, a media item's picture, or the
// notice that stands in for either. PreviewPanesModel owns both panes and tells them what to show.
// Main thread only; slides are rendered and decoded on a thread of the pane's own.
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>
#include <optional>

#include "models/client/core_client.h"
#include "models/live/outline/nodes.h"
#include "models/preview/preview_selection.h"
#include "models/preview/preview_throttle.h"
#include "platform/published.h"
#include "platform/work_queue.h"

namespace qlm {

// The `preview` pane draws its slide over the background that is on the wall.
enum class PreviewPaneRole : std::uint8_t { live, preview };

enum class PreviewImageState : std::uint8_t {
  none,
  image,
  unavailable,  // The engine has no renderer; the first line stands in.
  commandFailed,
  transportFailed,
  words,
  fileFault,
  audio,
  cantPlay,
  checking,
};

class PreviewPaneModel final : public QObject {
 public:
  PreviewPaneModel(CoreClient& core, PreviewPaneRole role, Scheduler& scheduler);

  Published<bool> hasSlide;
  Published<QString> itemTitle;
  // A slide's first line, a picture's detail, or the words.
  Published<QString> firstLine;
  Published<PreviewImageState> imageState;
  Published<QImage> image;
  // The line under a notice.
  Published<QString> statusLine;
  // What lies under the rendered slide, which is then transparent; zero for nothing.
  Published<std::uint64_t> backgroundMedia;
  // The media item shown; plain and empty for anything else.
  Published<PreviewPicture> media;

  // The size of the picture area in pixels; empty while it is off screen, which stops the rendering.
  void resize(QSize pixels) { throttle_.resized(pixels); }

  // Showing the same slide again keeps its picture, and renders only if the item has been resolved anew.
  void show(std::optional<LivePosition> position, const ServiceItems& items, std::uint64_t playlist);
  void show(const Preview::Song& song);
  void show(const Preview::ShowSlide& slide);
  void show(const Preview::Picture& picture);
  void show(const Preview::Words& words);
  // Renders the slide again, keeping the old picture until the new one is there.
  void redraw();
  // How often a picture has been wanted so far.
  [[nodiscard]] std::uint64_t askCount() const { return askCount_; }

  [[nodiscard]] bool showsImage() const { return imageState() == PreviewImageState::image; }
  [[nodiscard]] bool showsAudio() const { return imageState() == PreviewImageState::audio; }
  [[nodiscard]] bool showsWords() const { return imageState() == PreviewImageState::words; }
  [[nodiscard]] bool showsChecking() const { return imageState() == PreviewImageState::checking; }
  [[nodiscard]] bool showsFallbackNotice() const { return imageState() == PreviewImageState::unavailable; }
  [[nodiscard]] bool showsEmptyNotice() const { return !hasSlide(); }
  [[nodiscard]] bool showsError() const;
  [[nodiscard]] QString statusTitle() const;
  [[nodiscard]] QString unavailableText() const;
  // The item that cannot be played, which the media editor may be able to convert.
  [[nodiscard]] std::optional<std::uint64_t> openableMedia() const;
  // "May stutter" or "Optimizing 42%"; empty for no chip.
  [[nodiscard]] QString playChipText() const;
  [[nodiscard]] std::optional<std::uint64_t> optimizeOffer() const;

 private:
  struct Slide {
    enum class Source : std::uint8_t { song, show, playlist };

    Source source{};
    std::uint64_t document = 0;
    LivePosition position;

    bool operator==(const Slide&) const = default;
  };
  struct Rendered {
    PreviewImageState state = PreviewImageState::none;
    QImage image;
    QString statusLine;
    std::uint64_t backgroundMedia = 0;
  };

  void showSlide(const Slide& slide, const QString& title, const QString& line);
  void showWithoutSlide(const QString& title, const QString& line, const Rendered& shown);
  void clear();
  void present(const Rendered& rendered);
  void issue(QSize size);
  [[nodiscard]] pb::RenderPreviewRequest request(const Slide& slide, QSize size) const;
  [[nodiscard]] static Rendered render(CoreClient& core, const pb::RenderPreviewRequest& request);

  CoreClient& core_;
  const PreviewPaneRole role_;
  std::optional<Slide> slide_;
  // The resolution of the playlist item that was last rendered.
  ServiceItem item_;
  std::uint64_t askCount_ = 0;
  PreviewThrottle throttle_;
  WorkQueue rendering_{"quillmere.preview-pane", 1, WorkQueue::Priority::background};
};

}  // namespace qlm
