// An independent Noise IK initiator for Python's dissononce, playing the phone against our responder.
//
// Run with: responder_public_hex phone_secret_hex phone_ephemeral_hex prologue [message2_hex frame_hex]
// Without the last two it prints message 1. With them it replays message 1 (the keys are fixed),
// reads message 2 and prints, one a line: the Welcome payload, the decrypted frame, and a transport
// message of its own carrying b"from the phone".
#pragma once

#include <string_view>

namespace qlm_test {

inline constexpr std::string_view noise_phone_script = R"py(import sys

from dissononce.cipher.chachapoly import ChaChaPolyCipher
from dissononce.dh.x25519.private import PrivateKey
from dissononce.dh.x25519.public import PublicKey
from dissononce.dh.x25519.x25519 import X25519DH
from dissononce.hash.sha256 import SHA256Hash
from dissononce.processing.handshakepatterns.interactive.IK import IKHandshakePattern
from dissononce.processing.impl.cipherstate import CipherState
from dissononce.processing.impl.handshakestate import HandshakeState
from dissononce.processing.impl.symmetricstate import SymmetricState

responder, secret, ephemeral, prologue = sys.argv[1:5]
dh = X25519DH()
state = HandshakeState(SymmetricState(CipherState(ChaChaPolyCipher()), SHA256Hash()), dh)
state.initialize(IKHandshakePattern(), True, prologue.encode(),
                 s=dh.generate_keypair(PrivateKey(bytes.fromhex(secret))),
                 rs=PublicKey(bytes.fromhex(responder)))
# The library makes its ephemeral key as it writes; a fixed one lets a second run repeat message 1.
fixed = dh.generate_keypair(PrivateKey(bytes.fromhex(ephemeral)))
made = dh.generate_keypair
dh.generate_keypair = lambda privatekey=None: fixed if privatekey is None else made(privatekey)
first = bytearray()
state.write_message(b'{"name":"Python phone","code":"123456"}', first)
if len(sys.argv) == 5:
    print(first.hex())
    sys.exit(0)
payload = bytearray()
send, receive = state.read_message(bytes.fromhex(sys.argv[5]), payload)
print(bytes(payload).decode())
print(receive.decrypt_with_ad(b"", bytes.fromhex(sys.argv[6])).decode())
print(send.encrypt_with_ad(b"", b"from the phone").hex())
)py";

}  // namespace qlm_test
