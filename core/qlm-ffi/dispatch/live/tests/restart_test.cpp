/*
 * Exercises what survives when a core is closed and opened again: outputs, settings, timers, the
 * logo and the clear transitions. Most tests change state through calls, reopen the core on the
 * same folder, and compare what the new core reports with what was set before. Two work below that
 * level: one queues many settings saves on the dispatcher's pool and reads the result from the
 * database, the other converts timers to their saved form and back with made-up clocks.
 */
#include "core/qlm-base/image/encode.h"
#include "core/qlm-ffi/adapters/saved_timers.h"
#include "core/qlm-store/jobs/job_runner.h"
#include "core/qlm-store/settings/settings_store.h"
#include "tests/support/engine/live_test.h"
#include "tests/support/wait_for.h"

namespace qlm_test {
namespace {

using Restart = LiveTest;

TEST_F(Restart, OutputsComeBackWithTheirRoutingAndSpentSlots) {
  const auto add_output = [&](const char* kind) {
    return core.call<pb::ConfigureOutputRequest>("kind: {} canvas_fit: CANVAS_FIT_COVER", kind).output();
  };
  // This stream output is removed at once, but it has used up a slot, which the last check of the
  // test relies on.
  core.call<pb::RemoveOutputRequest>("output: {}", add_output("OUTPUT_KIND_STREAM"));
  const std::uint64_t stage = add_output("OUTPUT_KIND_STAGE");
  // Each pass replaces the routing, so the value that must come back is the last, 19. A save from
  // an earlier pass that reached the disk later would make the two listings differ.
  for (int mask = 0; mask < 20; ++mask)
    core.call<pb::SetOutputRoutingRequest>("output: {} layers: {}", stage, mask);
  const std::string before = core.call<pb::ListOutputsRequest>().ShortDebugString();

  core.reopen();
  EXPECT_EQ(core.call<pb::ListOutputsRequest>().ShortDebugString(), before);
  EXPECT_TRUE(scene()->stage_scenes.contains(qlm_domain::OutputId{stage}));
  EXPECT_THAT(core.call<pb::GetOutputThemesRequest>().outputs(0).next_take_themes(), ElementsAre(2));
  add_output("OUTPUT_KIND_STREAM");
  // The new stream output is listed after the stage and gets slot 2. The slot of the removed
  // stream output is not handed out again, even after a reopen.
  EXPECT_EQ(core.call<pb::ListOutputsRequest>().outputs(1).slot(), 2);
}

TEST_F(Restart, AnOlderSaveThatRunsLastDoesNotWin) {
  qlm_ffi::LiveDispatcher& dispatcher = core.handle()->dispatcher;
  qlm_ffi::SettingsSaver saver(dispatcher, "save");
  for (std::uint64_t version = 1; version <= 200; ++version) {
    // The version is captured by value because a save may run after the loop has moved on.
    saver.save([version](qlm_store::Settings& settings) {
      // Less-than lets versions be skipped but not go backwards: if 7 ran after 9, the check would
      // be 9 < 7 and fail.
      EXPECT_LT(settings.slots_ever_used, version);
      settings.slots_ever_used = version;
    });
  }
  // Without this wait the read below could come before the last save has been written.
  ASSERT_TRUE(dispatcher.io_pool().wait_until_idle(patience));
  EXPECT_EQ(qlm_store::SettingsStore(*dispatcher.db()).get().slots_ever_used, 200);
}

TEST_F(Restart, TimersKeepRunningOrHolding) {
  const std::uint64_t stopwatch = core.call<pb::StartTimerRequest>().timer();
  const std::uint64_t sermon =
      core.call<pb::SetCountdownRequest>("length_ms: 600000 name: 'Sermon' format: COUNTDOWN_FORMAT_MINUTES")
          .timer();
  // 600,000 ms less 60,000 ms leaves 540,000 ms, which is the 9 min and 540'000'000'000 ns
  // expected after the reopen. The exact match holds because this countdown was not started.
  core.call<pb::SetCountdownRequest>("timer: {} add_ms: -60000", sermon);
  core.call<pb::RemoveTimerRequest>("timer: {}",
                                    core.call<pb::SetCountdownRequest>("from_now_ms: 5").timer());

  core.reopen();
  const auto timers = state().timers();
  ASSERT_EQ(timers.size(), 2);
  const auto timer = [&](std::uint64_t id) {
    return *std::ranges::find(timers, id, &pb::GetLiveStateResponse::LiveTimer::timer);
  };
  EXPECT_EQ(timer(sermon).name(), "Sermon");
  EXPECT_EQ(timer(sermon).reading(), "9 min");
  EXPECT_EQ(timer(sermon).remaining_ns(), 540'000'000'000);
  EXPECT_TRUE(timer(stopwatch).running());
  // A stopwatch has no end to count towards, so its time run so far is reported as a negative
  // remainder.
  EXPECT_LT(timer(stopwatch).remaining_ns(), 0);
  EXPECT_EQ(core.events().wait_for(pb::Event::kTimerTick).timer_tick().timer(), stopwatch);
}

TEST(SavedTimers, KeepTheirCountsWhenTheComputerHasRestarted) {
  using qlm_domain::TimerId;
  const qlm_live::Timers timers{{TimerId{1}, {.started_ns = 400, .elapsed_ns = 7, .running = true}},
                                {TimerId{2}, {.deadline_ns = 900, .set_at_ns = 300, .length_ns = 1000}}};
  // At 500 the running timer has 7 + (500 - 400) = 107 ns. The held one has 900 - 300 = 600 ns
  // left, measured from when it was set and not from now.
  const auto saved = qlm_ffi::saved_timers(timers, {.monotonic_ns = 500, .unix_ns = 10'000});
  // The monotonic clock has fallen from 500 to 50, as after a reboot, so only the wall clock can
  // tell the time away: 15'000 - 10'000 = 5'000 ns. The running timer gains it and the held one
  // does not.
  const auto restored = qlm_ffi::restored_timers(saved, {.monotonic_ns = 50, .unix_ns = 15'000});
  EXPECT_EQ(restored.at(TimerId{1}).elapsed_at(50), 7 + 100 + 5'000);
  EXPECT_EQ(restored.at(TimerId{2}).remaining_at(50), 600);
}

TEST_F(Restart, TheChosenLogoAndClearTransitionsAreLoadedAgain) {
  const auto file = core.folder().write("church.png", qlm_base::encode_png(qlm_base::Image::blank({4, 2})));
  const pb::Logo logo = core.call<pb::ImportLogoRequest>("source_path: '{}'", file.native()).logo();
  const pb::Logo cover = core.call<pb::ListLogosRequest>().logos(1);
  // Importing a logo does not select it; the scene still shows the other one until the logo is
  // configured.
  EXPECT_EQ(scene()->logo->media.value, cover.logo());
  core.call<pb::ConfigureLogoRequest>("logo: {}", logo.logo());
  // The wipe lasts 60 s, so it is still under way when the scene is read after blanking.
  core.call<pb::ConfigureClearTransitionsRequest>(
      "to_black { kind: TRANSITION_KIND_WIPE duration_ns: 60000000000 }");

  core.reopen();
  EXPECT_EQ(scene()->logo->media.value, logo.logo());
  core.call<pb::BlankRequest>("blanked: true");
  EXPECT_EQ(scene()->cover_transition->transition.kind, qlm_domain::TransitionKind::Wipe);

  // With the chosen file gone, the reopened core falls back to the earlier logo and reports the
  // loss in its settings.
  std::filesystem::remove(logo.path());
  core.reopen();
  EXPECT_EQ(scene()->logo->media.value, cover.logo());
  EXPECT_TRUE(core.call<pb::GetSettingsRequest>().configured_logo_missing());
}

TEST_F(Restart, ALogoThatWasKeptAmongTheMediaMovesToTheLogoStore) {
  core.folder().write(core.root() / "media/old.png", qlm_base::encode_png(qlm_base::Image::blank({4, 2})));
  {
    // The block drops this database handle before the core is reopened.
    const auto db = core.handle()->dispatcher.db();
    db->execute(
        "INSERT INTO media (id, head_hash, full_hash, size, path_hint, mime, kind, status, added_at) "
        "VALUES (5, zeroblob(32), zeroblob(32), 1, 'media/old.png', 'image/png', 'image', 'ok', 0)");
    qlm_store::SettingsStore(*db).update(
        [](qlm_store::Settings& settings) { settings.logo_media.value = 5; });
  }
  core.reopen();
  EXPECT_EQ(core.call<pb::GetSettingsRequest>().logo().name(), "old.png");
  EXPECT_FALSE(qlm_store::SettingsStore(*core.handle()->dispatcher.db()).get().logo_media);
}

}  // namespace
}  // namespace qlm_test
