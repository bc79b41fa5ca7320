// Whatever is typed into a scripture search.
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-search/reference/reference.h"
#include "core/qlm-search/tokens.h"
#include "tests/fuzz/support/fuzzing.h"

int LLVMFuzzerInitialize(int*, char***) {
  for (const char* typed : {"Jn 3:16-18,20", "II Kings 3–4:2 KJV; Ps 23", "God’s self-control"}) {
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
  return 0;
}
