// Writing and reading collection files: the previews that the sheets wait for, and the jobs that carry
// a thousand songs and a gibibyte of media.
#include <fmt/core.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-base/files.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/engine/test_core.h"
#include "tests/support/media_fixtures.h"

namespace {

using qlm_test::TestCore;

constexpr int big_files = 8;
constexpr std::uint64_t big_file_bytes = 128ULL << 20;

// A picture whose file is padded out to `bytes`, so that the media are large without taking long to make.
std::filesystem::path big_picture(const TestCore& core, int number) {
  const auto small = qlm_test::make_picture(core.folder() / fmt::format("small{}.png", number), "#40608" + std::to_string(number));
  std::string bytes = qlm_base::read_file(small);
  std::string padding(1 << 20, '\0');
  for (std::size_t i = 0; i < padding.size(); ++i) padding[i] = static_cast<char>((i * 2654435761U + number) >> 13);
  const auto path = core.folder() / fmt::format("big{}.png", number);
  qlm_base::File file = qlm_base::File::create(path);
  file.write(bytes);
  for (std::uint64_t written = bytes.size(); written < big_file_bytes; written += padding.size()) file.write(padding);
  return path;
}

// Of this process's resident memory, what no file backs: what the work itself allocated.
double anonymous_mib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  while (status >> key) {
    if (key == "RssAnon:") {
      status >> kib;
      break;
    }
    status.ignore(1 << 10, '\n');
  }
  return kib / 1024;
}

