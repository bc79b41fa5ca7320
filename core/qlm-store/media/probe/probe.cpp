/*
 * Picks a reader by media kind and MIME type and fills in just the facts that it can give. Stills
 * yield dimensions, sound yields a duration, and MP4 files may yield both. Errors of the base
 * library's type are caught in `probe` and become empty facts, so the readers below it are free to
 * throw.
 */
#include "core/qlm-store/media/probe/probe.h"

#include "core/qlm-store/media/media_files.h"
#include "core/qlm-store/media/pictures/stills.h"
#include "core/qlm-store/media/probe/audio_duration.h"
#include "core/qlm-store/media/probe/mp4_facts.h"

namespace qlm_store::media {
namespace {

using qlm_domain::MediaKind;

std::uint64_t sound_duration(std::string_view mime, qlm_base::File file) {
  if (mime == "audio/wav") return audio_duration::wav(file);
  if (mime == "audio/mpeg") return audio_duration::mpeg(file);
  if (mime == "audio/aiff") return audio_duration::aiff(file);
  if (mime == "audio/flac") return audio_duration::flac(file, 0);
  return 0;
}

}  // namespace

bool is_mp4_video(std::string_view mime) {
  return mime == "video/mp4" || mime == "video/x-m4v" || mime == "video/quicktime";
}

ProbeFacts probe(MediaKind kind, std::string_view mime, const std::filesystem::path& path) {
  try {
    if (kind == MediaKind::Image) {
      const qlm_base::ImageSize size = measure_still(path);
      return {.dimensions = {size.width, size.height}};
    }
    // This test comes before the one for sound because MP4 audio has the same box structure as
    // video; `sound_duration` does not know its type and would answer 0.
    if (is_mp4_video(mime) || mime == "audio/mp4") return mp4::read_facts(open_regular(path));
    if (kind == MediaKind::Audio) return {.duration_ns = sound_duration(mime, open_regular(path))};
    return {};
  } catch (const qlm_base::Error&) {
    return {};
  }
}

}  // namespace qlm_store::media
