// The encoded responses that a core has handed out and not yet been given back. Any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/include/quillmere.h"
#include "core/qlm-base/guarded.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

class ResponseBuffers {
 public:
  // Throws QlmError for a response too large to encode.
  [[nodiscard]] QlmBuf hand_out(const pb::Response& response);
  // An address that is not out is ignored.
  void release(const std::uint8_t* data);

 private:
  qlm_base::Guarded<std::unordered_map<const std::uint8_t*, std::unique_ptr<std::uint8_t[]>>> by_address_;
};

}  // namespace qlm_ffi
