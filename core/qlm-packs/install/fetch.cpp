/*
 * Brings the body of one GET into memory and tries again after a failure. fetch_retrying calls
 * fetch, which builds its request with agent and gathers the body through a receiver that counts
 * bytes, reports progress and looks at the cancel flag between chunks. The two private exception
 * types only serve to break out of the client's exchange from inside the receiver, and fetch turns
 * them into text.
 */
#include "core/qlm-packs/install/fetch.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "core/qlm-net/https/client.h"

namespace qlm_packs::install {
namespace {

namespace https = qlm_net::https;

constexpr std::uint64_t reserve_at_most = 64 << 20;

struct OverLimit {};
struct Cancelled {};

}  // namespace

https::Request agent(std::string url, const std::atomic<bool>& cancel) {
  https::Request request{.url = std::move(url)};
  request.max_redirects = 10;
  request.limits = {.connect = std::chrono::seconds(30), .head = std::chrono::seconds(60), .body = std::chrono::milliseconds(0),
                    .total = std::chrono::seconds(300)};
  // Only the flag's address is kept, so the flag must outlive the request.
  request.cancel = &cancel;
  return request;
}

std::expected<std::string, std::string> fetch(const std::string& url, std::uint64_t limit,
                                              const std::atomic<bool>& cancel, const Progress& progress) {
  std::string body;
  // Room for the whole expected body at once, so that growing it never holds two copies.
  body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, reserve_at_most)));
  int status = 0;
  const https::Receiver receiver{
      .head = [&](const https::Head& head) {
        status = head.status;
        return status < 400;
      },
      .body = [&](std::string_view piece) {
        // The client hands over what it has; count it out in our own chunks so that the limit
        // and the progress see the same steps whatever the client's buffer.
        while (!piece.empty()) {
          if (cancel.load()) throw Cancelled{};
          const std::string_view chunk = piece.substr(0, fetch_chunk);
          piece.remove_prefix(chunk.size());
          body.append(chunk);
          // Checked after the append, so the body can pass the limit by at most one chunk: with a
          // limit of 100,000, the first 65,536 bytes pass and 131,072 are refused.
          if (body.size() > limit) throw OverLimit{};
          if (progress) progress(static_cast<float>(body.size()) / static_cast<float>(std::max<std::uint64_t>(limit, 1)));
        }
      }};
  try {
    const auto exchanged = https::exchange(agent(url, cancel), receiver);
    if (!exchanged) {
      if (exchanged.error().kind == https::FailureKind::cancelled) return std::unexpected("cancelled");
      return std::unexpected(exchanged.error().sentence);
    }
  } catch (const OverLimit&) {
    return std::unexpected(fmt::format("the server sent more than {} bytes", limit));
  } catch (const Cancelled&) {
    return std::unexpected("cancelled");
  }
  if (status >= 400) return std::unexpected(fmt::format("the server answered {}", status));
  // A body shorter than the limit is a success here; a caller that knows the exact size must
  // compare it.
  return body;
}

bool pause_unless_cancelled(std::chrono::milliseconds pause, const std::atomic<bool>& cancel) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (std::chrono::steady_clock::now() < until) {
    if (cancel.load()) return true;
    // Sleeps 10 ms at most, so that the flag is noticed soon; a remainder that has turned negative
    // makes the sleep return at once.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(10), until - std::chrono::steady_clock::now()));
  }
  return cancel.load();
}

std::expected<std::string, std::string> fetch_retrying(const std::string& url, std::uint64_t limit,
                                                       const std::atomic<bool>& cancel, const Progress& progress) {
  if (cancel.load()) return std::unexpected("cancelled");
  std::expected<std::string, std::string> result;
  for (int attempt = 1;; ++attempt) {
    result = fetch(url, limit, cancel, progress);
    // An answer such as 404 is tried again like a broken connection. Three attempts mean two
    // pauses; after a cancelled fetch the flag is still set, so the pause answers true at once.
    if (result || attempt == fetch_attempts) return result;
    if (pause_unless_cancelled(retry_pause, cancel)) return std::unexpected("cancelled");
  }
}

}  // namespace qlm_packs::install
