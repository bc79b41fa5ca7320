/*
 * Walks the nested boxes of an MP4 file, on disk at the top level and in memory below it.
 * `extent_of` checks a box against the space left in its container, and both walks rely on it to
 * stop. `child` builds paths out of `visit_children`, and the header readers take the payloads it
 * finds. Views handed out point into the caller's payload, so they last no longer than that buffer
 * does.
 */
#include "core/qlm-store/media/probe/mp4_boxes.h"

#include "core/qlm-store/media/probe/bytes.h"

namespace qlm_store::media::mp4 {
namespace {

constexpr std::size_t short_header = 8;
constexpr std::size_t long_header = 16;
constexpr std::uint64_t max_payload = std::uint64_t{256} << 20;

struct Extent {
  std::uint64_t header = 0;
  std::uint64_t size = 0;

  [[nodiscard]] std::uint64_t payload() const { return size - header; }
};

// The box that `bytes` begin, in a container with `remaining` bytes left.
std::optional<Extent> extent_of(std::string_view bytes, std::uint64_t remaining) {
  // A size of 0 means that the box runs to the end of its container, and 1 that the real size
  // follows the type as eight bytes.
  Extent box{short_header, be32(bytes, 0)};
  if (box.size == 0) {
    box.size = remaining;
  } else if (box.size == 1) {
    box = {long_header, big_endian(bytes, short_header, 8)};
  }
  // A size no smaller than the header keeps `payload()` from wrapping below zero and moves a walk
  // on by at least 8 bytes, so it cannot loop in place.
  if (bytes.size() < box.header || box.size < box.header || box.size > remaining) return std::nullopt;
  return box;
}

// Track, movie and media headers all begin with a version and two times, whose width it decides.
std::optional<std::size_t> time_width(std::string_view header) {
  const std::uint8_t version = byte_at(header, 0);
  if (header.empty() || version > 1) return std::nullopt;
  return version == 0 ? 4 : 8;
}

// Counts the version and flags word, then the two times: 12 for version 0 and 20 for version 1.
std::size_t after_times(std::size_t width) { return 4 + 2 * width; }

}  // namespace

void visit_top_level(qlm_base::File& file, std::string_view type, const BoxVisitor& visit) {
  const std::uint64_t size = file.info().size;
  for (std::uint64_t offset = 0; offset < size;) {
    const std::string header = read_at(file, offset, long_header);
    const auto box = extent_of(header, size - offset);
    if (!box) return;
    if (has_at(header, 4, type)) {
      // An oversized payload ends the whole walk, just as a visitor answering false does; later
      // boxes of the same type are not tried.
      if (box->payload() > max_payload || !visit(read_at(file, offset + box->header, box->payload()))) return;
    }
    offset += box->size;
  }
}

void visit_children(std::string_view payload, std::string_view type, const BoxVisitor& visit) {
  while (const auto box = extent_of(payload, payload.size())) {
    if (has_at(payload, 4, type) && !visit(slice(payload, box->header, box->payload()))) return;
    payload.remove_prefix(box->size);
  }
}

std::string_view child(std::string_view payload, std::initializer_list<std::string_view> path) {
  for (const std::string_view type : path) {
    // The payload is emptied before the search, so a missing step leaves it empty and the
    // remaining steps find nothing. Answering false keeps the first match.
    visit_children(std::exchange(payload, {}), type, [&](std::string_view found) {
      payload = found;
      return false;
    });
  }
  return payload;
}

Timing timing_of(std::string_view header) {
  const auto width = time_width(header);
  if (!width) return {};
  // The timescale comes before the duration: at 12 and 16 in version 0, at 20 and 24 in version 1.
  return {be32(header, after_times(*width)), big_endian(header, after_times(*width) + 4, *width)};
}

std::optional<std::uint32_t> track_id(std::string_view trak) {
  const std::string_view header = child(trak, {"tkhd"});
  const auto width = time_width(header);
  if (!width || header.size() < after_times(*width) + 4) return std::nullopt;
  return be32(header, after_times(*width));
}

std::string_view video_track(std::string_view moov) {
  std::string_view chosen;
  visit_children(moov, "trak", [&](std::string_view trak) {
    const auto id = track_id(trak);
    // The handler type follows two four-byte fields. A chosen track is known to have an id, and
    // the strict comparison keeps the earlier of two tracks that share one.
    if (id && has_at(child(trak, {"mdia", "hdlr"}), 8, "vide") && (chosen.empty() || id < track_id(chosen))) chosen = trak;
    return true;
  });
  return chosen;
}

}  // namespace qlm_store::media::mp4
