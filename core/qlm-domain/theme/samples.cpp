/*
 * Builds the fixed songs, Bible passage and lower third used as sample content. The songs share
 * one path: song_of turns lists of lines into numbered verses, and transition_song cuts up the
 * first verse of song() and passes the pieces back through it. Each call returns a fresh value,
 * and nothing is shared between calls.
 */
#include "core/qlm-domain/theme/samples.h"

#include <utility>

namespace qlm_domain::theme_sample {

Song song_of(std::vector<std::vector<std::string>> sections) {
  Song sample{.title = "Amazing Grace", .authors = {"John Newton"}};
  for (auto& lines : sections) {
    // Read before the push, so the first verse gets 1; label and id use the same number. It is a
    // byte, so a 256th section would wrap round to 0.
    const auto number = static_cast<std::uint8_t>(sample.sections.size() + 1);
    sample.sections.push_back(
        {.label = {SectionKind::Verse, number}, .lines = std::move(lines), .id = number});
  }
  return sample;
}

Song song() {
  return song_of({
      {"Amazing grace, how sweet the sound", "That saved a wretch like me",
       "I once was lost, but now am found", "Was blind, but now I see"},
      {"'Twas grace that taught my heart to fear", "And grace my fears relieved",
       "How precious did that grace appear", "The hour I first believed"},
      {"Through many dangers, toils and snares", "I have already come",
       "'Tis grace hath brought me safe thus far", "And grace will lead me home"},
      {"When we've been there ten thousand years", "Bright shining as the sun",
       "We've no less days to sing God's praise", "Than when we'd first begun"},
  });
}

Song transition_song() {
  // A copy is needed, since the song is a temporary and the iterators below point into these
  // lines.
  const std::vector<std::string> verse = song().sections.front().lines;
  // Splits the four lines into two verses of two, and relies on there being at least two lines.
  const auto half = verse.begin() + 2;
  Song sample = song_of({{verse.begin(), half},
                         {half, verse.end()},
                         std::vector<std::string>({"The Lord is my shepherd;", "I shall not want"})});
  sample.credit_placement = CreditPlacement::None;
  return sample;
}

Passage passage() {
  constexpr std::uint8_t john = 43;
  // The verse range and the list below have to agree: 16 to 18 is three verses.
  return {.reference = {.translation = "kjv", .book = john, .chapter = 3, .from_verse = 16, .to_verse = 18},
          .book_name = "John",
          .verses = {{"For God so loved the world, that he gave his only begotten Son, that whosoever "
                      "believeth in him should not perish, but have everlasting life.",
                      3, 16},
                     {"For God sent not his Son into the world to condemn the world; but that the world "
                      "through him might be saved.",
                      3, 17},
                     {"He that believeth on him is not condemned: but he that believeth not is condemned "
                      "already, because he hath not believed in the name of the only begotten Son of God.",
                      3, 18}}};
}

Slide lower_third() {
  return {.elements = {LowerThird{.name = "Jane Doe", .title = "Senior pastor"}},
          .label = Label{"Lower third"}};
}

}  // namespace qlm_domain::theme_sample
