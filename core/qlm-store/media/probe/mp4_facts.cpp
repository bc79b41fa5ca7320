/*
 * Turns the boxes of a movie into a duration, a picture size and the longest gap between
 * keyframes. `read_facts` trusts the movie header for the duration and adds up fragments when it
 * gives zero. `read_keyframe_gap_ns` instead works from the sample tables of the chosen video
 * track. Sums are kept in a track's own timescale and turned into nanoseconds last, since tracks
 * may count time differently.
 */
#include "core/qlm-store/media/probe/mp4_facts.h"

#include <bit>
#include <map>

#include "core/qlm-base/saturating.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/probe/bytes.h"
#include "core/qlm-store/media/probe/mp4_boxes.h"

namespace qlm_store::media::mp4 {
namespace {

using qlm_base::saturating_add;

std::string_view sample_table(std::string_view trak) { return child(trak, {"mdia", "minf", "stbl"}); }

std::uint32_t timescale_of(std::string_view trak) { return timing_of(child(trak, {"mdia", "mdhd"})).timescale; }

std::uint32_t be16(std::string_view bytes, std::uint64_t offset) {
  return static_cast<std::uint32_t>(big_endian(bytes, offset, 2));
}

// A table box has a version, a count and then its entries.
constexpr std::size_t table_header = 8;

std::string_view entries_of(std::string_view table, std::size_t entry_size) {
  const std::string_view entries = slice(table, table_header, std::uint64_t{be32(table, 4)} * entry_size);
  // The slice stops at the end of the box if the count claims more, and a partial entry at its end
  // is dropped, so callers can step by whole entries.
  return entries.substr(0, entries.size() - entries.size() % entry_size);
}

qlm_domain::Dimensions picture_size(std::string_view trak) {
  // The sample descriptions are boxes that follow the table's version and count, hence the slice
  // before the search.
  const std::string_view avc = child(slice(child(sample_table(trak), {"stsd"}), table_header), {"avc1"});
  if (!avc.empty()) return {be16(avc, 24), be16(avc, 26)};
  // A track header ends in its width and height, as 16.16 numbers.
  const std::string_view header = child(trak, {"tkhd"});
  if (header.empty()) return {};
  // Reading two bytes of each four-byte number takes its whole part and leaves the fraction out.
  return {be16(header, header.size() - 8), be16(header, header.size() - 4)};
}

// Fragments. Their boxes have optional fields, in the order of the flags that announce them.

struct TrackClock {
  std::uint32_t timescale = 0;
  std::uint32_t sample_duration = 0;
  std::uint64_t position = 0;
  std::uint64_t end = 0;
};

std::uint32_t sample_duration_in(std::string_view tfhd, std::uint32_t otherwise) {
  constexpr std::uint32_t has_base_offset = 0x1, has_description = 0x2, has_duration = 0x8;
  const std::uint32_t flags = be32(tfhd, 0);
  if ((flags & has_duration) == 0) return otherwise;
  // The duration follows the flags, the track id and whichever optional fields are present: with
  // flags 0xB it lies at 8 + 8 + 4 = 20.
  return be32(tfhd, 8 + ((flags & has_base_offset) != 0 ? 8 : 0) + ((flags & has_description) != 0 ? 4 : 0));
}

std::uint64_t run_length(std::string_view trun, std::uint32_t sample_duration) {
  constexpr std::uint32_t run_fields = 0x005, sample_fields = 0xF00, has_durations = 0x100;
  const std::uint32_t flags = be32(trun, 0);
  const std::uint64_t samples = be32(trun, 4);
  if ((flags & has_durations) == 0) return samples * sample_duration;
  // Each announced field takes four bytes. With flags 0x305 a sample record is 8 bytes long and
  // the list starts at 8 + 8 = 16. The duration flag is set here, so the stride is at least 4 and
  // the loop below advances.
  const std::size_t stride = 4 * std::popcount(flags & sample_fields);
  const std::string_view listed = slice(trun, table_header + 4 * std::popcount(flags & run_fields), samples * stride);
  std::uint64_t length = 0;
  // The duration comes first in a record, so no offset within the record is needed.
  for (std::size_t at = 0; at < listed.size(); at += stride) length += be32(listed, at);
  return length;
}

void advance(TrackClock& clock, std::string_view traf) {
  // A stated decode time replaces the running position; without one, the fragment carries on where
  // the track's last one ended.
  if (const std::string_view start = child(traf, {"tfdt"}); !start.empty()) {
    clock.position = big_endian(start, 4, byte_at(start, 0) == 1 ? 8 : 4);
  }
  const std::uint32_t sample_duration = sample_duration_in(child(traf, {"tfhd"}), clock.sample_duration);
  visit_children(traf, "trun", [&](std::string_view trun) {
    clock.position = saturating_add(clock.position, run_length(trun, sample_duration));
    return true;
  });
  // A stated time can move the position backwards, so the furthest end is kept apart from it.
  clock.end = std::max(clock.end, clock.position);
}

std::uint64_t fragments_duration_ns(qlm_base::File& file, std::string_view moov) {
  std::map<std::uint32_t, TrackClock> clocks;
  visit_children(moov, "trak", [&](std::string_view trak) {
    // The clocks must be filled from the movie box before the fragments are walked, because
    // fragments are matched to them by track id and take their default duration from them.
    if (const auto id = track_id(trak)) clocks[*id].timescale = timescale_of(trak);
    return true;
  });
  visit_children(child(moov, {"mvex"}), "trex", [&](std::string_view trex) {
    // A default for a track that has no `trak` box makes a clock with timescale 0, which counts as
    // a duration of 0 below.
    clocks[be32(trex, 4)].sample_duration = be32(trex, 12);
    return true;
  });
  // This walk starts again from the top of the file. Reads seek first, so it does not matter where
  // the file was left.
  visit_top_level(file, "moof", [&](std::string_view moof) {
    visit_children(moof, "traf", [&](std::string_view traf) {
      if (const auto clock = clocks.find(be32(child(traf, {"tfhd"}), 4)); clock != clocks.end()) advance(clock->second, traf);
      return true;
    });
    return true;
  });
  std::uint64_t longest = 0;
  // Ends in different timescales cannot be compared, so each is converted before the maximum is
  // taken.
  for (const auto& [id, clock] : clocks) longest = std::max(longest, nanoseconds_of(clock.end, clock.timescale));
  return longest;
}

// Keyframes.

// Walks the time-to-sample table, whose entries are runs of samples of one duration.
class SampleClock {
 public:
  static constexpr std::size_t run_size = 8;

