// Pictures one of the application's windows, or a part of it, drawn by the widgets themselves at
// one or two pixels a point: the windows that belong to it are drawn where they lie, and the
// highlight, which lies over the window, is in the picture. A window on screen at the scale asked
// for is taken from what it has painted, once its pending repaints have run; any other is painted
// afresh. Drawing is on the main thread, with the tree of the same moment when asked; encoding the
// picture may be done on any thread.
#pragma once

#include <QImage>
#include <expected>
#include <string>

#include "app/assistant/bridge/actor.h"

namespace qlm::assistant {

struct UiPicture {
  QImage image;  // Premultiplied, at `scale` pixels a point.
  std::uint32_t scale = 1;
  std::optional<pb::UiTree> tree;
};

class UiScreenshotter {
 public:
  // The most pixels a picture may have on its longer side.
  static constexpr int longestSide = 2560;

  explicit UiScreenshotter(UiTreeWalker& walker) : walker_(walker) {}

  // Main thread.
  [[nodiscard]] std::expected<UiPicture, UiRefusal> draw(const pb::UiImageQuery& query) const;
  // Any thread. Empty when it could not be encoded.
  [[nodiscard]] static std::string encode(const QImage& image);
  // The answer to a picture once drawn: its PNG, or the refusal that encoding failed.
  [[nodiscard]] static pb::AnswerUiQueryRequest answerWith(std::uint64_t query, UiPicture picture);

 private:
  UiTreeWalker& walker_;
};

}  // namespace qlm::assistant
