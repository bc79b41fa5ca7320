// Whether the service list's rows begin with a kind icon or a small picture. Main thread only.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/desktop/preferences.h"
#include "platform/published.h"

namespace qlm {

enum class PlaylistRowStyle : std::uint8_t { icons, thumbnails };

class PlaylistRowStylePreference {
 public:
  explicit PlaylistRowStylePreference(Preferences& preferences)
      : preferences_(preferences),
        style_(preferences.string(key) == "thumbnails" ? PlaylistRowStyle::thumbnails : PlaylistRowStyle::icons) {}

  [[nodiscard]] bool showsThumbnails() const { return style_() == PlaylistRowStyle::thumbnails; }
  // The toggle offers the style that is not in use.
  [[nodiscard]] QString toggleName() const { return showsThumbnails() ? "Show icons" : "Show thumbnails"; }
  [[nodiscard]] QString toggleIcon() const {
    return showsThumbnails() ? "row-style-icons" : "row-style-thumbnails";
  }

  void toggle() {
    style_ = showsThumbnails() ? PlaylistRowStyle::icons : PlaylistRowStyle::thumbnails;
    preferences_.set(key, showsThumbnails() ? "thumbnails" : "icons");
  }

 private:
  static constexpr const char* key = "playlist.rowStyle";

  Preferences& preferences_;
  Published<PlaylistRowStyle> style_;
};

}  // namespace qlm
