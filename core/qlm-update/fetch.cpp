/*
 * Streams the body of an address to a sink, from a local file or over an HTTP exchange, after
 * checking that its scheme is accepted. Both routes announce the opening before the first piece
 * and report failures as the same error type. The capped reader is built on the same streaming
 * call and ends it early by throwing from its own sink.
 */
#include "core/qlm-update/fetch.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "core/qlm-base/descriptor.h"
#include "core/qlm-base/error.h"
#include "core/qlm-net/https/client.h"

namespace qlm_update::fetch {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

FetchError other(std::string text) { return {FetchError::Kind::other, std::move(text)}; }

std::expected<void, FetchError> open_file(const std::string& path, const Sink& sink,
                                          const std::atomic<bool>* cancel) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // Saved at once, because building the text and looking at the folder can both change errno.
    const int error = errno;
    const std::string text = path + ": " + qlm_base::os_error_text(error);
    const auto parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A bare name such as "latest.json" has an empty parent, so the current folder is looked at
    // instead. When the folder is absent too, for example on an unmounted disk, the failure is
    // `other` and not `missing`.
    const bool parent_exists = std::filesystem::is_directory(parent.empty() ? "." : parent, ignored);
    if (error == ENOENT && parent_exists) return std::unexpected(FetchError{FetchError::Kind::missing, text});
    return std::unexpected(other(text));
  }
  const qlm_base::Descriptor owned(descriptor);
  if (sink.opened) sink.opened();
  std::vector<char> buffer(piece_bytes);
  for (;;) {
    if (cancel != nullptr && cancel->load()) return std::unexpected(other("cancelled"));
    const ssize_t got = ::read(owned.get(), buffer.data(), buffer.size());
    if (got < 0) {
      // A signal arrived before any byte was read; the loop goes round again, past the cancel
      // check.
      if (errno == EINTR) continue;
      return std::unexpected(other(qlm_base::os_error_text(errno)));
    }
    if (got == 0) return {};
    sink.piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
}

}  // namespace

std::optional<std::string> file_path(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (!url.starts_with(scheme)) return std::nullopt;
  std::string_view rest = url.substr(scheme.size());
  if (rest.size() > 8 && rest.starts_with("localhost")) rest.remove_prefix(9);
  // A drive letter after the slash: "/C:/a.json" becomes "C:/a.json".
  if (rest.size() >= 3 && rest[0] == '/' && rest[2] == ':') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

std::expected<void, FetchError> open(std::string_view url, bool allow_plain, std::chrono::nanoseconds limit,
                                     const Sink& sink, const std::atomic<bool>* cancel) {
  const bool plain = url.starts_with("http://") || url.starts_with("file://");
  if (!url.starts_with("https://") && !(allow_plain && plain)) {
    return std::unexpected(other("the address isn't one this build reads"));
  }
  if (url.starts_with("file://")) {
    const auto path = file_path(url);
    if (!path) return std::unexpected(other("the address isn't a file"));
    return open_file(*path, sink, cancel);
  }

  qlm_net::https::Request request{.url = std::string(url), .max_redirects = 10, .allow_plain = allow_plain};
  // The cast drops whatever is below a millisecond: a limit of 1,500,000 ns becomes 1 ms.
  request.limits = {.connect = connect_limit,
                    .head = head_limit,
                    .body = milliseconds(0),
                    .total = duration_cast<milliseconds>(limit)};
  request.cancel = cancel;
  // Carries the status out of the head callback, which can only answer yes or no, to the checks
  // after the exchange.
  std::optional<int> refused_status;
  const qlm_net::https::Receiver receiver{
      .head =
          [&](const qlm_net::https::Head& head) {
            // Refusing here keeps `opened` from being called, so the sink never takes an error
            // answer for the start of a body.
            if (head.status >= 400 && head.status <= 599) {
              refused_status = head.status;
              return false;
            }
            if (sink.opened) sink.opened();
            return true;
          },
      .body = [&](std::string_view piece) { sink.piece(piece); },
  };
  const auto exchanged = qlm_net::https::exchange(request, receiver);
  // A failed exchange is reported ahead of any refused status.
  if (!exchanged) return std::unexpected(other(exchanged.error().sentence));
  if (refused_status == 404)
    return std::unexpected(FetchError{FetchError::Kind::missing, "the server answered 404"});
  if (refused_status) return std::unexpected(other(fmt::format("the server answered {}", *refused_status)));
  return {};
}

std::expected<std::string, FetchError> read_capped(std::string_view url, bool allow_plain, std::uint64_t cap,
                                                   std::chrono::nanoseconds limit,
                                                   const std::atomic<bool>* cancel) {
  struct Capped {};
  std::string body;
  const Sink sink{.piece = [&](std::string_view piece) {
    // Keeps at most one byte over the cap, which is enough to prove the excess. With a cap of 10
    // and 8 bytes held, a piece of 5 adds 3, and the resulting 11 throws; a body of exactly 10
    // passes.
    body.append(piece.substr(0, std::min<std::uint64_t>(piece.size(), cap + 1 - body.size())));
    if (body.size() > cap) throw Capped{};
  }};
  try {
    if (auto opened = open(url, allow_plain, limit, sink, cancel); !opened)
      return std::unexpected(opened.error());
  } catch (const Capped&) {
    return std::unexpected(other(fmt::format("more than {} bytes arrived", cap)));
  }
  return body;
}

}  // namespace qlm_update::fetch
