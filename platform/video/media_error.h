// Why a video or sound file could not be read or written.
#pragma once

#include <stdexcept>
#include <string>

namespace qlm {

class MediaError : public std::runtime_error {
 public:
  enum class Kind {
    missing,      // there is no such file
    unopenable,   // not a container that we can read
    noTrack,      // the container has no track of the wanted kind
    undecodable,  // the track's codec is unknown or its data is damaged
    unwritable,
  };

  MediaError(Kind kind, const std::string& message, std::string codec = {})
      : std::runtime_error(message), kind_(kind), codec_(std::move(codec)) {}

  [[nodiscard]] Kind kind() const { return kind_; }
  // The name of the track's codec, when the file got far enough to have one.
  [[nodiscard]] const std::string& codec() const { return codec_; }

 private:
  Kind kind_;
  std::string codec_;
};

}  // namespace qlm
