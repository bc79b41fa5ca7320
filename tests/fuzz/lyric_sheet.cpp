// Pasted lyrics, and then the same words as an edit of the song that they made.
#include "core/qlm-import/lyric_sheet.h"

#include "core/qlm-base/text/utf8.h"
#include "core/qlm-import/song_text.h"
#include "tests/fuzz/support/fuzzing.h"

namespace lyrics = qlm_import::lyrics;

// The first seed mixes chord lines, bracketed and bare headings, a colon and both line endings;
// the second repeats a stanza.
int LLVMFuzzerInitialize(int*, char***) {
  qlm_fuzz::add_seed("Verse 1\nG  D/F#  Em7\nAmazing grace\r\n\n[Chorus]\nMy chains\n[Solo]:\nla\nChorus\n");
  qlm_fuzz::add_seed("one\ntwo\n\nthree\n\none\ntwo");
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = qlm_base::clean_utf8(qlm_fuzz::bytes_of(data, size));
  const lyrics::Sheet sheet = lyrics::parse_sheet(text);
  qlm_domain::Song song{.sections = sheet.sections, .arrangements = {sheet.arrangement}};
  song.normalize();

  // The song must be normalized before this, since it is the state that the edit is matched
  // against.
  const lyrics::SongStructure edited = lyrics::reconcile(song, text);
  song.sections = edited.sections;
  song.arrangements = edited.arrangements;
  // Steps and sections were both replaced by the edit's, so a step left without its section is a
  // finding.
  if (song.drop_unknown_steps() != 0) std::abort();
  (void)lyrics::render(song.sections);
  return 0;
}
