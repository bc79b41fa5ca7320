// Downloads from the download host into memory, under a byte limit, with a cancel flag and
// progress. Blocks the calling thread (never the main one); takes no lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace qlm_net::https {
struct Request;
}

namespace qlm_packs::install {

// Bytes read at a time, and so the most held beyond a limit before it is refused.
inline constexpr std::size_t fetch_chunk = 65'536;
inline constexpr int fetch_attempts = 3;
inline constexpr auto retry_pause = std::chrono::milliseconds(250);

// The fraction of `limit` received so far.
using Progress = std::function<void(float fraction)>;

// The client's configuration for one GET: the system's trust store, the environment's proxy, 30 s to
// connect, 60 s to the head, 300 s in all, ten redirects, https only. `cancel` stops it within 50 ms.
[[nodiscard]] qlm_net::https::Request agent(std::string url, const std::atomic<bool>& cancel);

// The whole body, or the operator's text for the failure: "cancelled", "the server answered {}",
// "the server sent more than {} bytes", or the client's own words.
[[nodiscard]] std::expected<std::string, std::string> fetch(const std::string& url, std::uint64_t limit,
                                                            const std::atomic<bool>& cancel, const Progress& progress);

// `fetch` up to three times, 250 ms apart; the last failure's text, or "cancelled" once the flag is set.
[[nodiscard]] std::expected<std::string, std::string> fetch_retrying(const std::string& url, std::uint64_t limit,
                                                                     const std::atomic<bool>& cancel,
                                                                     const Progress& progress);

// Waits `pause` unless the flag is set first; answers whether it was.
bool pause_unless_cancelled(std::chrono::milliseconds pause, const std::atomic<bool>& cancel);

}  // namespace qlm_packs::install
