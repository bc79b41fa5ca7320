// BLAKE3 of bytes that end in a long run of zeros, without hashing the zeros.
//
// BLAKE3 is a binary tree over 1 KiB chunks, and the chaining value of a subtree depends only on its
// bytes and on where it starts. A subtree that holds nothing but zeros therefore has the same value
// in every input that has zeros there, so those values are worked out once and remembered. The
// tree is put together here a level at a time, from its nodes.
#include "core/qlm-base/blake3_tree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/qlm-base/blake3_nodes.h"

namespace qlm_base {
namespace {

using blake3_nodes::chunk_bytes;
constexpr std::size_t chaining_bytes = blake3_nodes::value_bytes;

// Chaining values, one after another, so that two neighbours make a parent node's block.
using ChainingValues = std::vector<std::uint8_t>;

// The values of the chunks at `chunks`, numbered from `first`.
void add_chunks(std::span<const std::uint8_t* const> chunks, std::uint64_t first, ChainingValues& values) {
  const std::size_t at = values.size();
  values.resize(at + chunks.size() * chaining_bytes);
  blake3_nodes::whole_chunks(chunks, first, values.data() + at);
}

// The values of the level above: a parent for each neighbouring pair of `level` (whole pairs only).
ChainingValues parents(const ChainingValues& level) {
  const std::size_t count = level.size() / (2 * chaining_bytes);
  ChainingValues above(count * chaining_bytes);
  blake3_nodes::parents(level.data(), count, above.data());
  return above;
}

// The values of every all-zero subtree of an input of 2^height chunks, by level, leaves first.
using ZeroTree = std::vector<ChainingValues>;

ZeroTree zero_tree(unsigned height) {
  static constexpr std::array<std::uint8_t, chunk_bytes> zeros{};
  const std::vector<const std::uint8_t*> chunks(std::size_t{1} << height, zeros.data());
  ZeroTree tree(1);
  add_chunks(chunks, 0, tree.front());
  while (tree.size() < height) tree.push_back(parents(tree.back()));
  return tree;
}

// Kept for the process: one small tree for each size of input asked for (256 KiB for 4 MiB).
std::shared_ptr<const ZeroTree> zero_tree_of(unsigned height) {
  static std::mutex mutex;
  static std::map<unsigned, std::shared_ptr<const ZeroTree>> trees;
  const std::lock_guard lock(mutex);
  auto& tree = trees[height];
  if (!tree) tree = std::make_shared<const ZeroTree>(zero_tree(height));
  return tree;
}

void append_value(ChainingValues& level, const ChainingValues& from, std::size_t index) {
  const auto value = from.begin() + static_cast<std::ptrdiff_t>(index * chaining_bytes);
  level.insert(level.end(), value, value + chaining_bytes);
}

Digest plain_zero_tail(std::span<const std::uint8_t> head, std::size_t total) {
  static constexpr std::array<std::uint8_t, 16 * 1024> zeros{};
  Blake3 hasher;
  hasher.update(head);
  for (std::size_t left = total - head.size(); left > 0;) {
    const std::size_t step = std::min(left, zeros.size());
    hasher.update(std::span(zeros.data(), step));
    left -= step;
  }
  return hasher.finish();
}

}  // namespace

Digest blake3_zero_tail(std::span<const std::uint8_t> head, std::size_t total) {
  head = head.first(std::min(head.size(), total));
  const bool tree_of_chunks =
      total >= 2 * chunk_bytes && total % chunk_bytes == 0 && std::has_single_bit(total / chunk_bytes);
  if (head.size() % chunk_bytes != 0 || !tree_of_chunks) return plain_zero_tail(head, total);

  const auto height = static_cast<unsigned>(std::countr_zero(total / chunk_bytes));
  const std::shared_ptr<const ZeroTree> zeros = zero_tree_of(height);

  std::vector<const std::uint8_t*> chunks(head.size() / chunk_bytes);
  for (std::size_t chunk = 0; chunk < chunks.size(); ++chunk)
    chunks[chunk] = head.data() + chunk * chunk_bytes;
  ChainingValues level;
  add_chunks(chunks, 0, level);
  // Below the root, each level is the head's subtrees then zeros: an odd one out is paired with the
  // zero subtree beside it, and a level with nothing of the head left is all zeros.
  for (unsigned below = 0; below + 1 < height; ++below) {
    const std::size_t count = level.size() / chaining_bytes;
    if (count == 0) break;
    if (count % 2 == 1) append_value(level, (*zeros)[below], count);
    level = parents(level);
  }
  for (std::size_t count = level.size() / chaining_bytes; count < 2; ++count)
    append_value(level, zeros->back(), count);

  return blake3_nodes::root(level.data());
}

}  // namespace qlm_base
