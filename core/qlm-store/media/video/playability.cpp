/*
 * Turns what the decoder reported about a video into a verdict, and keeps that verdict in the
 * media_playability table. `judge` touches neither disk nor index: the caller measures the gap
 * with `keyframe_gap_ns`, passes it in, and hands the result to `record`. `judge` leaves
 * `container_codec` empty, so whoever knows it fills it in before recording. `pending` then finds
 * the videos whose stored state still calls for a check.
 */
#include "core/qlm-store/media/video/playability.h"

#include <fmt/format.h>

#include <cmath>

#include "core/qlm-base/clock.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-domain/enum_names.h"
#include "core/qlm-store/media/media_rows.h"
#include "core/qlm-store/media/probe/bytes.h"
#include "core/qlm-store/media/probe/mp4_facts.h"

namespace qlm_store::playability {
namespace {

using media::VideoCodec;
using qlm_domain::MediaId;

constexpr std::uint64_t pixels_of_4k = 3840 * 2160;
constexpr float heavy_frame_rate = 59;
constexpr std::uint32_t ordinary_bit_depth = 8;

// In the order of `State`. The query in `pending` spells out 'checking' and 'cant_play' itself, so
// a changed text must change there too.
constexpr qlm_domain::EnumNames<State, State::MayStutter> playability_state_texts{
    {"checking", "ready", "cant_play", "may_stutter"}};
constexpr qlm_domain::EnumNames<VideoCodec, VideoCodec::Av1> codec_texts{{"h264", "hevc", "vp8", "vp9", "av1"}};

State state_at(const Row& row, int column) {
  return media::known_value(playability_state_texts, "media_playability.state", row.text(column));
}

// An empty answer is what `judge` takes as ready, so a new reason added here also changes the
// state. Both can apply: 3840x2160 in 10 bits at 59.94 fps gives "4K 10-bit at 60 fps", and a long
// keyframe gap is joined after it.
std::string stutter_reasons(const VideoFacts& facts, std::uint64_t gap_ns) {
  std::vector<std::string> reasons;
  if (is_heavy(facts.size, facts.frame_rate)) {
    const std::string depth = facts.bit_depth > ordinary_bit_depth ? fmt::format("{}-bit ", facts.bit_depth) : "";
    reasons.push_back(fmt::format("4K {}at {:.0f} fps", depth, std::round(facts.frame_rate)));
  }
  if (gap_ns > max_keyframe_gap_ns) {
    // Adding half a second before dividing rounds to the nearest second, so 7.6 s reads as 8. The
    // addition saturates, because a huge gap would otherwise wrap round to a small one.
    const std::uint64_t seconds = qlm_base::saturating_add(gap_ns, media::second_ns / 2) / media::second_ns;
    reasons.push_back(fmt::format("Keyframes {} s apart", seconds));
  }
  return qlm_base::join(reasons, " · ");
}

}  // namespace

bool is_heavy(qlm_domain::Dimensions size, float frame_rate) {
  // Widened before multiplying, since a 32-bit product could wrap. Counting pixels lets an upright
  // 2160x3840 video qualify too. A rate of 59.94 passes, and 50 does not.
  return std::uint64_t{size.width} * size.height >= pixels_of_4k && frame_rate >= heavy_frame_rate;
}

std::optional<std::uint64_t> keyframe_gap_ns(const std::filesystem::path& path, std::string_view mime) {
  // Other containers give nothing, which `judge` counts as a gap of zero, so they are not marked
  // down for their keyframes.
  return media::is_mp4_video(mime) ? media::mp4::read_keyframe_gap_ns(path) : std::nullopt;
}

Playability judge(const Report& report, std::optional<std::uint64_t> keyframe_gap_ns) {
  // Facts that came with an unfinished report are dropped along with it.
  if (report.outcome == Report::Outcome::Checking) return {};
  const std::uint64_t gap_ns = keyframe_gap_ns.value_or(0);
  // The stored gap is cut to whole milliseconds, while the limit is tested in nanoseconds. A gap
  // 400 ns over five seconds may stutter, yet is stored as 5000 ms, so the state cannot be worked
  // out again from the row.
  Playability judged{.facts = report.facts, .keyframe_gap_ms = gap_ns / media::millisecond_ns};
  if (report.outcome == Report::Outcome::Refused) {
    judged.state = State::CantPlay;
    judged.reason = qlm_base::trim(report.refusal);
  } else {
    judged.reason = stutter_reasons(report.facts, gap_ns);
    judged.state = judged.reason.empty() ? State::Ready : State::MayStutter;
  }
  return judged;
}

void record(Db& db, MediaId id, const Playability& playability) {
  if (media::get_listed(db, id).item.kind != qlm_domain::MediaKind::Video) {
    throw StoreError::wrong_state(fmt::format("media {} is not a video, so it has no playability", id));
  }
  const VideoFacts& facts = playability.facts;
  in_context(fmt::format("record playability of media {}", id), [&] {
    // Replaces the row whole instead of merging, so a field left at its default overwrites what an
    // earlier report stored.
    db.execute(
        "INSERT OR REPLACE INTO media_playability (media_id, state, reason, codec, width, height, frame_rate,"
        " bit_depth, keyframe_gap_ms, container_codec, checked_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "?9, ?10, ?11)",
        id, playability_state_texts.of(playability.state), playability.reason, facts.codec, facts.size.width,
        facts.size.height, double{facts.frame_rate}, facts.bit_depth, playability.keyframe_gap_ms,
        playability.container_codec ? codec_texts.of(*playability.container_codec) : "",
        qlm_base::unix_seconds());
  });
}

std::optional<Playability> read(Db& db, MediaId id) {
  return in_context(fmt::format("read playability of media {}", id), [&] {
    // Columns are read by position below, so the select list and the indices must change together.
    return db
        .query("SELECT state, reason, codec, width, height, frame_rate, bit_depth, keyframe_gap_ms, container_codec"
               " FROM media_playability WHERE media_id = ?1",
               id)
        .first([](const Row& row) {
          return Playability{.state = state_at(row, 0),
                             .reason = row.text(1),
                             .facts = {.codec = row.text(2),
                                       .size = {row.get<std::uint32_t>(3), row.get<std::uint32_t>(4)},
                                       .frame_rate = row.get<float>(5),
                                       .bit_depth = row.get<std::uint32_t>(6)},
                             .keyframe_gap_ms = qlm_base::saturating_cast<std::uint64_t>(row.integer(7)),
                             .container_codec = codec_texts.find(row.bytes(8))};
        });
  });
}

std::vector<Pending> pending(Db& db) {
  return in_context("list videos to check", [&] {
    // The left join keeps videos without a playability row; their state is NULL. The id settles
    // the order of those added at the same moment.
    return db
        .query("SELECT media.id, state FROM media LEFT JOIN media_playability ON media_id = media.id"
               " WHERE kind = 'video' AND status <> 'missing' AND (state IS NULL OR state IN ('checking', 'cant_play'))"
               " ORDER BY added_at, media.id")
        .all([](const Row& row) {
          return Pending{id_at<MediaId>(row, 0), row.is_null(1) ? std::nullopt : std::optional(state_at(row, 1))};
        });
  });
}

}  // namespace qlm_store::playability
