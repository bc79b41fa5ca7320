/*
 * Finds the codec, picture size and frame rate of a video in a Matroska or AVI file from one block
 * read at its start. `sniff` picks the parser by the leading bytes. Both parsers work by taking
 * items off the front of a view, and the nested views all point into that one block, which
 * outlives them. The first video track with a known codec wins in Matroska, while AVI is decided
 * by its first video stream that has a format chunk or lacks one.
 */
#include "core/qlm-store/media/probe/sniff.h"

#include <bit>
#include <span>
#include <utility>

#include "core/qlm-base/text/text.h"
#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/probe/bytes.h"

namespace qlm_store::media {
namespace {

using enum VideoCodec;
using CodecName = std::pair<std::string_view, VideoCodec>;

// The parsers see no more than this much of the file, so track headers that start later are not
// found.
constexpr std::size_t header_window = 4 * mebibyte;

constexpr CodecName matroska_codecs[] = {
    {"V_MPEG4/ISO/AVC", H264}, {"V_MPEGH/ISO/HEVC", Hevc}, {"V_VP8", Vp8}, {"V_VP9", Vp9}, {"V_AV1", Av1}};
// Names are in upper case because `fourcc` raises what it reads before looking it up.
constexpr CodecName fourcc_codecs[] = {{"AVC1", H264}, {"DAVC", H264}, {"H264", H264}, {"X264", H264},
                                       {"HEV1", Hevc}, {"HEVC", Hevc}, {"HVC1", Hevc}, {"H265", Hevc},
                                       {"X265", Hevc}, {"VP80", Vp8},  {"VP90", Vp9},  {"AV01", Av1}};

std::optional<VideoCodec> codec_named(std::span<const CodecName> names, std::string_view name) {
  const auto found = std::ranges::find(names, name, &CodecName::first);
  return found == names.end() ? std::nullopt : std::optional(found->second);
}

float rate_of(std::uint64_t frames, std::uint64_t per) {
  return per == 0 ? 0 : static_cast<float>(static_cast<double>(frames) / static_cast<double>(per));
}

// Matroska.

enum ElementId : std::uint64_t {
  Segment = 0x18538067,
  Cluster = 0x1F43B675,
  Tracks = 0x1654AE6B,
  TrackEntry = 0xAE,
  TrackType = 0x83,
  CodecId = 0x86,
  DefaultDuration = 0x23E383,
  VideoSettings = 0xE0,
  PixelWidth = 0xB0,
  PixelHeight = 0xBA,
};

struct Element {
  std::uint64_t id = 0;
  std::string_view data;

