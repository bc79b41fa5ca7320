// The orders that the live thread takes. They carry plain values and shared immutable data, already
// resolved by the sender, because the live thread never opens the library. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/qlm-domain/theme/resolved_theme.h"
#include "core/qlm-live/cue/cue_runner.h"
#include "core/qlm-live/outputs/registry.h"
#include "core/qlm-live/state/live_state.h"

namespace qlm_live {

struct ItemTarget {
  std::uint32_t index = 0;
};

struct MediaTarget {
  MediaId media;
  // Zero when the file was never probed.
  std::uint64_t duration_ns = 0;
  std::optional<MediaKind> kind;
};

// An item or a slide of the live playlist, or any file. Songs and scripture have to be resolved
// first, and arrive as RunSong and ShowPassage.
using TriggerTarget = std::variant<ItemTarget, SlideId, MediaTarget>;

struct Play {
  bool playing = true;
};
struct SeekTo {
  std::uint64_t position_ns = 0;
};
struct SeekBy {
  std::int64_t offset_ns = 0;
};
struct SeekToRemaining {
  std::uint64_t remaining_ns = 0;
};
using TransportAction = std::variant<Play, SeekTo, SeekBy, SeekToRemaining>;

enum class StageMessageHold : std::uint8_t { TenSeconds, ThirtySeconds, UntilCleared };

// Each answers `reply::Applied` unless it says otherwise.
namespace command {

// The service.

// Goes dark. Only the null id is accepted: a playlist arrives resolved, in LoadPlaylist or GoLive.
struct SetLivePlaylist {
  static constexpr std::string_view name = "SetLivePlaylist";
  PlaylistId playlist;
};

// Loads the service without taking anything.
struct LoadPlaylist {
  static constexpr std::string_view name = "LoadPlaylist";
  SharedPlaylist playlist;
};

// The same, and lifts the logo.
struct GoLive {
  static constexpr std::string_view name = "GoLive";
  SharedPlaylist playlist;
};

// A newer resolution of a playlist that a runner may hold.
struct FollowPlaylist {
  static constexpr std::string_view name = "FollowPlaylist";
  SharedPlaylist playlist;
};

struct GoTo {
  static constexpr std::string_view name = "GoTo";
  std::uint32_t item_index = 0;
  std::uint32_t slide_index = 0;
  TakeStyle take = TakeStyle::Authored;
};

struct Next {
  static constexpr std::string_view name = "Next";
  TakeStyle take = TakeStyle::Authored;
};

struct Previous {
  static constexpr std::string_view name = "Previous";
  TakeStyle take = TakeStyle::Authored;
};

struct NextItem {
  static constexpr std::string_view name = "NextItem";
  TakeStyle take = TakeStyle::Authored;
};

struct PreviousItem {
  static constexpr std::string_view name = "PreviousItem";
  TakeStyle take = TakeStyle::Authored;
};

struct Trigger {
  static constexpr std::string_view name = "Trigger";
  TriggerTarget target;
  // Only a file can choose its layer. Absent, it goes where the playlist puts it.
  std::optional<LayerKind> layer;
};

// Runs a song that is not on the plan, and sets the plan aside meanwhile.
struct RunSong {
  static constexpr std::string_view name = "RunSong";
  // The one song, under the null playlist id.
  SharedPlaylist playlist;
};

// Puts a slide on a layer without moving the service.
struct ShowSlide {
  static constexpr std::string_view name = "ShowSlide";
  std::shared_ptr<const ResolvedSlide> slide;
  std::optional<PushedSlide> origin;
  LayerKind layer = LayerKind::Slide;
};

// Shows one slide of a passage, and lets Next and Previous walk the rest.
struct ShowPassage {
  static constexpr std::string_view name = "ShowPassage";
  std::shared_ptr<const std::vector<ResolvedSlide>> slides;
  // One for each slide.
  std::vector<ScriptureRef> references;
  std::size_t index = 0;
  LayerKind layer = LayerKind::Slide;
};

// The announcement roll.

// Sets the timing for the load that follows. The null id stops the roll.
struct SetAnnouncementPlaylist {
  static constexpr std::string_view name = "SetAnnouncementPlaylist";
  PlaylistId playlist;
  // Zero advances only by hand.
  std::uint32_t auto_advance_ms = 0;
  bool looping = false;
};

struct LoadAnnouncementPlaylist {
  static constexpr std::string_view name = "LoadAnnouncementPlaylist";
  SharedPlaylist playlist;
};

struct AnnouncementNext {
  static constexpr std::string_view name = "AnnouncementNext";
};

struct AnnouncementStop {
  static constexpr std::string_view name = "AnnouncementStop";
};

// Layers and covers.

struct ClearLayer {
  static constexpr std::string_view name = "ClearLayer";
  LayerKind kind = LayerKind::Slide;
};

struct ClearAll {
  static constexpr std::string_view name = "ClearAll";
};

struct SetLayerVisibility {
  static constexpr std::string_view name = "SetLayerVisibility";
  LayerKind kind = LayerKind::Slide;
  bool visible = true;
};

// Answers `reply::Playback`.
struct MediaTransport {
  static constexpr std::string_view name = "MediaTransport";
  TransportAction action;
  LayerKind layer = LayerKind::Slide;
  // Addresses the live slide's sound, which is on no layer.
  bool slide_audio = false;
};

struct Freeze {
  static constexpr std::string_view name = "Freeze";
  bool frozen = false;
};

struct Blank {
  static constexpr std::string_view name = "Blank";
  bool blanked = false;
};

struct Logo {
  static constexpr std::string_view name = "Logo";
  bool logo_shown = false;
};

struct LoadLogo {
  static constexpr std::string_view name = "LoadLogo";
  std::optional<LogoPicture> logo;
};

struct LoadClearTransitions {
  static constexpr std::string_view name = "LoadClearTransitions";
  ClearTransitions transitions;
};

struct SetMediaFile {
  static constexpr std::string_view name = "SetMediaFile";
  MediaId media;
  MediaFile file;
};

// Stage displays.

// A reading that is not a time of day is dropped.
struct SetWallClock {
  static constexpr std::string_view name = "SetWallClock";
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;

