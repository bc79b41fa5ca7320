// The update feed's release listing: read as fetched, and as a payload signed by the maker's key,
// so that the reading and checking of the release behind the signature are reached too.
#include <array>

#include "core/qlm-base/base64.h"
#include "core/qlm-base/json/json.h"
#include "core/qlm-base/signature.h"
#include "core/qlm-update/listing.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

qlm_base::Ed25519KeyPair maker_keys() {
  std::array<std::uint8_t, 32> seed{};
  seed.fill(9);
  return qlm_base::ed25519_key_pair_from_seed(seed);
}

const qlm_base::Ed25519KeyPair keys = maker_keys();
const std::string key = qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(keys.public_key.data()), 32));

std::string listing_of(std::string_view payload) {
  const auto signature = qlm_base::ed25519_sign(keys, payload);
  qlm_base::Json listing = qlm_base::Json::object();
  listing["payload"] = std::string(payload);
  listing["signature"] = qlm_base::base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), 64));
  return qlm_base::to_json_text(listing);
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  const qlm_update::Release release{.version = "1.4.0-beta.2",
                                    .url = "https://example.org/quillmere-1.4.0.tar.zst",
                                    .bytes = 1234,
                                    .size = "1 KB",
                                    .sha256 = std::string(64, 'e'),
                                    .published_at = 1'700'000'000,
                                    .notes = "Faster slides."};
  const auto payload = qlm_update::listing::payload_of(release);
  qlm_fuzz::add_seed("p" + payload);
  qlm_fuzz::add_seed("l" + listing_of(payload));
  return 0;
}

// The first byte: 'p', the rest is a payload the maker signs; anything else, a listing as fetched.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto rest = qlm_fuzz::bytes_of(data + 1, size - 1);
  const auto read = qlm_update::listing::verify(data[0] == 'p' ? listing_of(rest) : std::string(rest), key);
  if (read) {
    if (qlm_update::listing::check(*read)) std::abort();  // a listing that verifies has passed its checks
    (void)qlm_update::Version::parse(read->version);
  }
  (void)qlm_update::Version::parse(rest);
  return 0;
}
