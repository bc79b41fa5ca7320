// The benchmark's own connection to the X server, apart from the program's and from Qt's: keys go in
// through the XTest extension as a keyboard's would, and pixels are read back from the root window,
// which is what the screens show. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace qlm_bench {

// A part of the root window, read every `stride`-th row.
struct ScreenRows {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int stride = 1;
};

class XDisplay {
 public:
  // Connects to $DISPLAY. Throws if it cannot, or if the server has no XTest.
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  // The key that types `keysym` (X's numbering), or 0 if the keyboard has none.
  [[nodiscard]] std::uint8_t keycode(std::uint32_t keysym) const;
  // Presses and lets go of a key, and hands both to the server at once.
  void tap(std::uint8_t keycode) const;

  // The rows' pixels as the server has them now, asked for all at once and read in order.
  [[nodiscard]] std::vector<std::uint8_t> read(const ScreenRows& rows) const;

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
};

}  // namespace qlm_bench
