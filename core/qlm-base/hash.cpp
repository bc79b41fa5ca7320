#include "core/qlm-base/hash.h"

#include <blake3.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "core/qlm-base/blake3_nodes.h"
#include "core/qlm-base/scope_guard.h"
#include "core/qlm-base/threads/thread.h"

namespace qlm_base {

struct Blake3::State : blake3_hasher {};

Blake3::Blake3() : state_(std::make_unique_for_overwrite<State>()) {
  // The hasher's later calls are on this thread, or on one that the hasher was handed to.
  blake3_nodes::look_up_vector_instructions_once();
  blake3_hasher_init(state_.get());
}

Blake3::~Blake3() = default;

Blake3& Blake3::update(std::string_view bytes) {
  blake3_hasher_update(state_.get(), bytes.data(), bytes.size());
  return *this;
}

Blake3& Blake3::update(std::span<const std::uint8_t> bytes) {
  blake3_hasher_update(state_.get(), bytes.data(), bytes.size());
  return *this;
}

Digest Blake3::finish() const {
  Digest digest{};
  blake3_hasher_finalize(state_.get(), digest.data(), digest.size());
  return digest;
}

namespace {

// BLAKE3 splits its input into chunks of 1,024 bytes, hashes each on its own, and joins the results
// pairwise, level by level, an odd one at the end going up a level as it is. A mebibyte is 1,024 whole
// chunks, and so a whole subtree: the mebibytes can be hashed apart, each to its chaining value,
// and the values joined in the same way. Only the last join is the root.
constexpr std::size_t segment_bytes = std::size_t{1} << 20;
using blake3_nodes::chunk_bytes;
using blake3_nodes::value_bytes;
constexpr std::size_t segment_chunks = segment_bytes / chunk_bytes;
// Each thread takes this many mebibytes of a round; `go_on` is asked between rounds.
constexpr std::size_t segments_per_thread = 16;

using Values = std::vector<std::uint8_t>;  // Chaining values, 32 bytes each, end to end.

std::uint8_t* value_at(Values& values, std::size_t index) { return values.data() + index * value_bytes; }

// One level of joins, `from` to `to`: `count` values become half as many, an odd last one kept.
std::size_t join_level(Values& from, std::size_t count, Values& to) {
  const std::size_t pairs = count / 2;
  to.resize(std::max(to.size(), (pairs + 1) * value_bytes));
  blake3_nodes::parents(from.data(), pairs, to.data());
  if (count % 2 != 0) std::memcpy(value_at(to, pairs), value_at(from, count - 1), value_bytes);
  return pairs + count % 2;
}

// Joins the values down to `left` of them, swapping the two buffers as it goes; answers where they are.
Values& join_down_to(Values& values, std::size_t count, Values& spare, std::size_t left) {
  Values* from = &values;
  Values* to = &spare;
  while (count > left) {
    count = join_level(*from, count, *to);
    std::swap(from, to);
  }
  return *from;
}

// The chaining value of one mebibyte, or of the shorter stretch that ends the input.
void hash_segment(const std::uint8_t* bytes, std::size_t size, std::uint64_t first_chunk, Values& chunks,
                  Values& spare, std::uint8_t* value) {
  const std::size_t whole = size / chunk_bytes;
  const std::size_t count = whole + (size % chunk_bytes != 0 ? 1 : 0);
  chunks.resize(std::max(chunks.size(), count * value_bytes));
  std::array<const std::uint8_t*, segment_chunks> inputs{};
  for (std::size_t index = 0; index < whole; ++index) inputs[index] = bytes + index * chunk_bytes;
  blake3_nodes::whole_chunks(std::span(inputs.data(), whole), first_chunk, chunks.data());
  if (whole < count) {
    blake3_nodes::last_chunk(bytes + whole * chunk_bytes, size - whole * chunk_bytes, first_chunk + whole,
                             value_at(chunks, whole));
  }
  std::memcpy(value, join_down_to(chunks, count, spare, 1).data(), value_bytes);
}

}  // namespace

std::optional<Digest> blake3_by_mebibytes(std::uint64_t size, unsigned threads,
                                          const std::function<bool(std::uint64_t, std::span<char>)>& read,
                                          const std::function<bool()>& go_on) {
  const std::uint64_t segments = (size + segment_bytes - 1) / segment_bytes;
  if (segments < 2) {
    // A single subtree is the root itself, which the plain hasher finishes.
    std::vector<char> bytes(size);
    if (!read(0, bytes) || (size > 0 && !go_on())) return std::nullopt;
    return Blake3().update(std::string_view(bytes.data(), bytes.size())).finish();
  }
  threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, segments));
  const std::uint64_t per_round = std::uint64_t{threads} * segments_per_thread;

  Values values(segments * value_bytes);
  std::atomic<std::uint64_t> next{0};
  std::uint64_t round_end = 0;
  bool finished = false;
  std::atomic<bool> fell_short{false};
  std::mutex failure_lock;
  std::exception_ptr failure;

  // Each thread reads and hashes a mebibyte at a time into buffers of its own.
  struct Scratch {
    std::unique_ptr<std::uint8_t[]> bytes = std::make_unique_for_overwrite<std::uint8_t[]>(segment_bytes);
    Values chunks;
    Values spare;
  };
  const auto work = [&](Scratch& scratch) {
    try {
      for (std::uint64_t segment; !fell_short && (segment = next.fetch_add(1)) < round_end;) {
        const std::uint64_t offset = segment * segment_bytes;
        const std::size_t length = std::min<std::uint64_t>(segment_bytes, size - offset);
        if (!read(offset, {reinterpret_cast<char*>(scratch.bytes.get()), length})) {
          fell_short = true;
          break;
        }
        hash_segment(scratch.bytes.get(), length, segment * segment_chunks, scratch.chunks, scratch.spare,
                     value_at(values, segment));
      }
    } catch (...) {
      const std::scoped_lock hold(failure_lock);
      if (!failure) failure = std::current_exception();
      fell_short = true;
    }
  };

  // The helpers wait for a round under a plain lock: the library's barrier wakes its waiters late.
  std::vector<Scratch> scratch(threads);
  std::mutex turn_lock;
  std::condition_variable round_begun;
  std::condition_variable round_done;
  std::uint64_t round = 0;
  std::size_t busy = 0;
  std::vector<std::jthread> helpers;
  helpers.reserve(threads);
  const ScopeGuard release([&] {
    {
      const std::scoped_lock hold(turn_lock);
      finished = true;
    }
    round_begun.notify_all();
  });
  for (unsigned helper = 1; helper < threads; ++helper) {
    try {
      helpers.push_back(start_thread("qlm-hash", [&, helper] {
        std::uint64_t seen = 0;
        while (true) {
          {
            std::unique_lock hold(turn_lock);
            round_begun.wait(hold, [&] { return finished || round != seen; });
            if (finished) return;
            seen = round;
          }
          work(scratch[helper]);
          const std::scoped_lock hold(turn_lock);
          if (--busy == 0) round_done.notify_one();
        }
      }));
    } catch (const std::system_error&) {
      break;  // Without more threads, those there are do the work.
    }
  }

  for (std::uint64_t start = 0; start < segments; start = round_end) {
    {
      const std::scoped_lock hold(turn_lock);
      next = start;
      round_end = std::min(start + per_round, segments);
      busy = helpers.size();
      ++round;
    }
    round_begun.notify_all();
    work(scratch[0]);
    {
      std::unique_lock hold(turn_lock);
      round_done.wait(hold, [&] { return busy == 0; });
    }
    if (failure) std::rethrow_exception(failure);
    if (fell_short) return std::nullopt;
    for (std::uint64_t segment = start; segment < round_end; ++segment) {
      if (!go_on()) return std::nullopt;
    }
  }

  Values spare;
  return blake3_nodes::root(join_down_to(values, segments, spare, 2).data());
}

// OpenSSL's SHA-256 runs several times faster here than libsodium's portable one.
struct Sha256::State {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();
  }
}

Sha256::~Sha256() = default;

Sha256& Sha256::update(std::string_view bytes) {
  EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
  return *this;
}

Digest Sha256::finish() const {
  State spent;  // Finishing ends the context it is given, so finish a copy.
  if (spent.context == nullptr || EVP_MD_CTX_copy_ex(spent.context, state_->context) != 1) {
    throw std::bad_alloc();
  }
  Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(spent.context, digest.data(), &length);
  return digest;
}

Digest blake3(std::string_view bytes) { return Blake3().update(bytes).finish(); }

Digest sha256(std::string_view bytes) { return Sha256().update(bytes).finish(); }

std::uint64_t leading_u64(const Digest& digest) {
  std::uint64_t value = 0;
  std::memcpy(&value, digest.data(), sizeof value);
  return value;
}

}  // namespace qlm_base
