// What each command does. A refusal throws `LiveError` before anything has changed. Only the live
// thread.
#pragma once

#include "core/qlm-live/apply/air.h"
#include "core/qlm-live/command.h"

namespace qlm_live {

// navigation.cpp
Reply apply(Air& air, const command::SetLivePlaylist& order);
Reply apply(Air& air, const command::LoadPlaylist& order);
Reply apply(Air& air, const command::GoLive& order);
Reply apply(Air& air, const command::FollowPlaylist& order);
Reply apply(Air& air, const command::GoTo& order);
Reply apply(Air& air, const command::Next& order);
Reply apply(Air& air, const command::Previous& order);
Reply apply(Air& air, const command::NextItem& order);
Reply apply(Air& air, const command::PreviousItem& order);
Reply apply(Air& air, const command::Trigger& order);
Reply apply(Air& air, const command::RunSong& order);
Reply apply(Air& air, const command::ShowSlide& order);
Reply apply(Air& air, const command::ShowPassage& order);

// announcements.cpp
Reply apply(Air& air, const command::SetAnnouncementPlaylist& order);
// Takes its interval and looping from `air.roll`, where `SetAnnouncementPlaylist` puts them, so
// that command has to come first if the roll is to advance by itself.
Reply apply(Air& air, const command::LoadAnnouncementPlaylist& order);
// Publishes through the layout whether or not the roll could move.
Reply apply(Air& air, command::AnnouncementNext);
// Drops the deadline but keeps the interval and looping, so a later load runs with the same
// timing.
Reply apply(Air& air, command::AnnouncementStop);
// Moves the roll on by one slide if that is due.
void tick_announcement(Air& air);

// layers.cpp
Reply apply(Air& air, const command::ClearLayer& order);
// Ends the program's countdowns along with the layers, as clearing the slide layer does.
Reply apply(Air& air, command::ClearAll);
// Changes the flag alone; the layer's content stays and can be shown again.
Reply apply(Air& air, const command::SetLayerVisibility& order);
// Refused if the layer, or the slide audio when that is asked for, has no file. The answer holds
// the new playhead and the sequence number after publishing.
Reply apply(Air& air, const command::MediaTransport& order);
Reply apply(Air& air, const command::Freeze& order);
// Blanking also ends the slide audio, and lifting the blank does not bring it back.
Reply apply(Air& air, const command::Blank& order);
// Unlike `Blank`, leaves the slide audio as it is.
Reply apply(Air& air, const command::Logo& order);
Reply apply(Air& air, const command::LoadLogo& order);
// Stored for later use, with nothing published.
Reply apply(Air& air, const command::LoadClearTransitions& order);
// Publishes only if the news shows in the rows that need a hand; otherwise the change waits in the
// state for the next scene.
Reply apply(Air& air, const command::SetMediaFile& order);

// outputs.cpp
Reply apply(Air& air, command::ListOutputs);
Reply apply(Air& air, command::ListScreens);
Reply apply(Air& air, const command::IdentifyScreens& order);
Reply apply(Air& air, const command::ConfigureOutput& order);
Reply apply(Air& air, const command::SetOutputRouting& order);
Reply apply(Air& air, const command::RemoveOutput& order);
Reply apply(Air& air, const command::SetScreens& order);
Reply apply(Air& air, const command::SetWallClock& order);
Reply apply(Air& air, const command::SendStageMessage& order);
Reply apply(Air& air, command::ClearStageMessage);
Reply apply(Air& air, const command::LoadStageTheme& order);

// timers.cpp
Reply apply(Air& air, const command::CreateTimer& order);
Reply apply(Air& air, const command::CreateCountdown& order);
Reply apply(Air& air, const command::StartTimer& order);
Reply apply(Air& air, const command::StopTimer& order);
Reply apply(Air& air, const command::ResetTimer& order);
Reply apply(Air& air, const command::SetCountdown& order);
Reply apply(Air& air, const command::RemoveTimer& order);

// The command loop acts on this one.
inline Reply apply(Air& air, command::Shutdown) { return air.unchanged(); }

}  // namespace qlm_live