  explicit SampleClock(std::string_view runs) : runs_(runs) {}

  // When the sample begins, counting from 0. It only moves forward.
  std::uint64_t time_of(std::uint64_t sample) {
    for (; !runs_.empty(); runs_.remove_prefix(run_size)) {
      const std::uint64_t count = be32(runs_, 0);
      const std::uint64_t delta = be32(runs_, 4);
      // The run stays in place, since a later sample may fall in it too.
      if (sample < samples_ + count) return saturating_add(time_, (sample - samples_) * delta);
      samples_ += count;
      time_ = saturating_add(time_, count * delta);
    }
    return time_;
  }

 private:
  std::string_view runs_;
  std::uint64_t samples_ = 0;
  std::uint64_t time_ = 0;
};

std::optional<std::uint64_t> largest_sync_gap(std::string_view stts, std::string_view stss) {
  const std::string_view runs = entries_of(stts, SampleClock::run_size);
  std::uint64_t samples = 0;
  std::uint64_t duration = 0;
  std::uint64_t longest_sample = 0;
  for (std::size_t at = 0; at < runs.size(); at += SampleClock::run_size) {
    const std::uint64_t count = be32(runs, at);
    const std::uint64_t delta = be32(runs, at + 4);
    samples += count;
    duration = saturating_add(duration, count * delta);
    // A run of no samples may still state a duration, which must not count.
    if (count > 0) longest_sample = std::max(longest_sample, delta);
  }
  // Fragmented files and files without a video track end here, as their table is empty.
  if (samples == 0) return std::nullopt;
  // Without the table, every sample is a keyframe.
  if (stss.size() < table_header) return longest_sample;

  const std::string_view numbers = entries_of(stss, 4);
  SampleClock clock(runs);
  std::uint64_t last_number = 0;
  std::uint64_t last_time = 0;
  std::uint64_t gap = 0;
  for (std::size_t at = 0; at < numbers.size(); at += 4) {
    const std::uint64_t number = be32(numbers, at);
    // Keyframes are numbered from 1. Skipping zeros, repeats, steps back and numbers past the last
    // sample keeps the clock moving forward and the subtraction below from wrapping.
    if (number <= last_number || number > samples) continue;
    const std::uint64_t time = clock.time_of(number - 1);
    gap = std::max(gap, time - last_time);
    last_number = number;
    last_time = time;
  }
  // The stretch after the last keyframe counts as well. With five samples of 100 and keyframes 1
  // and 4, the gap is 300 and the tail 500 - 300 = 200, so the answer is 300.
  return std::max(gap, duration - last_time);
}

}  // namespace

ProbeFacts read_facts(qlm_base::File file) {
  ProbeFacts facts;
  visit_top_level(file, "moov", [&](std::string_view moov) {
    const Timing movie = timing_of(child(moov, {"mvhd"}));
    facts = {nanoseconds_of(movie.duration, movie.timescale), picture_size(video_track(moov))};
    if (facts.duration_ns == 0) facts.duration_ns = fragments_duration_ns(file, moov);
    // Only the first movie box is used.
    return false;
  });
  return facts;
}

std::optional<std::uint64_t> read_keyframe_gap_ns(const std::filesystem::path& path) {
  try {
    qlm_base::File file = open_regular(path);
    std::optional<std::uint64_t> gap_ns;
    visit_top_level(file, "moov", [&](std::string_view moov) {
      const std::string_view trak = video_track(moov);
      const std::string_view table = sample_table(trak);
      const auto gap = largest_sync_gap(child(table, {"stts"}), child(table, {"stss"}));
      // A timescale of 0 would convert to a gap of 0, which reads as a real answer, so the result
      // is left unset instead.
      if (const std::uint32_t timescale = timescale_of(trak); gap && timescale != 0) gap_ns = nanoseconds_of(*gap, timescale);
      return false;
    });
    return gap_ns;
  } catch (const qlm_base::FileError&) {
    return std::nullopt;
  }
}

}  // namespace qlm_store::media::mp4
