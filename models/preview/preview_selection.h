// What the preview pane is asked to show. A plain value; any thread.
#pragma once

#include <QString>
#include <cstdint>
#include <variant>

#include "models/live/live_state.h"
#include "models/preview/preview_picture.h"

namespace qlm {

namespace Preview {

// Nothing is picked, so the pane shows what an advance would take.
struct NextSlide {
  bool operator==(const NextSlide&) const = default;
};

// The first slide of a library song.
struct Song {
  std::uint64_t id = 0;
  QString title;
  QString firstLine;
  bool operator==(const Song&) const = default;
};

struct PlaylistSlide {
  LivePosition position;
  std::uint64_t playlist = 0;
  bool operator==(const PlaylistSlide&) const = default;
};

struct ShowSlide {
  std::uint64_t show = 0;
  int slide = 0;
  QString title;
  QString text;
  bool operator==(const ShowSlide&) const = default;
};

// A media item. Select one through `PreviewQueueFrame`, which also fetches its picture.
struct Picture {
  QString title;
  QString detail;
  PreviewPicture picture;
  bool operator==(const Picture&) const = default;
};

// Plain words, for which nothing is rendered.
struct Words {
  QString title;
  QString text;
  bool operator==(const Words&) const = default;
};

}  // namespace Preview

using PreviewSelection = std::variant<Preview::NextSlide, Preview::Song, Preview::PlaylistSlide,
                                      Preview::ShowSlide, Preview::Picture, Preview::Words>;

}  // namespace qlm
