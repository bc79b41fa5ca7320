#include "tests/support/engine/large_library.h"

#include <algorithm>
#include <chrono>

#include "core/qlm-store/document/codec.h"
#include "tests/support/engine/sample_library.h"
#include "tests/support/wait_for.h"

namespace qlm_test {

void add_many_songs(TestCore& core, std::uint64_t count) {
  add_many_songs(core, count, [](std::uint64_t id) { return sample_song(fmt::format("Song {}", id)); });
}

// Written as files and indexed by one rescan, which spares a disk flush for each.
void add_many_songs(TestCore& core, std::uint64_t count, const std::function<pb::Song(std::uint64_t)>& make) {
  for (std::uint64_t id = 1; id <= count; ++id) {
    pb::Song song = make(id);
    song.set_id(id);
    qlm_base::File::create(core.root() / qlm_store::relative_path(qlm_store::DocKind::Song, id))
        .write(qlm_store::encode_document(qlm_store::stamped<pb::SongDocument>(std::move(song))));
  }
  core.call<pb::RescanLibraryRequest>();
  // A loaded machine indexes a few hundred songs a second, so the usual patience does for a few
  // thousand; beyond that the wait grows with the count, and still ends if the rescan never reports.
  const auto allowed = std::max<std::chrono::milliseconds>(patience, std::chrono::milliseconds(count * 10));
  if (core.events().wait_for(pb::Event::kRescanReport, allowed).rescan_report().added() != count) {
    throw std::runtime_error("the rescan did not index every song");
  }
}

SampleService stock_large_library(TestCore& core) {
  install_bibles(core);
  add_many_songs(core, 5'000);
  const SampleService sample = add_sample_service(core);
  core.close();
  return sample;
}

}  // namespace qlm_test
