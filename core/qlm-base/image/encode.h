// Writes still pictures. Safe on any thread; every failure is an ImageError.
#pragma once

#include <string>

#include "core/qlm-base/image/image.h"

namespace qlm_base {

// 8-bit RGBA, not interlaced, compressed for speed.
std::string encode_png(const Image& image);

// Baseline JFIF without chroma subsampling. Alpha is dropped.
std::string encode_jpeg(const Image& image, int quality);

}  // namespace qlm_base
