// An opaque colour of linear light that outputs clear to in place of their frames' own.
#pragma once

namespace qlm {

struct ClearColor {
  float red = 0;
  float green = 0;
  float blue = 0;
};

}  // namespace qlm
