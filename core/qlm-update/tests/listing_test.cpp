/*
 * Checks how versions are read and ordered, and how a signed listing becomes a Release or a fault
 * text. Maker signs the payload text, listing::verify takes the listing with a key, and the result
 * is compared with a fresh sample() or with the exact wording of the fault. The rules for a
 * release's own fields are tried directly on listing::check, with no signature involved. Nothing
 * here touches the network or the disk.
 */
#include "core/qlm-update/listing.h"

#include <gmock/gmock.h>

#include "core/qlm-update/tests/maker.h"

namespace qlm_update {
namespace {

using qlm_test::update::Maker;
using testing::HasSubstr;
using testing::StartsWith;

// Every field is fixed or computed from the arguments, so two calls give equal releases and a test
// can compare what verify returns with a second sample(). The byte count is 5 and the checksum is
// that of the text "bytes".
Release sample() { return qlm_test::update::release_of("1.3.0", "https://h/q.tar.zst", "bytes"); }

TEST(Version, ReadsOnlyThreeNumbersAndAnOptionalBetaNumber) {
  EXPECT_EQ(Version::parse("1.2.3"), (Version{1, 2, 3, std::nullopt}));
  // Leading zeros are dropped, so 01.3.00 and 1.3.0 are the same version.
  EXPECT_EQ(Version::parse("01.3.00"), (Version{1, 3, 0, std::nullopt}));
  EXPECT_EQ(Version::parse("1.2.3-beta.0")->pre, 0U);
  EXPECT_TRUE(Version::parse("0.0.0"));
  // 18446744073709551615 is 2^64 - 1, the largest value a number may have. One more is among the
  // refused texts below, so an overflow is a refusal and not a wrap to zero.
  EXPECT_TRUE(Version::parse("18446744073709551615.0.0-beta.18446744073709551615"));
  for (const char* bad : {"1.2", "1.2.3.4", "1.2.3-rc.1", "1.2.3-beta", "1.2.3-beta.", "1.2.3-beta.x",
                          "1.2.3-beta.1-2", "v1.2.3", "1..3", "1.2.+3", " 1.2.3", "18446744073709551616.0.0",
                          "1.2.3-beta.18446744073709551616"}) {
    EXPECT_FALSE(Version::parse(bad)) << bad;
  }
}

TEST(Version, OrdersReleasesAfterTheirBetas) {
  const auto v = [](const char* text) { return *Version::parse(text); };
  // The parts compare as numbers; as text, "1.2.10" would come before "1.2.9".
  EXPECT_GT(v("1.2.10"), v("1.2.9"));
  // A release has no beta number, and an empty std::optional sorts before a filled one. The
  // ordering therefore has to treat the missing number as the higher, or 1.3.0 would rank below
  // its own betas.
  EXPECT_GT(v("1.3.0"), v("1.3.0-beta.7"));
  EXPECT_GT(v("1.3.0-beta.10"), v("1.3.0-beta.9"));
  EXPECT_GT(v("1.3.0-beta.1"), v("1.2.9"));
  EXPECT_EQ(v("1.3.0"), v("01.3.00"));
}

TEST(Listing, VerifiesTheSignedTextInEitherForm) {
  const Maker maker;
  const std::string payload = listing::payload_of(sample());
  EXPECT_EQ(listing::verify(maker.listing(sample()), maker.key()), sample());
  // The array form holds the payload first and the signature second, without names.
  const std::string array =
      qlm_base::to_json_text(qlm_base::Json::array({payload, maker.signature_of(payload)}));
  EXPECT_EQ(listing::verify(array, maker.key()), sample());
  // Extra keys, white space around the signature and the key, and escapes in the payload's string.
  const std::string spaced = R"({"extra":1,"payload":)" + qlm_base::to_json_text(qlm_base::Json(payload)) +
                             R"(,"signature":"\n )" + maker.signature_of(payload) + " \"}";
  EXPECT_EQ(listing::verify(spaced, "  " + maker.key() + "\n"), sample());
  std::string escaped = qlm_base::to_json_text(qlm_base::Json(payload));
  // Replaces the letter u of the first "url" by its escape. The JSON text changes but the decoded
  // string does not, so this passes because the signature covers the decoded payload.
  escaped.replace(escaped.find("url"), 1, "\\u0075");
  EXPECT_EQ(
      listing::verify(R"({"payload":)" + escaped + R"(,"signature":")" + maker.signature_of(payload) + "\"}",
                      maker.key()),
      sample());
  // A record without notes reads with empty ones.
  const std::string bare = R"({"version":"1.3.0","url":"u","bytes":1,"size":"1 B","sha256":")" +
                           std::string(64, 'a') + R"(","published_at":-5})";
  EXPECT_EQ(listing::verify(maker.listing_of(bare), maker.key())->notes, "");
}

