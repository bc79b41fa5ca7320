// The phone door's frames once a session is open: what arrives is decrypted and read as a call or
// a control, as the door does, both as raw bytes off the wire and as frames sealed by a real phone.
#include "core/qlm-net/remote/noise/noise.h"
#include "core/qlm-net/remote/wire/wire.h"
#include <google/protobuf/stubs/logging.h>

#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace noise = qlm_net::remote::noise;
namespace wire = qlm_net::remote::wire;

noise::KeyPair key_pair(std::uint8_t fill) {
  noise::Key secret{};
  secret.fill(fill);
  return noise::KeyPair::from_secret(secret);
}

struct Session {
  noise::Transport phone;
  noise::Transport computer;
};

Session open_session() {
  const auto computer_keys = key_pair(1);
  auto initiator = noise::Handshake::initiator(key_pair(2), computer_keys.public_key, noise::prologue, key_pair(3));
  auto responder = noise::Handshake::responder(computer_keys, noise::prologue, key_pair(4));
  if (!responder.read_message(initiator.write_message(R"({"name":"p"})"))) std::abort();
  if (!initiator.read_message(responder.write_message(R"({"ok":true,"machine":"m"})"))) std::abort();
  return {initiator.split(), responder.split()};
}

const Session opened = open_session();

void read_frame(const std::string& frame) {
  const auto parsed = wire::parse_from_phone(frame);
  if (!parsed) return;
  if (const auto* call = std::get_if<wire::Call>(&*parsed)) {
    pb::Response response;
    if (wire::reply(call->id, response).empty()) std::abort();
  }
}

std::string call_frame(std::uint32_t id, const pb::Request& request) {
  std::string frame(1, static_cast<char>(wire::FrameKind::call));
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((id >> shift) & 0xff));
  return frame + request.SerializeAsString();
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  google::protobuf::SetLogHandler(nullptr);  // bad UTF-8 in a text field is refused, and said aloud
  const auto control = [](std::string_view json) {
    return std::string(1, '\1') + std::string(1, static_cast<char>(wire::FrameKind::control)) + std::string(json);
  };
  qlm_fuzz::add_seed(control(R"({"t":"ask"})"));
  qlm_fuzz::add_seed(control(R"({"t":"hand","to":"phone-2"})"));
  qlm_fuzz::add_seed(control(R"({"t":"release"})"));
  qlm_fuzz::add_seed(control(R"({"t":"hotspot","wifi":"Church","pass":"secret"})"));
  pb::Request next;
  next.mutable_next();
  qlm_fuzz::add_seed(std::string(1, '\1') + call_frame(7, next));
  auto phone = opened.phone;
  qlm_fuzz::add_seed(std::string(1, '\0') + phone.encrypt(call_frame(1, next)));
  return 0;
}

// The first byte: even, the rest arrives as sent; odd, a phone seals the rest first.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto rest = qlm_fuzz::bytes_of(data + 1, size - 1);
  auto session = opened;
  if (data[0] % 2 == 1) {
    if (rest.size() > noise::max_frame) return 0;
    const auto frame = session.computer.decrypt(session.phone.encrypt(rest));
    if (!frame || *frame != rest) std::abort();
    read_frame(*frame);
  } else if (const auto frame = session.computer.decrypt(rest)) {
    read_frame(*frame);
  }
  return 0;
}
