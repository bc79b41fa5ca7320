// Writes still pictures. Safe on any thread; every failure is an ImageError.
#pragma once

#include <string>

#include "core/qlm-base/image/image.h"

namespace qlm_base {

// 8-bit RGBA, not interlaced, compressed for speed.
std::string encode_png(const Image& image);

// The same picture with its rows stored as they are, uncompressed: a valid PNG that costs little more
// than a copy to write and to read, for one that is read back at once and not kept.
std::string encode_png_stored(const Image& image);

// Baseline JFIF without chroma subsampling. Alpha is dropped.
std::string encode_jpeg(const Image& image, int quality);

}  // namespace qlm_base
