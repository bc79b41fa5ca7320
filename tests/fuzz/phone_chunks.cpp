// The phone door over Bluetooth: the chunks of one direction put back together into messages, as
// they arrive from a phone, and a message cut by our side and put back together unchanged.
#include "core/qlm-net/remote/ble/chunks.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace ble = qlm_net::remote::ble;

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  // Chunks as sent, each after its length: a two-chunk message, then a close with its code.
  qlm_fuzz::add_seed(std::string("\0\x06\x80\x00\x05hel\x03\x41lo\x06\x22\x03\xe8" "bye", 17));
  qlm_fuzz::add_seed(std::string("\x01\x14") + "a message that takes several chunks of twenty bytes");
  return 0;
}

// Byte 0, even: the rest is chunks as a phone sends them, each after a byte of its length. Odd:
// byte 1 is the chunk size and the rest is a message that we cut and put back together.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (data[0] % 2 == 0) {
    ble::Reassembler reassembler;
    std::string_view rest = qlm_fuzz::bytes_of(data + 1, size - 1);
    while (!rest.empty()) {
      const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(rest[0]), rest.size() - 1);
      const auto pushed = reassembler.push(rest.substr(1, length));
      if (const auto* whole = std::get_if<ble::Whole>(&pushed); whole && whole->bytes.size() > ble::max_message) std::abort();
      rest.remove_prefix(1 + length);
    }
    return 0;
  }
  const std::size_t chunk = ble::bounded_chunk(data[1]);
  const auto message = qlm_fuzz::bytes_of(data + 2, size - 2);
  ble::Chunker chunker;
  const auto chunks = chunker.message(message, chunk);
  if (!chunks) {
    if (!message.empty() && message.size() <= ble::max_message) std::abort();  // one within the bound must go
    return 0;
  }
  ble::Reassembler reassembler;
  for (std::size_t index = 0; index < chunks->size(); ++index) {
    if ((*chunks)[index].size() > chunk) std::abort();
    const auto pushed = reassembler.push((*chunks)[index]);
    const bool last = index + 1 == chunks->size();
    if (last != std::holds_alternative<ble::Whole>(pushed)) std::abort();
    if (last && std::get<ble::Whole>(pushed).bytes != message) std::abort();
  }
  const auto close = chunker.close(1000, message.substr(0, 600), chunk);
  if (close.size() > chunk || !std::holds_alternative<ble::ClosedBy>(reassembler.push(close))) std::abort();
  return 0;
}
