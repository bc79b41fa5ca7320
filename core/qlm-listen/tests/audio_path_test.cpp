/*
 * Checks the steps that bring captured audio to 16 kHz mono: scaling sample formats to float,
 * choosing or mixing channels and changing the rate, and passing samples through the ring from
 * producer to consumer. Most inputs are numbered or ramped, so an output's value tells which input
 * it came from. The ring's memory is checked by asking the system which pages are resident.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include <cstring>
#include <numeric>
#include <vector>

#include "core/qlm-listen/convert/converter.h"
#include "core/qlm-listen/ring/ring.h"
#include "core/qlm-listen/source/sample_formats.h"

namespace qlm_listen {
namespace {

// Stereo frames whose left sample is the frame number and right is its negative times two.
std::vector<float> numbered_stereo(std::size_t first, std::size_t frames) {
  // Numbering starts at 1: `first` 0 with 2 frames gives 1, -2, 2, -4. The two channels mix to
  // minus half the frame's number.
  std::vector<float> samples;
  for (std::size_t k = 0; k < frames; ++k) {
    samples.push_back(static_cast<float>(first + k + 1));
    samples.push_back(-2.0F * static_cast<float>(first + k + 1));
  }
  return samples;
}

TEST(Converter, StereoAt48kKeepsEveryThirdFrameMixedAndCarriesOnAcrossBuffers) {
  convert::Converter converter(0);
  std::vector<float> heard;
  for (std::size_t buffer = 0; buffer < 2; ++buffer) {
    // The second buffer starts at number 481, which is 3 * 160 + 1, so the pattern holds over the
    // seam only if the converter keeps its position between calls.
    const auto out = converter.process(numbered_stereo(buffer * 480, 480), 2, 48000);
    ASSERT_EQ(out.size(), 160U);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  for (std::size_t k = 0; k < heard.size(); ++k) {
    // Output 1 comes from frame 4: (4 - 8) / 2 = -2.
    const float frame = static_cast<float>(3 * k + 1);
    EXPECT_FLOAT_EQ(heard[k], (frame - 2.0F * frame) / 2.0F) << k;
  }
}

TEST(Converter, ChannelsRatesAndEmptyBuffers) {
  const auto stereo = numbered_stereo(0, 4);
  {
    convert::Converter right(2);
    // Four frames give three values, as the newest, -8, is held back until another frame follows.
    const auto out = right.process(stereo, 2, 16000);
    EXPECT_EQ(std::vector(out.begin(), out.end()), (std::vector<float>{-2, -4, -6}));
  }
  {
    // The input has no channel 3, so both are mixed: (1 - 2) / 2 = -0.5 for the first frame.
    convert::Converter past_the_last(3);
    const auto out = past_the_last.process(stereo, 2, 16000);
    EXPECT_EQ(std::vector(out.begin(), out.end()), (std::vector<float>{-0.5, -1, -1.5}));
  }
  {
    convert::Converter mixed(0);
    // The mix is a mean: (3 + 6 + 0) / 3 = 3, then (0 + 0 - 3) / 3 = -1. The third frame is held
    // back.
    const auto out = mixed.process(std::vector<float>{3, 6, 0, -3, 0, 0, 1, 1, 1}, 3, 16000);
    EXPECT_EQ(std::vector(out.begin(), out.end()), (std::vector<float>{3, -1}));
  }
  // This one converter serves all the cases below, so each also shows what the calls before it
  // left behind.
  convert::Converter converter(1);
  EXPECT_TRUE(converter.process(stereo, 0, 16000).empty());
  EXPECT_TRUE(converter.process(stereo, 2, 0).empty());
  // One sample is half a stereo frame, too little for any output.
  EXPECT_TRUE(converter.process(std::vector<float>{0.5F}, 2, 16000).empty());
  // 16 kHz mono passes through unchanged, one sample behind, and the short buffer before it left
  // no trace.
  const std::vector<float> mono{0.25F, -0.5F, 0.75F};
  auto out = converter.process(mono, 1, 16000);
  EXPECT_EQ(std::vector(out.begin(), out.end()), (std::vector<float>{0.25F, -0.5F}));
  // The 0.75 held back by the last call comes out now, and 0.125 is held in its place.
  out = converter.process(std::vector<float>{0.125F}, 1, 16000);
  EXPECT_EQ(std::vector(out.begin(), out.end()), (std::vector<float>{0.75F}));
  // A new rate starts afresh: its first output is its first sample.
  out = converter.process(std::vector<float>{0.9F, 0.8F, 0.7F, 0.6F}, 1, 48000);
  // At a step of 3 the next output would be 0.6, the last sample, which is held back. The 0.125
  // from the old rate does not appear.
  ASSERT_EQ(out.size(), 1U);
  EXPECT_FLOAT_EQ(out[0], 0.9F);
  // 44.1 kHz steps by 2.75625 input samples.
  std::vector<float> ramp(441);
  std::iota(ramp.begin(), ramp.end(), 1.0F);
  out = converter.process(ramp, 1, 44100);
  // 441 / 2.75625 is exactly 160.
  EXPECT_EQ(out.size(), 160U);
  // The ramp's value at position p is p + 1, so a point between samples 2 and 3 must be
  // interpolated to 3.75625.
  EXPECT_NEAR(out[1], 1.0F + 2.75625F, 1e-4);
}

TEST(SampleRing, RoundsItsCapacityAndHandsOnTheNewestAudioAfterAnOverrun) {
  // Capacities go up to a power of two, and never below 2; one that is already a power of two
  // stays.
  EXPECT_EQ(ring::make_ring(0).second.capacity(), 2U);
  EXPECT_EQ(ring::make_ring(3).second.capacity(), 4U);
  EXPECT_EQ(ring::make_ring(524288).second.capacity(), 524288U);

  auto [producer, consumer] = ring::make_ring(16384);
  // The 42 shows that a pop from an empty ring leaves the caller's vector as it was.
  std::vector<float> popped{42.0F};
  EXPECT_EQ(consumer.pop(popped), 0U);
  EXPECT_EQ(popped, std::vector<float>{42.0F});

  std::vector<float> written(20000);
  std::iota(written.begin(), written.end(), 0.0F);
  // The first write fits in 16384 slots; the second takes the total 3616 past them, so that many
  // of the oldest samples are lost.
  producer.write(std::span(written).first(10000));
  producer.write(std::span(written).subspan(10000));
  popped.clear();
  // One pop hands over at most 8192 samples, so the full ring takes two.
  EXPECT_EQ(consumer.pop(popped), 8192U);
  // The oldest of the newest 16384: sample 20000 - 16384.
  EXPECT_EQ(popped.front(), 3616.0F);
  EXPECT_EQ(popped.back(), 3616.0F + 8191.0F);
  popped.clear();
  EXPECT_EQ(consumer.pop(popped), 8192U);
  EXPECT_EQ(popped.back(), 19999.0F);
  EXPECT_EQ(consumer.pop(popped), 0U);
}

// How many of the pages under `bytes` from `at` are in memory.
std::size_t resident_pages(const void* at, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((bytes + page - 1) / page);
  // A failed query gives a count that matches neither expectation in the test below, so it cannot
  // pass as "none resident".
  if (mincore(const_cast<void*>(at), bytes, pages.data()) != 0) return SIZE_MAX;
  // The lowest bit of each byte says whether the page is resident; the others are masked out.
  return static_cast<std::size_t>(std::ranges::count_if(pages, [](unsigned char flags) { return (flags & 1U) != 0; }));
}

TEST(SampleRing, TakesItsMemoryOnlyWhenMadeResidentAndReadsAsZeroUntilWritten) {
  const std::size_t capacity = 524288;
  const std::size_t bytes = capacity * sizeof(float);
  auto shared = std::make_shared<ring::Shared>(capacity);
  // A library's opening makes the ring; none of its 2 MiB is touched for that.
  EXPECT_EQ(resident_pages(shared->slots, bytes), 0U);
  ring::Consumer consumer(shared);
  consumer.make_resident();
  // With 4 KiB pages this is 2097152 / 4096 = 512 pages.
  EXPECT_EQ(resident_pages(shared->slots, bytes), bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
  // The start, the middle and the end stand for the whole ring: bringing pages in must not leave
  // values in the slots.
  for (const std::size_t position : {std::size_t{0}, capacity / 2, capacity - 1}) {
    EXPECT_EQ(shared->slot(position).load(), 0.0F) << position;
  }

  // Made resident, the ring carries audio as before.
  ring::Producer producer(shared);
  std::vector<float> written(10000);
  std::iota(written.begin(), written.end(), 1.0F);
  producer.write(written);
  std::vector<float> popped;
  EXPECT_EQ(consumer.pop(popped), 8192U);
  // The remaining 1808 samples are added after the first 8192, so `popped` matches `written`
  // without being cleared between pops.
  EXPECT_EQ(consumer.pop(popped), 10000U - 8192U);
  EXPECT_EQ(popped, written);
}

TEST(SampleFormats, IntegersScaleToMinusOneAtTheirFloorAndNothingIsClamped) {
  struct Case {
    source::SampleType type;
    std::vector<std::byte> bytes;
    float value;
  };
  // Lays the value out in this machine's byte order.
  const auto bytes_of = [](auto value) {
    std::vector<std::byte> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    return bytes;
  };
  // Signed types divide by half their range, and unsigned ones are first centred on their
  // midpoint. So 32767 as s16 stays just under 1, and 16777216 in a 24-bit format gives 16777216 /
  // 8388608 = 2, passed on unclamped.
  const std::vector<Case> cases{
      {source::SampleType::u8, bytes_of(std::uint8_t{128}), 0.0F},
      {source::SampleType::u8, bytes_of(std::uint8_t{0}), -1.0F},
      {source::SampleType::u16, bytes_of(std::uint16_t{0}), -1.0F},
      {source::SampleType::s16, bytes_of(std::int16_t{-32768}), -1.0F},
      {source::SampleType::s16, bytes_of(std::int16_t{32767}), 32767.0F / 32768.0F},
      {source::SampleType::s24_in_32, bytes_of(std::int32_t{-8388608}), -1.0F},
      {source::SampleType::s24_in_32, bytes_of(std::int32_t{16777216}), 2.0F},
      {source::SampleType::s32, bytes_of(std::int32_t{-2147483647 - 1}), -1.0F},
      {source::SampleType::u32, bytes_of(std::uint32_t{0}), -1.0F},
      {source::SampleType::s64, bytes_of(std::int64_t{-4611686018427387904}), -0.5F},
      {source::SampleType::u64, bytes_of(std::uint64_t{0}), -1.0F},
      {source::SampleType::f32, bytes_of(1.5F), 1.5F},
      {source::SampleType::f64, bytes_of(-0.25), -0.25F},
  };
  for (const auto& c : cases) {
    std::vector<float> out;
    source::convert_into(c.type, c.bytes, out);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_FLOAT_EQ(out[0], c.value) << static_cast<int>(c.type);
  }
  // A trailing partial sample is left out; the buffer keeps its room.
  std::vector<float> out;
  out.reserve(8192);
  const float* before = out.data();
  // Five bytes hold two s16 samples and one byte over. The unchanged data pointer shows that the
  // reserved storage was used again.
  source::convert_into(source::SampleType::s16, std::vector<std::byte>(5), out);
  EXPECT_EQ(out.size(), 2U);
  EXPECT_EQ(out.data(), before);
}

}  // namespace
}  // namespace qlm_listen
