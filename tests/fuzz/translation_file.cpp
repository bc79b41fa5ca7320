// A Bible file: opened, read whole, searched, and shelved beside others as the engine does.
#include "core/qlm-search/bible/bible.h"
#include "core/qlm-search/bible/bible_writer.h"
#include "core/qlm-search/verse_search.h"
#include "tests/fuzz/support/fuzzing.h"
#include "tests/support/temp_dir.h"

namespace {

using qlm_domain::VerseKey;
using qlm_fuzz::allowing_refusal;

// Lives as long as the process and is shared by the initialiser and the target: each input is
// written under the one file name, so the shelf is loaded from this folder too.
const qlm_test::TempDir folder;
constexpr const char* file_name = "tst.qlmbible";
// A damaged chapter table can claim any number of chapters; a few are enough to read.
constexpr std::size_t chapters_read = 4;

// Each lookup has its own allowing_refusal, so one that is refused ends only its own block and the
// later ones still run on the same file.
void read_whole(const qlm_search::Bible& bible) {
  allowing_refusal([&] {
    for (const auto& book : bible.books()) (void)bible.book_name(book.book);
  });
  allowing_refusal([&] {
    std::size_t read = 0;
    for (const auto& [chapter, verses] : bible.verse_counts().counts) {
      // Compared before it is raised: chapters seen at 0 to 3 are read and the fifth stops the
      // loop. In the body the count is already 1 to 4, so the direction flag below goes false,
      // true, false, true.
      if (read++ == chapters_read) break;
      allowing_refusal([&] { (void)bible.get_passage({"tst", chapter.first, chapter.second, 1, verses}); });
      allowing_refusal([&] { (void)bible.adjacent_chapter(chapter.first, chapter.second, read % 2 == 0); });
    }
  });
  // Fixed places, asked for whatever the chapter table lists. The seed has two verses in this
  // chapter, so 1 to 99 also runs past its end.
  allowing_refusal([&] { (void)bible.get_passage({"tst", 43, 1, 1, 99}); });
  allowing_refusal([&] { (void)bible.adjacent_chapter(1, 1, true); });
  allowing_refusal([&] {
    if (bible.has_index()) (void)bible.indexed_word("beginning");
  });
  // As the search box reads what is typed into it: words, and then a reference.
  allowing_refusal([&] {
    const auto found = qlm_search::resolve_query(bible, "in the", "tst");
    if (const auto* words = std::get_if<qlm_search::WordHits>(&found)) (void)bible.verses_at(words->hits);
  });
  allowing_refusal([&] { (void)qlm_search::resolve_query(bible, "John 1:1-2", "tst"); });
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  const auto verse = [](int book, int chapter, int number) { return *VerseKey::make(book, chapter, number); };
  // Two chapters of book 43 and one of book 62 give the neighbour lookups a step within a book and
  // one across a gap. "beginning" and "in the" each occur in two verses, so the searches have
  // hits.
  qlm_search::write_bible(folder / file_name,
                          {{"code", "tst"}, {"name", "Test"}, {"refresh_due", "2030-01-01"}, {"canon", "nt"}},
                          {{verse(43, 1, 1), "In the beginning"},
                           {verse(43, 1, 2), "The same was in the end"},
                           {verse(43, 2, 1), "And the third day"},
                           {verse(62, 1, 1), "That which was from the beginning"}});
  qlm_fuzz::add_seed(qlm_base::read_file(folder / file_name));
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = folder.write(file_name, qlm_fuzz::bytes_of(data, size));
  allowing_refusal([&] { read_whole(qlm_search::Bible::open(file)); });

  allowing_refusal([&] {
    // A fixed date keeps a run repeatable, and it falls before the seed's refresh_due of
    // 2030-01-01.
    const auto shelf = qlm_search::BibleSet::load_dir(folder.path(), [] { return std::string("2029-06-01"); });
    if (shelf.get("tst") == nullptr) return;
    allowing_refusal([&] { (void)shelf.get_passage({"tst", 43, 1, 1, 2}); });
    allowing_refusal([&] { (void)shelf.chapter_after({"tst", 43, 1, 1, 2}); });
    allowing_refusal([&] { (void)shelf.chapter_before({"tst", 62, 1, 1, 1}); });
  });
  return 0;
}
