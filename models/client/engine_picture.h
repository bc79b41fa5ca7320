// The pictures that the engine renders cross the wire as PNG files. Any thread.
#pragma once

#include <QImage>
#include <string_view>

namespace qlm {

// Null when the bytes do not decode.
//
// A picture that the engine draws to be shown at once comes with its rows stored uncompressed. Such a
// file is read here by copying its rows straight into the picture, without checking its checksums
// again: they were written a moment ago in this process. Anything else, or a stored file that is not
// laid out exactly as the engine writes it, goes to Qt's own reader, which checks everything.
[[nodiscard]] QImage decodePng(std::string_view png);

// The stored-rows reading alone: null for any file that it does not take. For tests.
[[nodiscard]] QImage decodeStoredPng(std::string_view png);

}  // namespace qlm
