// The identifier of everything the engine keeps or tracks. Each is a distinct type over one
// 64-bit value, and zero means "none". Plain values: any thread.
#pragma once

#include <string_view>

#include "core/qlm-base/id.h"

namespace qlm_domain {

struct SongTag {
  static constexpr std::string_view name = "SongId";
};
using SongId = qlm_base::Id<SongTag>;

struct ShowTag {
  static constexpr std::string_view name = "ShowId";
};
using ShowId = qlm_base::Id<ShowTag>;

struct PlaylistTag {
  static constexpr std::string_view name = "PlaylistId";
};
using PlaylistId = qlm_base::Id<PlaylistTag>;

struct PassageTag {
  static constexpr std::string_view name = "PassageId";
};
using PassageId = qlm_base::Id<PassageTag>;

struct ThemeTag {
  static constexpr std::string_view name = "ThemeId";
};
using ThemeId = qlm_base::Id<ThemeTag>;

struct TransitionTag {
  static constexpr std::string_view name = "TransitionId";
};
using TransitionId = qlm_base::Id<TransitionTag>;

struct MediaTag {
  static constexpr std::string_view name = "MediaId";
};
using MediaId = qlm_base::Id<MediaTag>;

struct SlideTag {
  static constexpr std::string_view name = "SlideId";
};
using SlideId = qlm_base::Id<SlideTag>;

struct OutputTag {
  static constexpr std::string_view name = "OutputId";
};
using OutputId = qlm_base::Id<OutputTag>;

struct TextLinkTag {
  static constexpr std::string_view name = "TextLinkId";
};
using TextLinkId = qlm_base::Id<TextLinkTag>;

struct LogoTag {
  static constexpr std::string_view name = "LogoId";
};
using LogoId = qlm_base::Id<LogoTag>;

struct JobTag {
  static constexpr std::string_view name = "JobId";
};
using JobId = qlm_base::Id<JobTag>;

struct TimerTag {
  static constexpr std::string_view name = "TimerId";
};
using TimerId = qlm_base::Id<TimerTag>;

struct CaptureDeviceTag {
  static constexpr std::string_view name = "CaptureDeviceId";
};
using CaptureDeviceId = qlm_base::Id<CaptureDeviceTag>;

}  // namespace qlm_domain
