// Download attempts: a fetch thread reads the network and hands pieces to the job thread, which
// alone writes the partial file. The attempt owns its fetch thread and joins it before it ends,
// so nothing of one attempt reaches the next.
#include <fmt/format.h>

#include <thread>
#include <variant>

#include "core/qlm-base/threads/channel.h"
#include "core/qlm-base/threads/thread.h"
#include "core/qlm-listen/models/steps.h"
#include "core/qlm-net/https/client.h"

namespace qlm_listen::models {
namespace {

// Sent for an answer below 400, ahead of its data.
struct Head {
  int status = 0;
};
struct Data {
  std::string bytes;
};
// The body was read through; attempt() still compares the length.
struct End {};
// An answer of 400 or above. It ends the job instead of being retried.
struct Status {
  int code = 0;
};
// The exchange itself failed; attempt() hands the text back as a reason to retry.
struct Failed {
  std::string text;
};
using Piece = std::variant<Head, Data, End, Status, Failed>;
using Pieces = qlm_base::Channel<Piece>;

// Thrown out of the client's body callback when the attempt has let go.
struct Abandoned {};

// Runs on the fetch thread and turns one exchange into pieces. An offset of 4096 asks for
// "bytes=4096-"; offset 0 sends no Range header, so the whole file is requested.
void fetch(const std::string& url, std::uint64_t offset, Pieces& pieces, const std::atomic<bool>& stop) {
  namespace https = qlm_net::https;
  https::Request request;
  request.url = url;
  if (offset != 0) request.headers.emplace_back("Range", fmt::format("bytes={}-", offset));
  request.limits = {.connect = std::chrono::seconds(30),
                    .head = std::chrono::seconds(60),
                    .body = std::chrono::seconds(3600),
                    .total = std::chrono::milliseconds(0)};
  request.max_redirects = 10;
  request.cancel = &stop;
  // The body callback returns nothing, so throwing is how it gets out once the queue refuses a
  // piece.
  const auto give = [&](Piece piece) {
    if (!pieces.send(std::move(piece))) throw Abandoned{};
  };
  const https::Receiver receiver{
      .head =
          [&](const https::Head& head) {
            if (head.status >= 400) {
              give(Status{head.status});
              return false;
            }
            give(Head{head.status});
            return true;
          },
      .body =
          [&](std::string_view bytes) {
            // Cuts large blocks so that no piece exceeds chunk_bytes, and copies the bytes because
            // the view belongs to the client.
            while (!bytes.empty()) {
              const std::size_t take = std::min(bytes.size(), chunk_bytes);
              give(Data{std::string(bytes.substr(0, take))});
              bytes.remove_prefix(take);
            }
          },
  };
  try {
    const auto exchanged = https::exchange(request, receiver);
    if (!exchanged) {
      give(Failed{exchanged.error().sentence});
    } else if (exchanged->body_read) {
      give(End{});
    }
  } catch (const Abandoned&) {
  }
}

// The fetch thread of one attempt, stopped and joined when the attempt ends.
class Fetcher {
 public:
  Fetcher(const std::string& url, std::uint64_t offset)
      : thread_([this, url, offset] {
          qlm_base::name_this_thread("qlm-listen-fetch");
          fetch(url, offset, pieces_, stop_);
          // The end of the queue tells the attempt that nothing more will come.
          pieces_.close();
        }) {}
  // The thread holds a pointer to this object, so it must stay where it was built.
  Fetcher(const Fetcher&) = delete;
  Fetcher& operator=(const Fetcher&) = delete;
  // The order matters: the flag stops the exchange and the closed queue makes give() throw, and
  // only then can the join be sure to end. Joining first could wait on a fetch that nobody reads
  // from.
  ~Fetcher() {
    stop_.store(true);
    pieces_.close();
    thread_.join();
  }

  Pieces& pieces() { return pieces_; }

