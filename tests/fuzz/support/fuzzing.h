// What the fuzz targets share. Each .cpp in the folder above is one libFuzzer program.
#pragma once

#include <google/protobuf/message.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/qlm-base/error.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned seed);
// libFuzzer's own mutation of plain bytes.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace qlm_fuzz {

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Adds a starting input to the corpus folder that $QLM_FUZZ_CORPUS names, if it is set.
void add_seed(std::string_view bytes);

// Changes an encoded message of the prototype's type field by field, so that most inputs get past
// the decoder. Fields that hold ids draw on `ids`. Answers the new size.
std::size_t mutate_message(const google::protobuf::Message& prototype, std::span<const std::uint64_t> ids,
                           std::span<std::uint8_t> room, std::size_t size, unsigned seed);

// A refusal with a sentence is a right answer to bad input. Anything else that escapes is a finding.
template <typename Refusal = qlm_base::Error, typename Work>
void allowing_refusal(Work work) {
  try {
    work();
  } catch (const Refusal&) {
  }
}

}  // namespace qlm_fuzz
