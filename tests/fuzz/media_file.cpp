// A media file: through every probe, the sniffer of foreign videos, and the picture reader.
#include "core/qlm-base/image/decode.h"
#include "core/qlm-store/media/probe/mp4_facts.h"
#include "core/qlm-store/media/probe/probe.h"
#include "core/qlm-store/media/probe/sniff.h"
#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using qlm_domain::MediaKind;

// Made before main and shared by the seeds and the inputs; each input overwrites the same file in
// it.
const qlm_test::TempDir folder;
// Larger pictures are sound, but too slow to be worth a fuzzer's time.
constexpr std::uint64_t most_pixels = 1 << 20;

// Each input is probed as all of these types whatever it holds, so every probe also meets bytes of
// other formats.
constexpr std::pair<MediaKind, std::string_view> types[] = {
    {MediaKind::Image, "image/png"}, {MediaKind::Video, "video/mp4"},  {MediaKind::Audio, "audio/mpeg"},
    {MediaKind::Audio, "audio/wav"}, {MediaKind::Audio, "audio/flac"}, {MediaKind::Audio, "audio/aiff"},
    {MediaKind::Audio, "audio/mp4"}};

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  const auto seed = [](const std::filesystem::path& file) { qlm_fuzz::add_seed(qlm_base::read_file(file)); };
  // Without the corpus folder add_seed would drop the bytes, so the costly making of media is
  // skipped too.
  if (std::getenv("QLM_FUZZ_CORPUS") == nullptr) return 0;
  for (const char* name : {"a.png", "a.jpg", "a.gif", "a.webp", "a.bmp", "a.tiff"}) {
    seed(qlm_test::make_picture(folder / name, "red", 16, 8));
  }
  for (const char* name : {"a.mp3", "a.wav", "a.flac", "a.aiff", "a.m4a"}) {
    seed(qlm_test::make_sound(folder / name, 0.05, qlm_test::steady_tone, 8'000));
  }
  const qlm_test::VideoRecipe film{.colours = {"red"}, .width = 16, .height = 16, .frame_rate = "5"};
  for (const char* name : {"a.mp4", "a.mov", "a.mkv", "a.avi"}) seed(qlm_test::make_video(folder / name, film));
  // WebM does not carry the usual MP4 codecs, so this copy of the recipe names VP8 and keeps the
  // rest.
  auto webm = film;
  webm.output_options = {"-c:v", "libvpx"};
  seed(qlm_test::make_video(folder / "a.webm", webm));
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = qlm_fuzz::bytes_of(data, size);
  const auto file = folder.write("input", bytes);
  for (const auto& [kind, mime] : types) (void)qlm_store::media::probe(kind, mime, file);
  (void)qlm_store::media::mp4::read_keyframe_gap_ns(file);
  (void)qlm_store::media::sniff(file);

  // Only the picture reader may refuse by throwing; an exception from the probes above escapes and
  // ends the run.
  qlm_fuzz::allowing_refusal<qlm_base::ImageError>([&] {
    const auto picture = qlm_base::measure_image(bytes);
    // Measured before decoding, so that a small file declaring a huge picture costs little. The
    // product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32. The bound is
    // 1048576: 1024 x 1024 is decoded, 1025 x 1024 is not.
    if (std::uint64_t{picture.width} * picture.height > most_pixels) return;
    (void)qlm_base::decode_image(bytes);
    (void)qlm_base::decode_image_within_width(bytes, 4);
  });
  return 0;
}
