// Whatever is typed into a scripture search, and the passage that it would be kept as.
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-search/reference/reference.h"
#include "core/qlm-search/tokens.h"
#include "tests/fuzz/support/fuzzing.h"

namespace {

namespace passage = qlm_domain::passage;

// A passage is found again by its range key, so the key must read back as the very same ranges.
void keep_as_passage(const qlm_search::References& references) {
  qlm_fuzz::allowing_refusal<qlm_domain::PassageError>([&] {
    const auto kept = qlm_domain::LibraryPassage::from_references(qlm_domain::PassageId{1}, references);
    if (passage::parse_range_key(kept.range_key()) != kept.ranges) std::abort();
    (void)passage::title("John", kept.ranges, [](std::uint16_t chapter) -> std::optional<std::uint16_t> {
      return chapter % 2 == 0 ? std::optional<std::uint16_t>(20) : std::nullopt;
    });
  });
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  for (const char* typed : {"Jn 3:16-18,20", "II Kings 3–4:2 KJV; Ps 23", "God’s self-control", "Rom 8:28-9:3, 11"}) {
    qlm_fuzz::add_seed(typed);
  }
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qlm_base::clean_utf8(qlm_fuzz::bytes_of(data, size));
  (void)qlm_search::tokens::tokenize(text);
  const auto references = qlm_search::parse_reference_opening_named_book(text, "kjv");
  for (const auto& reference : references.value_or(qlm_search::References())) {
    if (reference.chapter == 0 || reference.from_verse == 0 || reference.to_verse < reference.from_verse) {
      std::abort();
    }
  }
  if (references) keep_as_passage(*references);
  return 0;
}