 private:
  // Declared, like the flag, before the thread, so both exist when it starts using them.
  Pieces pieces_{fetch_queue_pieces};
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// One attempt: nothing when the partial file is complete, else a failure worth retrying.
using Attempt = std::expected<std::optional<std::string>, JobError>;

Attempt attempt(Context& context, const Entry& entry, const std::filesystem::path& partial) {
  const std::uint64_t size = *entry.size;
  // The length on disk is the resume point. For a size of 1000, a partial file of 400 bytes
  // resumes at 400, one of 1000 needs no network, and one of 1001 is deleted and started over.
  std::uint64_t offset = length_of(partial).value_or(0);
  if (offset > size) {
    try {
      qlm_base::remove_file(partial);
    } catch (const qlm_base::FileError& error) {
      return std::unexpected(io_err(entry.file, error));
    }
    offset = 0;
  }
  if (offset == size) return std::nullopt;

  std::unique_ptr<Fetcher> fetcher;
  try {
    // Owned by this scope, so each return below stops and joins the fetch thread.
    fetcher = std::make_unique<Fetcher>(entry.url, offset);
  } catch (const std::system_error& error) {
    return std::unexpected(JobError::write(entry.file, error.what()));
  }
  std::optional<qlm_base::File> file;
  auto last_piece = std::chrono::steady_clock::now();
  if (context.cancelled()) return std::unexpected(JobError::cancelled());
  for (;;) {
    // Short waits let a stall or a cancel be noticed while no data comes.
    auto received = fetcher->pieces().receive_for(poll);
    if (!received) {
      // The fetch thread closes the queue when it ends, so this means it ended without a closing
      // piece.
      if (received.error() == qlm_base::ReceiveFailure::closed) return std::optional<std::string>("the connection ended");
      if (std::chrono::steady_clock::now() - last_piece >= context.timings.stall) {
        return std::optional<std::string>(fmt::format(
            "no data for {} s", std::chrono::duration_cast<std::chrono::seconds>(context.timings.stall).count()));
      }
      if (context.cancelled()) return std::unexpected(JobError::cancelled());
      continue;
    }
    Piece& piece = *received;
    if (const auto* head = std::get_if<Head>(&piece)) {
      try {
        // Appending is right only for a partial answer. If the server ignores the range and
        // answers 200, its body starts at byte 0, so the file is begun again; appending would put
        // the start of the file after the bytes already there.
        if (offset > 0 && head->status == 206) {
          file = qlm_base::File::append(partial);
        } else {
          file = qlm_base::File::create(partial, 0666);
          offset = 0;
        }
      } catch (const qlm_base::FileError& error) {
        return std::unexpected(io_err(entry.file, error));
      }
    } else if (auto* data = std::get_if<Data>(&piece)) {
      if (!file) return std::optional<std::string>("a body arrived before its head");
      // A server that sends more than the pinned length is stopped one byte past it: that byte
      // proves the mismatch, and the disk is not filled with the rest.
      std::string_view bytes = data->bytes;
      // With size 1000 and offset 990, a piece of 20 bytes is cut to 11, leaving 1001 on disk. The
      // attempt then counts as finished, and the verify step decides about the file.
      const bool too_long = offset + bytes.size() > size;
      if (too_long) bytes = bytes.substr(0, size + 1 - offset);
      try {
        file->write(bytes);
      } catch (const qlm_base::FileError& error) {
        return std::unexpected(io_err(entry.file, error));
      }
      offset += bytes.size();
      // context.done holds the bytes of the entries before this one, so progress spans the whole
      // job.
      context.report(entry, context.done + offset);
      if (too_long) return std::nullopt;
    } else if (std::holds_alternative<End>(piece)) {
      // What was written stays, and the next attempt resumes after it.
      if (offset < size) return std::optional<std::string>("the connection ended early");
      return std::nullopt;
    } else if (const auto* status = std::get_if<Status>(&piece)) {
      return std::unexpected(JobError::stopped(entry.file, fmt::format("the server answered {}", status->code)));
    } else if (auto* failed = std::get_if<Failed>(&piece)) {
      return std::optional<std::string>(std::move(failed->text));
    }
    // Any piece counts as a sign of life, so the stall time measures silence and not the length of
    // the download.
    last_piece = std::chrono::steady_clock::now();
    if (context.cancelled()) return std::unexpected(JobError::cancelled());
  }
}

}  // namespace

// Repeats attempts until the file is complete or the error is final. Only attempts in a row that
// gain nothing count as failures: with retries at 3, the fourth such attempt gives up, while a
// shaky connection that keeps adding bytes may go on.
Step download(Context& context, const Entry& entry, const std::filesystem::path& partial) {
  std::uint32_t failures = 0;
  for (;;) {
    const std::uint64_t have = length_of(partial).value_or(0);
    Attempt outcome = attempt(context, entry, partial);
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    if (!*outcome) return {};
    const auto now_have = length_of(partial);
    // Measured on disk. A file of 500 bytes that was begun again and reached 300 has gained
    // nothing and counts as a failure.
    if (now_have && *now_have > have) {
      failures = 0;
    } else if (++failures > context.timings.retries) {
      return std::unexpected(JobError::stopped(entry.file, std::move(**outcome)));
    }
    const auto until = std::chrono::steady_clock::now() + context.timings.retry_wait;
    // The wait is slept in naps of at most poll, so a cancel need not sit out the whole of it.
    for (auto now = std::chrono::steady_clock::now(); now < until; now = std::chrono::steady_clock::now()) {
      if (context.cancelled()) return std::unexpected(JobError::cancelled());
      std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(poll, until - now));
    }
  }
}

}  // namespace qlm_listen::models
