/*
 * Draws one frame of a headless output and saves it as a PNG. render registers the output, lets
 * the caller's prepare set the engine up for it, and only then acquires the frame, draws it and
 * writes the file. A step that fails throws, and answerToC turns that into a status and a text
 * kept for the calling thread.
 */
#include "render/preview/offscreen.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>

#include "core/qlm-base/saturating.h"
#include "core/qlm-base/scope_guard.h"
#include "platform/strings.h"
#include "render/lent_frame.h"
#include "render/preview/preview_error.h"
#include "render/preview/preview_renderer.h"

namespace qlm {
namespace {

constexpr std::uint64_t residencyTimeoutNs = 5'000'000'000;

// One for each thread, so a failure elsewhere does not change the text that a caller is reading.
// The next offscreen render on the same thread does.
thread_local std::string offscreenLastError;

QImage draw(QlmCore* core, const QlmFrame& frame, const ScreenIdentity& screen) {
  // Four bytes a pixel leave no padding between the rows of a QImage, so the picture can be
  // written through bits() as one block.
  QImage image(qlm_base::saturating_cast<int>(screen.widthPixels),
               qlm_base::saturating_cast<int>(screen.heightPixels), QImage::Format_RGBA8888_Premultiplied);
  if (image.isNull()) throw PreviewError::pngWriteFailed("render target allocation failed");
  // The renderer is a temporary: its canvas and all that it has cached go at the end of this
  // statement.
  PreviewRenderer(std::make_unique<CoreResourceProvider>(core), residencyTimeoutNs)
      .renderAsOutput(frame, screen, image.bits());
  // This only labels the pixels as sRGB. It does not convert them.
  image.setColorSpace(QColorSpace::SRgb);
  return image;
}

void writePng(const QImage& image, const char* path) {
  QFile file(qs(path));
  if (!file.open(QIODevice::WriteOnly))
    throw PreviewError::pngWriteFailed(fmt::format("destination {} not writable", path));
  // QFile buffers what save writes, so a full disk may show only when the file is flushed.
  if (!image.save(&file, "PNG") || !file.flush()) {
    throw PreviewError::pngWriteFailed(fmt::format("png finalise failed for {}", path));
  }
}

void render(QlmCore* core, std::uint64_t output, const ScreenIdentity& screen, std::uint64_t atNs,
            const char* pngPath, const std::function<QlmStatus()>& prepare) {
  // Null pointers are refused first, because the next check reads the first character of the path.
  if (core == nullptr || pngPath == nullptr) throw PreviewError::nullArguments();
  if (screen.widthPixels == 0 || screen.heightPixels == 0 || *pngPath == '\0') {
    throw PreviewError::invalidArgument("zero-size target or empty png path");
  }

  const QlmOutputInfo info{.output = output,
                           .width = screen.widthPixels,
                           .height = screen.heightPixels,
                           .refresh_mhz = screen.refreshMillihertz,
                           .scale = screen.scale};
  const QlmScreenRecord anonymous{};
  if (const QlmStatus status = qlm_output_register(core, &info, &anonymous); status != QLM_OK) {
    throw PreviewError::registrationFailed(status);
  }
  // Set up only after the registration has succeeded, and run on every way out from here. The
  // frame is declared later and so destroyed earlier, before its output is unregistered.
  const qlm_base::ScopeGuard unregister([&] { qlm_output_unregister(core, output); });
  if (const QlmStatus status = prepare(); status != QLM_OK) throw PreviewError::prepareFailed(status);

  const auto frame = acquireFrame(core, output, atNs);
  if (!frame) throw PreviewError::acquisitionFailed(frame.error());
  writePng(draw(core, **frame, screen), pngPath);
}

}  // namespace
}  // namespace qlm

QlmStatus qlm_render_metal_offscreen(QlmCore* core, uint64_t output, uint32_t width, uint32_t height,
                                     uint64_t atNs, const char* pngPath, QlmOffscreenPrepare prepare,
                                     void* userdata) {
  return qlm::answerToC(qlm::offscreenLastError, [&] {
    // Only the name and the size are given, so the refresh rate and the scale keep the defaults of
    // ScreenIdentity. A null prepare counts as one that succeeded.
    qlm::render(core, output, {.name = "offscreen", .widthPixels = width, .heightPixels = height}, atNs,
                pngPath, [&] { return prepare != nullptr ? prepare(core, output, userdata) : QLM_OK; });
  });
}

const char* qlm_render_metal_offscreen_last_error(void) { return qlm::offscreenLastError.c_str(); }
