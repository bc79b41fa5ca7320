// The translation shelf's figures: verifying a full list, installing a large pack from loopback,
// the status of a long list, and listing the shelf again.
#include <fmt/core.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "benchmarks/budget.h"
#include "core/qlm-base/files.h"
#include "core/qlm-packs/install/packs.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "tests/support/bundled_bibles.h"
#include "tests/support/net/pack_host.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace qlm_packs;

const auto keys = qlm_test::net::test_signing_keys(9);
// The key id must be the one `signed_list` seals with, as the list is verified against this
// keyring.
const Keyring keyring = Keyring::from_public({{"k", keys.public_key}});

// Makes an entry that differs from the others by its index: 7 gives code p7, file p7.qlmbible and
// size 1007. The hash has only the right length, so such a pack can be listed but not matched to a
// real file. `padding` lengthens the attribution, and with it the whole list.
catalogue::CataloguePack listed(std::size_t index, std::size_t padding) {
  const std::string code = fmt::format("p{}", index);
  return {.code = code, .name = fmt::format("Pack {}", index), .language = "en", .version = "1", .file = code + ".qlmbible",
          .size = 1000 + index, .sha256 = std::string(64, 'a'), .attribution = std::string(padding, 'x'),
          .canon = "protestant", .export_ = "allow"};
}

std::string signed_list(std::size_t packs, std::size_t padding) {
  catalogue::Payload payload{.format = 1, .serial = 1, .issued = "2026-12-01"};
  for (std::size_t i = 0; i < packs; ++i) payload.packs.push_back(listed(i, padding));
  return envelope::seal("k", catalogue::write_payload(payload), keys);
}

QLM_BENCHMARK(verify_list) {
  // Built and signed outside the timed part, which holds the verification alone.
  const std::string list = signed_list(2000, 0);
  const auto timings = qlm_bench::counted("verify the list", [&] {
    return qlm_bench::time_runs(30, [&] { benchmark::DoNotOptimize(catalogue::verify(list, keyring)); });
  });
  qlm_bench::report(fmt::format("packs/verify a {} KiB list of 2,000 packs", list.size() / 1024), timings.median_ms(), "ms", 10);
}

QLM_BENCHMARK(status_of_500) {
  qlm_test::TempDir library;
  fs::create_directories(library / "packs");
  fs::create_directories(library / "bibles");
  // The list is on disk before the shelf opens, and the folder of translations is empty.
  qlm_base::write_atomic(library / "packs/catalogue.json", signed_list(500, 40));
  const auto packs = install::Packs::open(
      {.shelf = library / "bibles", .list_dir = library / "packs", .keyring = keyring, .list_url = "https://127.0.0.1:9/packs/catalogue.json"});
  const auto timings = qlm_bench::time_runs(50, [&] { benchmark::DoNotOptimize(packs->status()); });
  qlm_bench::report("packs/status of 500 listed packs", timings.median_ms(), "ms", 3);
}

QLM_BENCHMARK(second_listing) {
  qlm_test::TempDir library;
  fs::copy(qlm_test::bundled_bibles(), library / "bibles");
  const auto packs = install::Packs::open({.shelf = library / "bibles", .list_dir = library / "packs"});
  const std::vector<std::pair<std::string, fs::path>> files{{"kjv", library / "bibles/kjv.qlmbible"},
                                                            {"web", library / "bibles/web.qlmbible"}};
  (void)packs->listing(files);
  // Read after the first, untimed listing, which may hash the files. The difference reported below
  // covers all 50 later listings together, and its budget of 0 means that not one of them may hash
  // a file again.
  const auto hashed = packs->files_hashed();
  const auto timings = qlm_bench::time_runs(50, [&] { benchmark::DoNotOptimize(packs->listing(files)); });
  qlm_bench::report("packs/second listing of the shelf", timings.median_ms(), "ms", 1);
  qlm_bench::report("packs/files hashed again by it", static_cast<double>(packs->files_hashed() - hashed), "files", 0);
}

