/*
 * Seals payloads with a test key and verifies them against a keyring that trusts it, so the
 * outcome depends on the payload and not on the signature. The first test shows single packs being
 * left out while the rest of the list stands; the second shows one broken rule refusing the whole
 * list. Both start from pack(), whose entry passes as it is, and then change what the case is
 * about.
 */
#include <gmock/gmock.h>

#include "core/qlm-packs/catalogue.h"
#include "tests/support/net/pack_host.h"

namespace qlm_packs::catalogue {
namespace {

const auto keys = qlm_test::net::test_signing_keys(3);
const Keyring trusted = Keyring::from_public({{"k", keys.public_key}});

// The file name is derived from the code once, here. A case that later changes only the code
// leaves the two at odds, and its expected refusal then shows that the code is checked before the
// file name.
CataloguePack pack(std::string code) {
  return {.code = code, .name = "A Bible", .language = "en", .version = "1", .file = code + ".qlmbible", .size = 10,
          .sha256 = std::string(64, 'a'), .attribution = "PD", .canon = "protestant", .export_ = "allow"};
}

auto verified(const Payload& payload) { return verify(envelope::seal("k", write_payload(payload), keys), trusted); }
// Signs the text exactly as given, for payloads that the struct cannot hold, such as one with a
// member twice or with packs absent.
auto verified_text(std::string_view payload) { return verify(envelope::seal("k", payload, keys), trusted); }

TEST(Catalogue, VerifiesAndLeavesOutWhatThisBuildDoesNotKnow) {
  Payload payload{.format = 1, .serial = 9, .issued = "2026-01-02", .packs = {pack("kjv"), pack("apo"), pack("cap"), pack("web")}};
  payload.packs[1].canon = "apocrypha";
  // Values are compared with their case: pack() passes with "allow", while "Allow" gets the pack
  // left out.
  payload.packs[2].export_ = "Allow";
  payload.packs[3].reporting = "a yearly count";  // owned by nobody: the shelf's concern, not the list's
  // The study has the same code as a pack and names a base that is not in the list. Neither
  // refuses the list or drops the study.
  payload.studies.push_back({.code = "kjv", .name = "Notes", .version = "1", .base = "zzz", .file = "kjv.qlmstudy",
                             .size = 3, .sha256 = std::string(64, 'b'), .attribution = "PD"});
  const auto catalogue = verified(payload);
  ASSERT_TRUE(catalogue) << catalogue.error().what();
  EXPECT_EQ(catalogue->kid, "k");
  EXPECT_EQ(catalogue->payload.serial, 9U);
  // Four packs less apo and cap leave kjv and web in their listed order, so web moves from index 3
  // to index 1.
  ASSERT_EQ(catalogue->payload.packs.size(), 2U);
  EXPECT_EQ(catalogue->payload.packs[1].code, "web");
  ASSERT_EQ(catalogue->skipped.size(), 2U);
  EXPECT_EQ(catalogue->skipped[0].reason, "canon \"apocrypha\" is not one this build knows");
  EXPECT_EQ(catalogue->skipped[1].reason, "export \"Allow\" is not one this build knows");
  EXPECT_EQ(catalogue->payload.studies.size(), 1U);

  // The studies member may be absent and then reads as empty; packs may not, as the first bad text
  // in the next test shows.
  const auto no_studies = verified_text(R"({"format":1,"serial":1,"issued":"x","packs":[]})");
  ASSERT_TRUE(no_studies);
  EXPECT_TRUE(no_studies->payload.studies.empty());
}

TEST(Catalogue, RefusesAListThatBreaksARuleOfForm) {
  const struct {
    std::string name;
    std::function<void(Payload&)> spoil;
    // Matched as a prefix, so a row can stop before the wording that it does not depend on.
    std::string refusal;
  } cases[] = {
      {"format 2 before all else", [](Payload& p) { p.format = 2; p.packs[0].code = "KJV"; }, "catalogue format 2, this build reads 1"},
      {"capitals", [](Payload& p) { p.packs[0].code = "KJV"; }, "pack \"KJV\": the code is not [a-z][a-z0-9]*"},
      {"leading digit", [](Payload& p) { p.packs[0].code = "1kjv"; }, "pack \"1kjv\": the code is not [a-z][a-z0-9]*"},
      {"hyphen", [](Payload& p) { p.packs[0].code = "kjv-2"; }, "pack \"kjv-2\": the code is not [a-z][a-z0-9]*"},
      {"twice, the first left out",
       [](Payload& p) { p.packs[0].canon = "apocrypha"; p.packs.push_back(pack("kjv")); }, "pack \"kjv\": listed twice"},
      {"blank name", [](Payload& p) { p.packs[0].name = " \u00a0"; }, "pack \"kjv\": no name"},
      {"file in capitals", [](Payload& p) { p.packs[0].file = "KJV.qlmbible"; },
       "pack \"kjv\": file is \"KJV.qlmbible\", expected \"kjv.qlmbible\""},
      {"file in a folder", [](Payload& p) { p.packs[0].file = "x/kjv.qlmbible"; }, "pack \"kjv\": file is \"x/kjv.qlmbible\""},
      {"size 0", [](Payload& p) { p.packs[0].size = 0; }, "pack \"kjv\": size is 0"},
      {"upper hex", [](Payload& p) { p.packs[0].sha256 = std::string(64, 'A'); }, "pack \"kjv\": sha256 \"AAAA"},
      {"63 digits", [](Payload& p) { p.packs[0].sha256 = std::string(63, 'a'); }, "pack \"kjv\": sha256 "},
      {"http licence", [](Payload& p) { p.packs[0].licence_url = "http://x"; }, "pack \"kjv\": licence_url \"http://x\" is not https://"},
      {"HTTPS homepage", [](Payload& p) { p.packs[0].homepage = "HTTPS://x"; }, "pack \"kjv\": homepage \"HTTPS://x\" is not https://"},
      {"owner of nothing", [](Payload& p) { p.packs[0].reporting_owner = "Ann"; },
       "pack \"kjv\": a reporting owner with no obligation to own"},
      {"study without credit",
       [](Payload& p) {
         // A credit of nothing but spaces counts as none, just as the no-break space does in the
         // blank name row.
         p.studies.push_back({.code = "st", .name = "S", .version = "1", .base = "kjv", .file = "st.qlmstudy", .size = 1,
                              .sha256 = std::string(64, 'c'), .attribution = "PD", .credit_short = "  ", .credit_required = true});
       },
       "pack \"st\": a credit is required and none is given"},
  };
  // Each case spoils a fresh payload, so faults do not add up. In the row with kjv twice, the
  // first entry has an unknown canon and would be left out, yet it still counts towards the
  // duplicate.
  for (const auto& c : cases) {
    Payload payload{.format = 1, .serial = 1, .issued = "x", .packs = {pack("kjv")}};
    c.spoil(payload);
    const auto refused = verified(payload);
    ASSERT_FALSE(refused) << c.name;
    EXPECT_THAT(refused.error().what(), testing::StartsWith(c.refusal)) << c.name;
  }
  // These fail while the text is being read, before the rules above apply: packs is absent, size
  // is given twice, and serial is negative.
  for (const std::string_view bad : {R"({"format":1,"serial":1,"issued":"x"})",
                                     R"({"format":1,"serial":1,"issued":"x","packs":[{"code":"a","size":1,"size":2}]})",
                                     R"({"format":1,"serial":-1,"issued":"x","packs":[]})"}) {
    const auto refused = verified_text(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_THAT(refused.error().what(), testing::StartsWith("not a catalogue payload: ")) << bad;
  }
}

}  // namespace
}  // namespace qlm_packs::catalogue
