// A Bible file: opened, read and searched.
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "core/qlm-search/verse_search.h"
#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/temp_dir.h"

namespace {

using qlm_domain::VerseKey;
using qlm_fuzz::allowing_refusal;

const qlm_test::TempDir folder;
constexpr const char* file_name = "tst.qlmbible";

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  qlm_search::write_bible(
      folder / file_name, {{"code", "tst"}, {"name", "Test"}, {"refresh_due", "2030-01-01"}, {"canon", "nt"}},
      {{*VerseKey::make(43, 1, 1), "In the beginning"}, {*VerseKey::make(43, 1, 2), "The same was in the end"}});
  qlm_fuzz::add_seed(qlm_base::read_file(folder / file_name));
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  allowing_refusal([&] {
    const auto bible = qlm_search::Bible::open(folder.write(file_name, qlm_fuzz::bytes_of(data, size)));
    allowing_refusal([&] { (void)bible.get_passage({"tst", 43, 1, 1, 99}); });
    allowing_refusal([&] { (void)bible.verse_counts(); });
    allowing_refusal([&] { (void)bible.adjacent_chapter(1, 1, true); });
    (void)bible.verses_at(qlm_search::search_words(bible, "in the"));
  });
  return 0;
}
