// What the download host signs: the envelope, the translation list inside it and the demo
// manifest. Each is read as it arrives, and also as a payload sealed under a trusted key, so that
// the readers behind the signature are reached too.
#include <array>

#include "core/qlm-packs/catalogue.h"
#include "core/qlm-packs/demo.h"
#include "core/qlm-packs/envelope.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace packs = qlm_packs;

// The fixed seed gives the same pair in every run, so sealed inputs kept in a corpus still verify
// later.
qlm_base::Ed25519KeyPair host_keys() {
  std::array<std::uint8_t, 32> seed{};
  seed.fill(7);
  return qlm_base::ed25519_key_pair_from_seed(seed);
}

// Must stay above the keyring, which copies the public half while globals are initialised in order
// of definition. The id "host-1" there has to match the one passed to every seal call below, or no
// sealed payload would get past the signature.
const qlm_base::Ed25519KeyPair keys = host_keys();
const packs::Keyring keyring = packs::Keyring::from_public({{"host-1", keys.public_key}});

// The first input byte: what the rest is.
enum Kind : std::uint8_t { list_as_sent, list_payload, manifest_as_sent, manifest_payload, kinds };

packs::catalogue::Payload sample_list() {
  packs::catalogue::CataloguePack pack{.code = "web", .name = "World English Bible", .language = "en",
                                       .version = "2024.1", .file = "web.qlmbible", .size = 1000,
                                       .sha256 = std::string(64, 'a'), .attribution = "Public domain",
                                       .licence_id = "PD", .licence_url = "https://example.org/pd",
                                       .publisher = "eBible", .homepage = "https://example.org",
                                       .credit_short = "WEB", .canon = "protestant", .export_ = "allow"};
  // Its base repeats the code of the pack above, so the study refers to a translation that is in
  // the list.
  packs::catalogue::StudyPack study{.code = "web-x", .name = "Cross references", .version = "1", .base = "web",
                                    .file = "web-x.qlmstudy", .size = 10, .sha256 = std::string(64, 'b')};
  return {.format = 1, .serial = 3, .issued = "2026-01-01T00:00:00Z", .packs = {pack}, .studies = {study}};
}

packs::demo::Manifest sample_manifest() {
  return {.format = 1, .version = 2, .issued = "2026-01-01T00:00:00Z",
          .files = {{"songs/amazing-grace.qlmsong", 120, std::string(64, 'c')},
                    {"media/sunrise.jpg", 4000, std::string(64, 'd')}}};
}

// The kind becomes the first byte. It is below kinds, so the modulo in the target gives it back
// unchanged: list_payload is 1, and 1 % 4 is 1.
std::string tagged(Kind kind, std::string_view rest) { return std::string(1, static_cast<char>(kind)) + std::string(rest); }

}  // namespace

// Each payload is seeded twice, bare for the target to seal and already sealed, so that mutation
// starts from valid input on both sides of the signature.
int LLVMFuzzerInitialize(int*, char***) {
  const auto list = packs::catalogue::write_payload(sample_list());
  const auto manifest = packs::demo::write_manifest(sample_manifest());
  qlm_fuzz::add_seed(tagged(list_payload, list));
  qlm_fuzz::add_seed(tagged(list_as_sent, packs::envelope::seal("host-1", list, keys)));
  qlm_fuzz::add_seed(tagged(manifest_payload, manifest));
  qlm_fuzz::add_seed(tagged(manifest_as_sent, packs::envelope::seal("host-1", manifest, keys)));
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto rest = qlm_fuzz::bytes_of(data + 1, size - 1);
  // Any byte picks a reader: 6 % 4 is 2, which is manifest_as_sent. A new kind must go before
  // kinds, and it shifts the meaning of larger bytes in an existing corpus.
  switch (data[0] % kinds) {
    case list_as_sent:
      (void)packs::envelope::open(rest, keyring);
      (void)packs::catalogue::verify(rest, keyring);
      break;
    case list_payload:
      // Sealing the mutated bytes here makes the signature match, so the verdict rests on the
      // payload alone. What is accepted is written out again to run the writer on unusual values;
      // the text is not compared.
      if (const auto read = packs::catalogue::verify(packs::envelope::seal("host-1", rest, keys), keyring)) {
        (void)packs::catalogue::write_payload(read->payload);
      }
      break;
    case manifest_as_sent:
      (void)packs::demo::verify(rest, keyring);
      break;
    case manifest_payload:
      // A refused manifest is a right answer. Once one is accepted, every name in it must satisfy
      // is_file_name, and a single one that does not aborts the run.
      if (const auto read = packs::demo::verify(packs::envelope::seal("host-1", rest, keys), keyring)) {
        for (const auto& file : read->files) {
          if (!packs::demo::is_file_name(file.name)) std::abort();
        }
      }
      break;
  }
  return 0;
}
