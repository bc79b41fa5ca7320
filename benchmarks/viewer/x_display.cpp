/*
 * Sends key presses to the X server and reads pixels back over one xcb connection, held from
 * construction to destruction. The constructor finds the root window that read() copies from and
 * makes sure of XTest, which tap() relies on. A keysym must first go through keycode(), as tap()
 * takes the server's own key numbers. Failures to connect or to read throw, while a key that is
 * not found gives 0.
 */
#include "benchmarks/viewer/x_display.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace qlm_bench {
namespace {

template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
  return {reply, &std::free};
}

}  // namespace

XDisplay::XDisplay() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  // xcb_connect() returns an object even when it fails, and that too must be disconnected. The
  // destructor does not run when a constructor throws, so each throw here is preceded by its own
  // disconnect.
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("could not connect to the X server named by DISPLAY");
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // A DISPLAY of ":0.1" gives screen number 1, so one screen is skipped.
  for (int skipped = 0; skipped < screenNumber && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
  root_ = screens.data->root;
  const auto version =
      owned(xcb_test_get_version_reply(connection_, xcb_test_get_version(connection_, 2, 2), nullptr));
  if (!version) {
    xcb_disconnect(connection_);
    throw std::runtime_error("the X server has no XTest extension");
  }
}

XDisplay::~XDisplay() { xcb_disconnect(connection_); }

std::uint8_t XDisplay::keycode(std::uint32_t keysym) const {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const auto mapping = owned(xcb_get_keyboard_mapping_reply(
      connection_,
      xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
  if (!mapping) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKey = mapping->keysyms_per_keycode;
  // The table holds perKey keysyms for each key in turn: with 7 per key and a lowest keycode of 8,
  // entries 21 to 27 belong to keycode 11.
  for (int key = 0; key < count; ++key)
    for (int column = 0; column < perKey; ++column)
      if (syms[key * perKey + column] == keysym) return static_cast<std::uint8_t>(setup->min_keycode + key);
  return 0;
}

void XDisplay::tap(std::uint8_t keycode) const {
  xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  // Requests wait in xcb's buffer until flushed.
  xcb_flush(connection_);
}

std::vector<std::uint8_t> XDisplay::read(const ScreenRows& rows) const {
  // All requests go out before the first reply is awaited, which saves a round trip per row: 1080
  // rows at a stride of 16 make 68 requests.
  std::vector<xcb_get_image_cookie_t> asked;
  for (int y = rows.y; y < rows.y + rows.height; y += rows.stride)
    asked.push_back(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                  static_cast<std::int16_t>(rows.x), static_cast<std::int16_t>(y),
                                  static_cast<std::uint16_t>(rows.width), 1, ~0U));
  std::vector<std::uint8_t> pixels;
  for (const xcb_get_image_cookie_t cookie : asked) {
    xcb_generic_error_t* error = nullptr;
    const auto image = owned(xcb_get_image_reply(connection_, cookie, &error));
    std::free(error);
    if (!image) throw std::runtime_error("the X server would not give the screen's pixels");
    const std::uint8_t* data = xcb_get_image_data(image.get());
    pixels.insert(pixels.end(), data, data + xcb_get_image_data_length(image.get()));
  }
  return pixels;
}

}  // namespace qlm_bench
