// An output on a screen of its own, read as a renderer would read it: through the C interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/engine/test_core.h"

namespace qlm_test {

class TestScreen {
 public:
  // Configures an output and registers its surface. Each of a core's screens takes another `number`.
  TestScreen(const TestCore& core, std::uint8_t number, pb::OutputKind kind, std::uint64_t stage_theme = 0);

  [[nodiscard]] std::uint64_t output() const { return output_; }

  // What is drawn at a time, back to front.
  [[nodiscard]] std::vector<QlmQuad> quads_at(std::uint64_t time_ns) const;
  // The same once every transition that is running has ended.
  [[nodiscard]] std::vector<QlmQuad> quads() const;
  // How many letters are drawn then.
  [[nodiscard]] std::size_t glyphs() const;

 private:
  const TestCore& core_;
  std::uint64_t surface_;
  std::uint64_t output_ = 0;
};

}  // namespace qlm_test