// Form comes before signature, and signature before the record's content. Each listing below has
// one thing wrong, so the text returned tells which check stopped it.
TEST(Listing, RefusesInTheOrderOfItsChecks) {
  const Maker maker;
  const Maker other;
  const std::string payload = listing::payload_of(sample());
  const std::string signature = maker.signature_of(payload);
  const auto fault = [&](std::string_view listing, std::string_view key) {
    const auto verified = listing::verify(listing, key);
    return verified ? std::string("verified") : verified.error().text();
  };
  const auto with = [&](std::string_view text, std::string_view sig) {
    return R"({"payload":)" + qlm_base::to_json_text(qlm_base::Json(std::string(text))) +
           R"(,"signature":")" + std::string(sig) + "\"}";
  };
  const std::string unreadable = "the update listing isn't readable";
  const std::string unsigned_ = "the update listing isn't signed by Quillmere";
  // The key here did not sign anything, yet the fault is about the form: the signature isn't
  // reached.
  EXPECT_EQ(fault("not json", other.key()), unreadable);
  EXPECT_EQ(fault(R"({"payload":"x"})", maker.key()), unreadable);
  // A repeated key is refused outright instead of letting one of the two payloads win.
  EXPECT_EQ(fault(R"({"payload":"x","payload":"y","signature":"z"})", maker.key()), unreadable);
  EXPECT_EQ(fault(maker.listing(sample()) + " x", maker.key()), unreadable);
  EXPECT_EQ(fault(maker.listing(sample()), "not base64"), "this build's update key is damaged");
  // This is valid base64, but it decodes to 31 bytes and an Ed25519 public key has 32.
  EXPECT_EQ(fault(maker.listing(sample()), qlm_base::base64_encode(std::string(31, 'k'))),
            "this build's update key is damaged");
  EXPECT_EQ(fault(maker.listing(sample()), other.key()), unsigned_);
  // 64 bytes encode to 88 characters ending in "==". Without those two the signature is refused,
  // though its bits are unchanged.
  std::string unpadded = signature;
  while (unpadded.ends_with('=')) unpadded.pop_back();
  EXPECT_EQ(fault(with(payload, unpadded), maker.key()), unsigned_);
  // A single space after the signed text is enough to break the signature.
  EXPECT_EQ(fault(with(payload + " ", signature), maker.key()), unsigned_);
  EXPECT_EQ(fault(with(payload, qlm_base::base64_encode(std::string(63, 's'))), maker.key()), unsigned_);

  // Signs the record with the matching key, so the fault comes from reading the record and not
  // from the signature.
  const auto wrong = [&](std::string_view record) { return fault(maker.listing_of(record), maker.key()); };
  EXPECT_THAT(wrong(R"({"version":"1.3.0","url":"u","bytes":1,"size":"s","sha256":"a"})"),
              AllOf(StartsWith("the update listing is wrong: "), HasSubstr("published_at")));
  // A record may also be an array read by position; two elements are too few for the seven fields.
  EXPECT_THAT(wrong(R"(["1.3.0","u"])"), HasSubstr("struct Release with 7 elements"));
  EXPECT_THAT(wrong(R"("a string")"), HasSubstr("struct Release"));
  EXPECT_THAT(wrong(R"({"version": 5})"), HasSubstr("expected a string"));
  EXPECT_THAT(wrong("{\n\"version\": }"), HasSubstr(" at line 2 column"));
}

TEST(Listing, ChecksTheReleaseItNames) {
  // Each case spoils one field of a good release; a fault of nullopt means that check lets it
  // pass. The size limit itself, 4294967296, is accepted and one byte more is not. The address is
  // merely required to be there: whether its scheme may be read is decided elsewhere, so gopher
  // passes.
  const struct {
    std::function<void(Release&)> spoil;
    std::optional<std::string> fault;
  } cases[] = {
      {[](Release& r) { r.version = "1.2"; }, "\"1.2\" isn't a version"},
      {[](Release& r) { r.version = "1.2.3-beta"; }, "\"1.2.3-beta\" isn't a version"},
      {[](Release& r) { r.version = "a\"b"; }, "\"a\\\"b\" isn't a version"},
      {[](Release& r) { r.bytes = 0; }, "0 bytes isn't a release"},
      {[](Release& r) { r.bytes = max_release_bytes; }, std::nullopt},
      {[](Release& r) { r.bytes = max_release_bytes + 1; }, "4294967297 bytes isn't a release"},
      {[](Release& r) { r.sha256 = std::string(64, 'A'); }, "the checksum isn't 64 lowercase hex digits"},
      {[](Release& r) { r.sha256 = std::string(63, 'a'); }, "the checksum isn't 64 lowercase hex digits"},
      {[](Release& r) { r.sha256 = std::string(65, 'a'); }, "the checksum isn't 64 lowercase hex digits"},
      {[](Release& r) { r.url = ""; }, "no address"},
      {[](Release& r) { r.url = "gopher://anything"; }, std::nullopt},
  };
  for (const auto& c : cases) {
    // Starts from a fresh release each round, so one case's damage can't reach the next.
    Release release = sample();
    c.spoil(release);
    EXPECT_EQ(listing::check(release), c.fault) << (c.fault ? *c.fault : "passes");
  }
}

}  // namespace
}  // namespace qlm_update
