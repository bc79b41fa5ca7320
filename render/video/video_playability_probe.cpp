/*
 * Decodes one picture of a file and answers with the stream's facts, or turns the reader's
 * MediaError into a sentence for the operator; any other exception goes on to the caller.
 */
#include "render/video/video_playability_probe.h"

#include <algorithm>

#include "core/qlm-base/text/text.h"
#include "platform/strings.h"
#include "platform/video/video_reader.h"
#include "platform/wording.h"

namespace qlm::VideoPlayabilityProbe {
namespace {

// The containers that a refusal names, because the operator may know them by name.
constexpr std::string_view foreignContainers[] = {".MKV", ".WEBM", ".AVI", ".WMV",
                                                  ".OGV", ".FLV",  ".MPG", ".MPEG"};

std::string unopenable(const std::filesystem::path& path) {
  // The extension keeps its dot and is upper-cased to match the table, so talk.webm is looked up
  // as .WEBM and refused as "WEBM files", while talk.mov gets "this file".
  const std::string extension = qlm_base::to_ascii_upper(path.extension().string());
  const bool isForeign = std::ranges::find(foreignContainers, extension) != std::end(foreignContainers);
  return utf8(worded("This Mac can't open ")) + (isForeign ? extension.substr(1) + " files" : "this file");
}

std::string refusalFor(const MediaError& error, const std::filesystem::path& path) {
  // Tested first, so that an absent .mkv isn't blamed on its format.
  if (error.kind() == MediaError::Kind::missing) return "The file isn't there";
  return error.codec().empty() ? unopenable(path) : utf8(worded("This Mac can't decode ")) + error.codec();
}

}  // namespace

Outcome probe(const std::filesystem::path& path) {
  try {
    VideoReader reader(path);
    // A null picture means the file opened but gave nothing to show.
    if (!reader.next()) return std::unexpected("No frames in this file");
    const VideoInfo& info = reader.info();
    return Opened{info.codec, static_cast<std::uint32_t>(info.uprightSize().width()),
                  static_cast<std::uint32_t>(info.uprightSize().height()), static_cast<float>(info.frameRate),
                  static_cast<std::uint32_t>(info.bitDepth)};
  } catch (const MediaError& error) {
    return std::unexpected(refusalFor(error, path));
  }
}

}  // namespace qlm::VideoPlayabilityProbe
