// The phone door's opening: the computer reads a phone's first handshake message, and the phone's
// Hello inside it, as the door does; the phone reads whatever answers its own first message.
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/remote/wire/wire.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace noise = qlm_net::remote::noise;
namespace wire = qlm_net::remote::wire;

noise::KeyPair key_pair(std::uint8_t fill) {
  noise::Key secret{};
  secret.fill(fill);
  return noise::KeyPair::from_secret(secret);
}

const noise::KeyPair computer = key_pair(1);
const noise::KeyPair phone = key_pair(2);
const noise::KeyPair phone_ephemeral = key_pair(3);
const noise::KeyPair computer_ephemeral = key_pair(4);

// The first input byte picks who reads the rest.
enum Reader : std::uint8_t {
  computer_reads_raw,    // the rest is the phone's first message as sent
  computer_reads_hello,  // the rest is a Hello, sealed into a real first message
  phone_reads_raw,       // the rest is the computer's answer as sent
  readers
};

void computer_reads(std::string_view message) {
  auto handshake = noise::Handshake::responder(computer, noise::prologue, computer_ephemeral);
  const auto payload = handshake.read_message(message);
  if (!payload) return;
  if (const auto hello = wire::parse_hello(*payload)) {
    const auto answer = handshake.write_message(wire::Welcome::admitted("Sanctuary").to_bytes());
    if (answer.empty()) std::abort();
  }
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed(std::string(1, computer_reads_hello) + R"({"name":"Ann's phone","person":null,"code":"123456"})");
  qlm_fuzz::add_seed(std::string(1, computer_reads_hello) + R"({"name":"x","person":"Ann"})");
  auto initiator = noise::Handshake::initiator(phone, computer.public_key, noise::prologue, phone_ephemeral);
  qlm_fuzz::add_seed(std::string(1, computer_reads_raw) + initiator.write_message(R"({"name":"p"})"));
  auto second = noise::Handshake::initiator(phone, computer.public_key, noise::prologue, phone_ephemeral);
  auto responder = noise::Handshake::responder(computer, noise::prologue, computer_ephemeral);
  if (responder.read_message(second.write_message(R"({"name":"p"})"))) {
    qlm_fuzz::add_seed(std::string(1, phone_reads_raw) + responder.write_message(R"({"ok":true,"machine":"m"})"));
  }
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto rest = qlm_fuzz::bytes_of(data + 1, size - 1);
  switch (data[0] % readers) {
    case computer_reads_raw:
      computer_reads(rest);
      break;
    case computer_reads_hello: {
      if (rest.size() > wire::max_hello_bytes) return 0;
      auto initiator = noise::Handshake::initiator(phone, computer.public_key, noise::prologue, phone_ephemeral);
      qlm_fuzz::allowing_refusal<noise::NoiseError>([&] { computer_reads(initiator.write_message(rest)); });
      break;
    }
    case phone_reads_raw: {
      auto initiator = noise::Handshake::initiator(phone, computer.public_key, noise::prologue, phone_ephemeral);
      (void)initiator.write_message(R"({"name":"p"})");
      if (initiator.read_message(rest) && !initiator.finished()) std::abort();
      if (initiator.finished()) (void)initiator.split();
      break;
    }
  }
  return 0;
}
