// The sRGB transfer curve, between encoded values and linear light, both 0..1. Pure.
#pragma once

#include <cmath>

namespace qlm_frame {

inline float srgb_to_linear(float encoded) {
  return encoded <= 0.04045F ? encoded / 12.92F : std::pow((encoded + 0.055F) / 1.055F, 2.4F);
}

inline float linear_to_srgb(float light) {
  return light <= 0.0031308F ? light * 12.92F : 1.055F * std::pow(light, 1 / 2.4F) - 0.055F;
}

}  // namespace qlm_frame
