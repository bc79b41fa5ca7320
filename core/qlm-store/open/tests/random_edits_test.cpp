/*
 * Applies long runs of random edits to a sample of each document kind and checks that undo and
 * redo lead back to the exact ends. RandomOps makes operations from the document as it stands, and
 * the test applies them in batches of two through an OpenDocument. Batches that are refused must
 * leave no trace. The last state must also survive conversion to the wire form and back.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/qlm-proto/wire.h"
#include "core/qlm-store/open/open_documents.h"
#include "tests/support/store/documents.h"

namespace qlm_store::edit {
namespace {

using namespace std::string_literals;

// Makes operations with small indices, so that most of them apply and some do not.
class RandomOps {
 public:
  // The seed fixes the whole sequence, so a failure can be run again from the seed in its trace.
  explicit RandomOps(unsigned seed) : random_(seed) {}

  EditOp next(const Song& song) {
    auto sections = song.sections;
    std::ranges::shuffle(sections, random_);
    // Keeps up to three of the shuffled sections; a song with fewer is padded with empty ones.
    sections.resize(index());
    // The whole list is built before one entry is picked, so every call draws many random numbers,
    // and adding an entry changes what each seed produces.
    return one_of({InsertSection{index(), {{SectionKind::Chorus}, {words()}}}, RemoveSection{index()},
                   MoveSection{index(), index()}, SetSectionLines{index(), {words()}},
                   SetSections{sections, {{"Only"}}}, InsertArrangement{index(), {words(), {index()}}, true},
                   SetArrangement{index(), {"Set", {index(), index()}}, true}, RemoveArrangement{index()},
                   set_on_document("default_arrangement", index()), set_on_document("key", words()),
                   set_on_document(fmt::format("slide_notes[7][{}]", index()), words())});
  }

  EditOp next(const Show&) {
    const std::optional placed = PlacedBox{.frame = Rect{0, 0, fraction(), 1}};
    return one_of(
        {InsertSlide{index(), text_slide(SlideId{random_() + 1}, words())}, RemoveSlide{index()},
         MoveSlide{index(), index()}, InsertElement{index(), index(), words_element(words())},
         RemoveElement{index(), index()}, MoveElement{index(), index(), 0},
         StyleText{index(), 0, index(), index(), inline_runs::SetFlag{&InlineStyle::italic, index() > 0}},
         set_on_element(index(), 0, "text.content.static", words()),
         set_on_element(index(), 0, "text.line_levels[0]", "title"s),
         set_on_element(index(), 0, "text.placed", index() > 1 ? placed : std::nullopt),
         SetBlockLines{index(), {{BlockKind::Qr, index()}}},
         set_on_slide(index(), "style.background", white.with_alpha(fraction())),
         SetTheme{index(), ThemeId{index()}}});
  }

  EditOp next(const Playlist& playlist) {
    auto items = playlist.items;
    items.push_back({PlaceholderItem{words()}});
    std::ranges::shuffle(items, random_);
    // The index is random, so the item found may be of another kind than the path names, or not
    // exist.
    const auto item = [&](std::string_view field) { return fmt::format("items[{}].{}", index(), field); };
    return one_of({SetPlaylistItems{items}, SetTheme{.theme = ThemeId{index()}},
                   set_on_document("service_date", index()),
                   set_on_document(item("media.out_point_ns"), std::uint64_t{index()}),
                   set_on_document(item("group.color"), Rgba{fraction()}),
                   set_on_document(item("group.items[0].song.max_lines"), index())});
  }

  EditOp next(const Theme&) {
    // Some of these empty an optional part that others reach into, such as roles.lyrics and its
    // style size, so the order in which they come matters.
    return one_of({set_on_document("roles.lyrics.style.size", fraction()),
                   set_on_document("roles.lyrics", std::optional<RoleStyle>()),
                   set_on_document("roles.title.style.effects.shadow", std::optional(Shadow{fraction()})),
                   set_on_document("roles.title.style.effects.shadow.blur_radius", fraction()),
                   set_on_document("background_dim", std::optional(fraction())),
                   set_on_document("kind", "stage"s),
                   set_on_document("transition", std::optional(Transition{})),
                   set_on_document("transition.kind", "wipe"s)});
  }

  EditOp next(const LibraryPassage&) {
    // The cast is needed because braces refuse to narrow a 32-bit value silently.
    const auto verse = [&] { return static_cast<std::uint16_t>(index()); };
    return one_of({SetPassageRange{1, {{1, verse(), 5}, {verse(), 2, 9}}},
                   SetPassageJoins{{{1, verse()}, {1, verse()}}}, set_on_document("translation", words())});
  }

 private:
  std::uint32_t index() { return random_() % 4; }
  // Gives 0, 0.25, 0.5 or 0.75, which a float holds exactly, so equality after a round trip is a
  // fair test.
  float fraction() { return static_cast<float>(index()) / 4; }
  // Has one entry for each value of index(). They cover empty text, line breaks, a character
  // outside the basic plane and a combining accent.
  std::string words() { return std::array{"", "one\ntwo", "😀 two\ne\u0301\nthree", "two"}[index()]; }
  EditOp one_of(EditOps ops) { return ops[random_() % ops.size()]; }

  std::mt19937 random_;
};

// The section id mark only ever rises.
Document without_mark(Document document) {
  // Undo does not lower the mark, so it is cleared on both sides before comparing. The document is
  // a copy, and the caller's keeps its mark.
  if (auto* song = std::get_if<Song>(&document)) song->section_id_mark = 0;
  return document;
}

bool survives_saving(const Document& document) {
  return std::visit([](const auto& held) { return qlm_proto::from_wire(qlm_proto::to_wire(held)) == held; },
                    document);
}

// Undoes all the way to the first document, then redoes all the way to the last.
TEST(RandomEdits, UndoGivesTheFirstDocumentAndRedoTheLast) {
  const Document firsts[] = {samples::song(), samples::show(), samples::playlist(), samples::theme(),
                             samples::passage()};
  for (const Document& first : firsts) {
    for (unsigned seed = 0; seed < 20; ++seed) {
      SCOPED_TRACE(fmt::format("{}, seed {}", kind_name(first), seed));
      OpenDocuments table;
      OpenDocument& open = table.open(key_of(first), [&] { return first; });
      RandomOps random(seed);
      // Chooses the generator by the kind of the current document. Both operations of a batch are
      // made before either is applied, so the first can make the second invalid.
      const auto next = [&] {
        return std::visit([&](const auto& held) { return random.next(held); }, *open.edited());
      };
      for (int step = 0; step < 60; ++step) {
        const SharedDocument before = open.edited();
        try {
          // Every third batch has no key and stands alone; the two between share one and can
          // merge, as the time stays 0. Sixty batches thus give at most 40 steps, well under the
          // history's limit of 200, so the first document stays within reach.
          open.apply({{next(), next()}, "Edit", step % 3 == 0 ? "" : "key"}, 0);
        } catch (const EditError&) {
          // A refused batch leaves the same document in place, even if its first operation would
          // have applied by itself.
          ASSERT_EQ(open.edited(), before);
        }
      }
      const Document last = *open.edited();
      // Without a single applied batch the checks below would prove nothing.
      ASSERT_GT(open.undo_state().undo_depth, 0);
      EXPECT_TRUE(survives_saving(last));

      while (open.undo(0)) {
      }
      EXPECT_TRUE(without_mark(*open.edited()) == without_mark(first));
      while (open.redo(0)) {
      }
      // Compared with its mark, since redo has to restore that too.
      EXPECT_TRUE(*open.edited() == last);
    }
  }
}

}  // namespace
}  // namespace qlm_store::edit