// A translation of about `bytes`, its verses long enough to get there.
std::string large_translation(const qlm_test::TempDir& folder, std::size_t bytes) {
  qlm_search::VerseTexts verses;
  const std::string words = "and the word was with God and the word was God ";
  std::string text;
  while (text.size() < 1800) text += words;
  // An estimate of the finished file's size, not a count of its text. The text stops at 1,833
  // bytes, 39 turns of a 47-byte phrase, so each verse adds 4,765; for 30,000,000 the loops end
  // after 6,296 verses, in chapter 38.
  std::size_t total = 0;
  for (std::uint16_t chapter = 1; total < bytes; ++chapter) {
    for (std::uint16_t verse = 1; verse <= 170 && total < bytes; ++verse) {
      // The remainder keeps the chapter between 1 and 150: the loop's 1 becomes 2 and its 150
      // becomes 1, so no two verses share a key.
      verses[*qlm_domain::VerseKey::make(19, chapter % 150 + 1, verse)] = text;
      total += text.size() * 26 / 10;  // the index and the pages take more than the text
    }
    // Past 150 chapters the keys would repeat and overwrite earlier verses. The most that can be
    // made is therefore 25,500 verses, an estimate of about 121 MB, whatever `bytes` asks for.
    if (chapter > 149) break;
  }
  qlm_search::write_bible(folder / "big.qlmbible", {{"code", "big"}, {"name", "Big"}}, verses);
  std::string file = qlm_base::read_file(folder / "big.qlmbible");
  // The caller gets the bytes in memory, and the folder, which is the library itself in the
  // install benchmark, is left without the file.
  fs::remove(folder / "big.qlmbible");
  return file;
}

QLM_BENCHMARK(install_large_pack) {
  qlm_test::TempDir library;
  fs::create_directories(library / "bibles");
  qlm_test::net::PackHost host;
  const std::string bytes = large_translation(library, 30'000'000);
  host.add_pack("big", bytes);
  fs::create_directories(library / "packs");
  // Written after `add_pack`, so that the host's list can name the pack.
  qlm_base::write_atomic(library / "packs/catalogue.json", host.signed_list());

  std::mutex mutex;
  std::condition_variable changed;
  install::Packs* shelf = nullptr;
  const auto packs = install::Packs::open({.shelf = library / "bibles", .list_dir = library / "packs",
                                           .keyring = Keyring::from_public({{host.kid, host.keys.public_key}}),
                                           .list_url = host.server.url("/packs/catalogue.json"),
                                           .notify = [&] { changed.notify_all(); }});
  shelf = packs.get();
  // Asks for the first entry, as the host was given a single pack; `at` throws if the list is
  // empty.
  const auto installed = [&] { return shelf->status().packs.at(0).state == install::PackState::Installed; };

  std::atomic<bool> sampling = true;
  // Counted in MiB above `before`, which is read when the pack's bytes are already in memory, so
  // they are not part of it. The report turns it into sizes of the pack: 60 MiB over 30,000,000
  // bytes is about 2.1.
  double peak = 0;
  const double before = qlm_bench::resident_mib();
  std::thread sampler([&] {
    while (sampling) {
      // Only the sampler writes the peak, and it is read after the join, so it needs no lock. A
      // rise shorter than the 2 ms between samples can go unseen.
      peak = std::max(peak, qlm_bench::resident_mib() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // The time runs from the request until the status says installed, or until thirty seconds have
  // passed.
  const double ms = qlm_bench::time_once_ms([&] {
    packs->install("big");
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(30), [&] { return installed(); });
  });
  sampling = false;
  sampler.join();
  // A failed install is printed, but its figures are still reported.
  if (!installed()) fmt::print("packs/install failed: {}\n", shelf->status().packs.at(0).detail);
  qlm_bench::report(fmt::format("packs/install a {} MB pack from loopback", bytes.size() / 1'000'000), ms, "ms", 600);
  // The loopback server in this process holds its own copy of the reply while it sends it.
  qlm_bench::report("packs/peak memory of it with the server's copy, in sizes of the pack",
                    peak * 1048576 / static_cast<double>(bytes.size()), "x", 3);
}

}  // namespace
