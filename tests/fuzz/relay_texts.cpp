// The relay's texts as the keeper reads them: the challenge that opens a room, and the controls
// that come while it is held. The first byte picks which.
#include "core/qlm-net/remote/relay/relay.h"

#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace relay = qlm_net::remote::relay;

void read_challenge(std::string_view text) {
  const auto read = relay::read_challenge(text);
  if (const auto* refused = std::get_if<std::string>(&read)) {
    if (refused->empty()) std::abort();  // every refusal says why
  }
}

void read_control(std::string_view text) {
  const auto read = relay::read_relay_text(text);
  if (read && read->kind != relay::RelayText::Kind::pong && text.size() > relay::max_text) std::abort();
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  const auto seed = [](char which, std::string_view text) { qlm_fuzz::add_seed(std::string(1, which) + std::string(text)); };
  seed('\0', R"({"t":"challenge","e":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","n":"bm9uY2U"})");
  seed('\0', R"({"t":"challenge","e":"c2hvcnQ","n":""})");
  seed('\1', R"({"t":"pong"})");
  seed('\1', R"({"ch":3,"t":"open"})");
  seed('\1', R"({"ch":4294967295,"t":"closed"})");
  seed('\1', R"({"ch":12,"t":"pong"})");
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto text = qlm_fuzz::bytes_of(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    read_challenge(text);
  } else {
    read_control(text);
  }
  return 0;
}
