// The network layer's figures: a large HTTPS download from loopback, and SHA-256.
#include <fmt/core.h>

#include <cstdlib>

#include "benchmarks/budget.h"
#include "core/qlm-base/hash.h"
#include "core/qlm-net/https/client.h"
#include "tests/support/net/https_test_server.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t download_size = 100'000'000;

QLM_BENCHMARK(https_download) {
  qlm_test::net::HttpsTestServer server;
  const qlm_test::net::TrustAuthority trust(server.authority());
  server.route("/large", qlm_test::net::Reply::long_body(download_size));
  // A proxy set in the environment could take the download off loopback. The variables are removed
  // for the whole process, so benchmarks that run later do not see them either.
  for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"}) {
    unsetenv(name);
  }

  std::uint64_t received = 0;
  char last = 0;
  double peak_growth = 0;
  const double before = qlm_bench::resident_mib();
  // The remainder is smaller than the piece just when that piece reached or crossed a multiple of
  // 10 MiB: a 16,384-byte piece that brings the total to 10,490,000 leaves 4,240, so memory is
  // sampled then.
  const qlm_net::https::Receiver receiver{.body = [&](std::string_view piece) {
    received += piece.size();
    last = piece.back();
    // Sampled each ten megabytes or so: memory must stay flat while the body streams through.
    if (received % (10 << 20) < piece.size()) peak_growth = std::max(peak_growth, qlm_bench::resident_mib() - before);
  }};
  std::optional<std::expected<qlm_net::https::Exchanged, qlm_net::https::Failure>> result;
  const double ms = qlm_bench::time_once_ms([&] {
    result = qlm_net::https::exchange({.url = server.url("/large"), .body_limit = download_size}, receiver);
  });
  // The exchange's own result is tested first, then the length, then the final byte against the
  // server's pattern. A failed download exits here, before any figure is reported.
  if (!*result || received != download_size || last != qlm_test::net::pattern_byte(download_size - 1)) {
    fmt::print("net/https download failed: {}\n", *result ? "wrong bytes" : (*result).error().sentence);
    std::exit(1);
  }
  // 100 MB over the seconds taken: 250 ms gives 400 MB/s, exactly the floor.
  qlm_bench::report("net/https download of 100 MB from loopback", download_size / 1e6 / (ms / 1000), "MB/s", 400,
                    qlm_bench::Bound::at_least);
  qlm_bench::report("net/memory growth during that download", peak_growth, "MiB", 16);
}

QLM_BENCHMARK(sha256_speed) {
  const std::string block(1 << 20, 'q');
  constexpr int blocks = 512;
  qlm_base::Digest digest{};
  const auto timings = qlm_bench::time_runs(3, [&] {
    qlm_base::Sha256 hasher;
    // One 1 MiB block is fed in 512 times, so 512 MiB are hashed without holding them in memory.
    for (int n = 0; n < blocks; ++n) hasher.update(block);
    digest = hasher.finish();
  });
  benchmark::DoNotOptimize(digest);
  // 512 blocks are 0.5 GiB, so a median of 500 ms is exactly the 1 GiB/s required.
  qlm_bench::report("net/SHA-256 of 512 MiB", blocks / 1024.0 / (timings.median_ms() / 1000), "GiB/s", 1,
                    qlm_bench::Bound::at_least);
}

}  // namespace