  [[nodiscard]] std::optional<TimeOfDay> reading() const;
};

struct SendStageMessage {
  static constexpr std::string_view name = "SendStageMessage";
  std::string text;
  StageMessageHold hold = StageMessageHold::UntilCleared;
};

struct ClearStageMessage {
  static constexpr std::string_view name = "ClearStageMessage";
};

struct LoadStageTheme {
  static constexpr std::string_view name = "LoadStageTheme";
  ThemeId theme;
  std::shared_ptr<const ResolvedTheme> resolved;
  std::optional<MediaKind> background_media_kind;
};

// Outputs and screens.

// Answers `reply::Outputs`.
struct ListOutputs {
  static constexpr std::string_view name = "ListOutputs";
};

// Answers `reply::Screens`.
struct ListScreens {
  static constexpr std::string_view name = "ListScreens";
};

// Answers `reply::Identified`.
struct IdentifyScreens {
  static constexpr std::string_view name = "IdentifyScreens";
};

// Answers `reply::Configured`.
struct ConfigureOutput {
  static constexpr std::string_view name = "ConfigureOutput";
  // The null id creates one.
  OutputId output;
  OutputSettings settings;
};

struct SetOutputRouting {
  static constexpr std::string_view name = "SetOutputRouting";
  OutputId output;
  LayerKindMask layers;
};

struct RemoveOutput {
  static constexpr std::string_view name = "RemoveOutput";
  OutputId output;
};

struct SetScreens {
  static constexpr std::string_view name = "SetScreens";
  std::vector<ScreenIdentity> screens;
};

// Timers. The sender mints the id of a new one.

// Starts a timer that counts up.
struct CreateTimer {
  static constexpr std::string_view name = "CreateTimer";
  TimerId timer;
};

// Makes a countdown without starting it.
struct CreateCountdown {
  static constexpr std::string_view name = "CreateCountdown";
  TimerId timer;
  CountdownEdit edit;
};

struct StartTimer {
  static constexpr std::string_view name = "StartTimer";
  TimerId timer;
};

struct StopTimer {
  static constexpr std::string_view name = "StopTimer";
  TimerId timer;
};

struct ResetTimer {
  static constexpr std::string_view name = "ResetTimer";
  TimerId timer;
};

struct SetCountdown {
  static constexpr std::string_view name = "SetCountdown";
  TimerId timer;
  CountdownEdit edit;
};

struct RemoveTimer {
  static constexpr std::string_view name = "RemoveTimer";
  TimerId timer;
};

// Ends the live thread once the commands ahead of it are applied.
struct Shutdown {
  static constexpr std::string_view name = "Shutdown";
};

}  // namespace command

using LiveCommand = std::variant<
    command::SetLivePlaylist, command::LoadPlaylist, command::GoLive, command::FollowPlaylist, command::GoTo,
    command::Next, command::Previous, command::NextItem, command::PreviousItem, command::Trigger,
    command::RunSong, command::ShowSlide, command::ShowPassage, command::SetAnnouncementPlaylist,
    command::LoadAnnouncementPlaylist, command::AnnouncementNext, command::AnnouncementStop,
    command::ClearLayer, command::ClearAll, command::SetLayerVisibility, command::MediaTransport,
    command::Freeze, command::Blank, command::Logo, command::LoadLogo, command::LoadClearTransitions,
    command::SetMediaFile, command::SetWallClock, command::SendStageMessage, command::ClearStageMessage,
    command::LoadStageTheme, command::ListOutputs, command::ListScreens, command::IdentifyScreens,
    command::ConfigureOutput, command::SetOutputRouting, command::RemoveOutput, command::SetScreens,
    command::CreateTimer, command::CreateCountdown, command::StartTimer, command::StopTimer,
    command::ResetTimer, command::SetCountdown, command::RemoveTimer, command::Shutdown>;

// What events and refusals call the command.
[[nodiscard]] std::string_view command_name(const LiveCommand& command);

}  // namespace qlm_live