std::uint64_t wait_for(const TestCore& core, std::uint64_t job, double& peak_mib, double* peak_anonymous = nullptr) {
  std::atomic<bool> done = false;
  std::thread sampler([&] {
    while (!done) {
      peak_mib = std::max(peak_mib, qlm_bench::resident_mib());
      if (peak_anonymous != nullptr) *peak_anonymous = std::max(*peak_anonymous, anonymous_mib());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const auto ended = core.events().wait_for_job(job);
  done = true;
  sampler.join();
  return ended.status();
}

}  // namespace

QLM_BENCHMARK(collections) {
  using qlm_bench::report;
  const TestCore home;

  // A playlist of 200 items: songs, each with its theme.
  const auto theme = qlm_test::add_theme(home, "Warm");
  std::vector<pb::PlaylistItem> items;
  for (int n = 0; n < 200; ++n) {
    pb::Song song = qlm_test::sample_song(fmt::format("Hymn {}", n));
    song.set_theme(theme);
    items.push_back(qlm_test::song_item(qlm_test::add_song(home, song)));
  }
  const auto playlist = qlm_test::add_playlist(home, "Two hundred", items);
  pb::PreviewExportRequest preview;
  preview.add_documents()->set_playlist(playlist);
  report("collections/export preview of a 200-item playlist",
         qlm_bench::time_runs(20, [&] { (void)home.call(preview); }).median_ms(), "ms", 20);

  // A thousand songs and a gibibyte of media, named by one playlist.
  std::vector<pb::PlaylistItem> songs_and_media;
  for (int n = 0; n < 800; ++n) songs_and_media.push_back(qlm_test::song_item(qlm_test::add_song(home, fmt::format("Song {}", n))));
  for (int n = 0; n < big_files; ++n) {
    const auto file = big_picture(home, n);
    pb::PlaylistItem media;
    media.mutable_media()->set_media(
        home.call<pb::ImportMediaRequest>("source_paths: '{}'", file.string()).imported(0).media());
    media.mutable_media()->set_layer(pb::LAYER_KIND_BACKGROUND);
    songs_and_media.push_back(media);
  }
  const auto large = qlm_test::add_playlist(home, "Large", songs_and_media);
  // The library hashes and pictures new media in the background, and each item says when: its full
  // hash makes it ready and its thumbnail gives it a path. The export is measured once both are done.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (const auto& item : songs_and_media) {
    if (!item.has_media()) continue;
    const auto settled = [&] {
      const auto media = home.call<pb::GetMediaRequest>("media: {}", item.media().media()).media();
      return media.status() == pb::MediaItem::MEDIA_STATUS_OK && !media.thumbnail_path().empty();
    };
    while (!settled() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!settled()) fmt::print(stderr, "media {} was still being worked on after two minutes\n", item.media().media());
  }
  const auto path = home.folder() / "large.qlmcollection";
  pb::ExportDocumentRequest exporting;
  exporting.add_documents()->set_playlist(large);
  exporting.add_documents()->set_playlist(playlist);
  exporting.set_destination_path(path.string());
  const double before = qlm_bench::resident_mib();
  const double anonymous_before = anonymous_mib();
  double peak = before;
  double anonymous_peak = anonymous_before;
  std::uint64_t status = 0;
  const double export_ms =
      qlm_bench::time_once_ms([&] { status = wait_for(home, home.call(exporting).job(), peak, &anonymous_peak); });
  report("collections/export of 1,000 songs and 1 GiB of media", status == pb::JobCompleted::STATUS_COMPLETED ? export_ms : 1e9,
         "ms", 2'500);
  report("collections/memory added by that export", peak - before, "MiB", 32);
  report("collections/of which allocated, not file-backed", anonymous_peak - anonymous_before, "MiB", 32);

  const TestCore away;
  pb::PreviewImportRequest preview_import;
  preview_import.set_source_path(path.string());
  // 2,000 documents: those thousand songs and a thousand more, without media.
  const auto songs_path = home.folder() / "songs.qlmcollection";
  pb::ExportDocumentRequest songs_only;
  for (int n = 0; n < 800; ++n) songs_only.add_documents()->set_song(songs_and_media[static_cast<std::size_t>(n)].song().song());
  for (const auto& item : items) songs_only.add_documents()->set_song(item.song().song());
  for (int n = 0; n < 1'000; ++n) songs_only.add_documents()->set_song(qlm_test::add_song(home, fmt::format("More {}", n)));
  songs_only.set_destination_path(songs_path.string());
  songs_only.set_leave_out_media(true);
  wait_for(home, home.call(songs_only).job(), peak);
  pb::PreviewImportRequest preview_songs;
  preview_songs.set_source_path(songs_path.string());
  report("collections/import preview of 2,000 documents",
         qlm_bench::time_runs(10, [&] { (void)away.call(preview_songs); }).median_ms(), "ms", 50);

  (void)away.call(preview_import);
  pb::ImportDocumentRequest importing;
  importing.set_source_path(path.string());
  const double import_ms = qlm_bench::time_once_ms([&] { status = wait_for(away, away.call(importing).job(), peak); });
  report("collections/import of 1,000 songs and 1 GiB of media", status == pb::JobCompleted::STATUS_COMPLETED ? import_ms : 1e9,
         "ms", 4'000);

  // The demo content that the build installs, loaded and taken out again.
  const TestCore fresh;
  const auto demo_state = [&] { return fresh.call<pb::GetDemoStatusRequest>().status().state(); };
  const double load_ms = qlm_bench::time_once_ms([&] {
    (void)fresh.call(pb::LoadDemoRequest{});
    while (demo_state() == pb::DemoStatus::STATE_LOADING) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  const auto loaded = fresh.call<pb::GetDemoStatusRequest>().status();
  if (loaded.state() != pb::DemoStatus::STATE_LOADED) fmt::print(stderr, "the demo did not load: {}\n", loaded.detail());
  report("collections/demo content load", loaded.state() == pb::DemoStatus::STATE_LOADED ? load_ms : 1e9, "ms", 3'000);
  if (loaded.state() == pb::DemoStatus::STATE_LOADED) {
    report("collections/demo content removal",
           qlm_bench::time_once_ms([&] { (void)fresh.call(pb::RemoveDemoRequest{}); }), "ms", 1'000);
  }
}
