#include "core/qlm-net/server/frame_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace qlm_net::server {
namespace {

std::span<const std::byte> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

// A masked binary frame header for a payload of `size` bytes.
std::string frame_header(std::uint64_t size) {
  std::string header("\x82", 1);
  if (size < 126) {
    header += char(0x80 | size);
  } else if (size <= 0xffff) {
    header += char(0x80 | 126);
    header += char(size >> 8);
    header += char(size & 0xff);
  } else {
    header += char(0x80 | 127);
    for (int shift = 56; shift >= 0; shift -= 8) header += char((size >> shift) & 0xff);
  }
  return header + std::string("\x01\x02\x03\x04", 4);
}

TEST(FrameScanner, FindsTheFirstFramePastItsLimitFromItsHeader) {
  struct Case {
    std::uint64_t payload;
    bool fits;
  };
  // Lengths in each of the three header forms, on both sides of the limit.
  for (const auto& c : {Case{0, true}, Case{100, true}, Case{101, false}, Case{126, false}, Case{70'000, false}}) {
    FrameScanner scanner(100, FrameScanner::Start::at_frame);
    // Whole frames that fit, then the case's header alone, fed one byte at a time.
    const std::string before = frame_header(3) + "abc" + frame_header(100) + std::string(100, 'p');
    for (const char c : before) ASSERT_TRUE(scanner.feed(bytes_of(std::string(1, c))));
    const auto header = frame_header(c.payload);
    bool fits = true;
    for (const char b : header) fits = scanner.feed(bytes_of(std::string(1, b))) && fits;
    EXPECT_EQ(fits && !scanner.over_limit(), c.fits) << c.payload;
  }
}

TEST(FrameScanner, SkipsTheHttpHeadFirstWhenAsked) {
  FrameScanner scanner(10, FrameScanner::Start::after_http_head);
  // A body of the head full of large "lengths" does not count; the frame after it does.
  EXPECT_TRUE(scanner.feed(bytes_of("HTTP/1.1 101 Switching Protocols\r\nX: \x82\x7f\r\n\r")));
  EXPECT_TRUE(scanner.feed(bytes_of("\n" + frame_header(10) + std::string(10, 'x'))));
  EXPECT_FALSE(scanner.feed(bytes_of(frame_header(11))));
}

}  // namespace
}  // namespace qlm_net::server