  // Numbers may be stored in fewer than eight bytes, so the width is that of the data; an empty
  // element reads as 0.
  [[nodiscard]] std::uint64_t number() const { return big_endian(data, 0, std::min<std::size_t>(data.size(), 8)); }
  [[nodiscard]] std::uint32_t pixels() const {
    return std::in_range<std::uint32_t>(number()) ? static_cast<std::uint32_t>(number()) : 0;
  }
};

// Takes the next element off the front of `range`. Ids and sizes state their own length in leading zeros.
std::optional<Element> take_element(std::string_view& range) {
  // A missing byte reads as 0, which has eight leading zeros and makes the length 9. That fails
  // the check below, so an empty range ends every loop over elements.
  const std::size_t id_length = std::countl_zero(byte_at(range, 0)) + 1;
  const std::size_t size_length = std::countl_zero(byte_at(range, id_length)) + 1;
  if (id_length > 4 || size_length > 8 || range.size() < id_length + size_length) return std::nullopt;
  // A size with all its value bits set means "unknown", and such an element takes the rest of the
  // range. The same mask strips the length marker: 0x40 0x7F is two bytes long and gives 127.
  const std::uint64_t unknown_size = (std::uint64_t{1} << 7 * size_length) - 1;
  const std::uint64_t size = big_endian(range, id_length, size_length) & unknown_size;
  const Element element{big_endian(range, 0, id_length),
                        slice(range, id_length + size_length, size == unknown_size ? range.size() : size)};
  // Removes the length really taken, not the one stated, which may reach past the end of the
  // block.
  range.remove_prefix(id_length + size_length + element.data.size());
  return element;
}

qlm_domain::Dimensions matroska_size(std::string_view settings) {
  qlm_domain::Dimensions size;
  while (const auto field = take_element(settings)) {
    if (field->id == PixelWidth) size.width = field->pixels();
    if (field->id == PixelHeight) size.height = field->pixels();
  }
  return size;
}

std::optional<SniffedVideo> matroska_track(std::string_view entry) {
  constexpr std::uint64_t video_type = 1;
  bool is_video = false;
  std::optional<VideoCodec> codec;
  SniffedVideo video;
  while (const auto field = take_element(entry)) {
    switch (field->id) {
      case TrackType: is_video = field->number() == video_type; break;
      // The name may be padded with zeros, which would keep it from matching. If it is nothing but
      // zeros, the search result wraps round to a length of 0.
      case CodecId: codec = codec_named(matroska_codecs, field->data.substr(0, field->data.find_last_not_of('\0') + 1)); break;
      case VideoSettings: video.size = matroska_size(field->data); break;
      // The field gives nanoseconds per frame, so 40,000,000 becomes 25 frames a second.
      case DefaultDuration: video.frame_rate = rate_of(second_ns, field->number()); break;
      default: break;
    }
  }
  if (!is_video || !codec) return std::nullopt;
  video.codec = *codec;
  return video;
}

// Empty unless they come before the first pictures.
std::string_view matroska_tracks(std::string_view file) {
  while (auto top = take_element(file)) {
    // The file's leading header element is passed over here. A segment larger than the block is
    // cut to what was read, and its first parts can still be walked.
    if (top->id != Segment) continue;
    while (const auto part = take_element(top->data)) {
      if (part->id == Cluster) return {};
      if (part->id == Tracks) return part->data;
    }
  }
  return {};
}

std::optional<SniffedVideo> matroska(std::string_view file) {
  std::string_view tracks = matroska_tracks(file);
  while (const auto entry = take_element(tracks)) {
    // Sound tracks and video in an unlisted codec give nothing, and the search goes on to the next
    // entry.
    if (const auto video = entry->id == TrackEntry ? matroska_track(entry->data) : std::nullopt) return video;
  }
  return std::nullopt;
}

// AVI.

// Takes chunks off the front of `range` up to the first with this id whose data begins with `type`.
std::optional<std::string_view> take_chunk(std::string_view& range, std::string_view id, std::string_view type = {}) {
  constexpr std::uint64_t header = 8;
  while (range.size() >= header) {
    const std::uint64_t size = le32(range, 4);
    const std::string_view data = slice(range, header, size);
    const bool wanted = range.starts_with(id) && data.starts_with(type);
    // Skips the data and the pad byte after an odd size. A size past the end leaves the range
    // empty, which ends the loop.
    range = slice(range, header + size + size % 2);
    if (wanted) return data;
  }
  return std::nullopt;
}

std::optional<VideoCodec> fourcc(std::string_view bytes, std::size_t offset) {
  return codec_named(fourcc_codecs, qlm_base::to_ascii_upper(slice(bytes, offset, 4)));
}

// A height is negative when the rows run from the top.
std::uint32_t extent_at(std::string_view format, std::size_t offset) {
  // Widened to 64 bits first, since the lowest 32-bit value has no positive counterpart in 32
  // bits.
  return static_cast<std::uint32_t>(std::abs(std::int64_t{static_cast<std::int32_t>(le32(format, offset))}));
}

std::optional<SniffedVideo> avi(std::string_view chunks) {
  // The list's own four-byte type comes before its chunks and is skipped, here and for each stream
  // list.
  std::string_view streams = slice(take_chunk(chunks, "LIST", "hdrl").value_or(""), 4);
  while (const auto list = take_chunk(streams, "LIST", "strl")) {
    std::string_view stream = slice(*list, 4);
    const auto header = take_chunk(stream, "strh", "vids");
    if (!header) continue;
    // Searches on from behind the stream header, as chunks already taken are gone; the format must
    // therefore come after it.
    const auto format = take_chunk(stream, "strf");
    if (!format) return std::nullopt;
    // The format's compression code is tried first and the stream header's handler code second.
    // The frame rate is the header's rate over its scale: 30000 over 1001 gives about 29.97.
    return fourcc(*format, 16).or_else([&] { return fourcc(*header, 4); }).transform([&](VideoCodec codec) {
      return SniffedVideo{codec, {extent_at(*format, 4), extent_at(*format, 8)}, rate_of(le32(*header, 24), le32(*header, 20))};
    });
  }
  return std::nullopt;
}

}  // namespace

std::optional<SniffedVideo> sniff(const std::filesystem::path& path) {
  try {
    qlm_base::File file = open_regular(path);
    const std::string head = read_at(file, 0, header_window);
    if (head.starts_with("\x1A\x45\xDF\xA3")) return matroska(head);
    if (head.starts_with("RIFF") && has_at(head, 8, "AVI ")) return avi(slice(head, 12));
    return std::nullopt;
  } catch (const qlm_base::FileError&) {
    return std::nullopt;
  }
}

}  // namespace qlm_store::media
