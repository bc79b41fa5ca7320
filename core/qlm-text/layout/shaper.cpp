/*
 * Turns a text box into glyphs and words measured in ems. The text is capitalised if asked and
 * split into paragraphs; each paragraph is cut into items of one style, font, direction and
 * script, HarfBuzz shapes the items in reading order, and their glyphs are gathered into words at
 * the places where a line may break. Shaper::shape does this only for a box whose key it does not
 * remember, and returns a reference into the entry at the front of its list.
 */
#include "core/qlm-text/layout/shaper.h"

#include <hb.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>

#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-text/layout/font_chooser.h"

namespace qlm_text {
namespace {

constexpr std::u16string_view paragraph_separators = u"\n\r\v\f\u0085\u2028\u2029";

// A stretch of a paragraph that HarfBuzz can shape in one go.
struct Item {
  std::size_t first = 0;
  std::size_t end = 0;
  std::uint32_t group = 0;
  std::uint16_t font = 0;
  std::uint8_t level = 0;
  hb_script_t script = HB_SCRIPT_COMMON;

  [[nodiscard]] bool right_to_left() const { return level % 2 == 1; }

  // Punctuation and blanks have no script of their own and go with the letters beside them.
  bool absorb(const Item& next) {
    // In "a, б" the comma and the blank join the Latin item, and the Cyrillic letter starts a new
    // one. An item that begins with punctuation takes the script of the first letter it absorbs.
    const bool one_script =
        script == next.script || script == HB_SCRIPT_COMMON || next.script == HB_SCRIPT_COMMON;
    if (!one_script || group != next.group || font != next.font || level != next.level) return false;
    if (script == HB_SCRIPT_COMMON) script = next.script;
    end = next.end;
    return true;
  }
};

hb_script_t script_of(std::u16string_view character) {
  UChar32 code = 0;
  // Only the first code point counts, so a combining mark never changes the script of the letter
  // it sits on.
  U16_GET(character.data(), 0, std::size_t{0}, character.size(), code);
  const hb_script_t script =
      hb_unicode_script(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(code));
  return script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN ? HB_SCRIPT_COMMON : script;
}

// One shaping of one box.
class BoxShaping {
 public:
  BoxShaping(const Shaper::Key& box, const FaceSet& faces, Segmenter& segmenter)
      : box_(box), segmenter_(segmenter), chooser_(faces, box.font, box.fallback_family, shaped_) {}

  ShapedText run() && {
    show_text();
    const std::u16string_view shown = shaped_.shown;
    // The comparison lets the loop run once past the last separator: "a\n" gives "a" and an empty
    // paragraph, and an empty text gives one empty paragraph.
    for (std::size_t start = 0; start <= shown.size();) {
      const std::size_t end = std::min(shown.find_first_of(paragraph_separators, start), shown.size());
      shape_paragraph(start, shown.substr(start, end - start));
      // A pair of unlike line ends is one break, while "\n\n" is two with an empty paragraph
      // between them.
      const std::u16string_view ending = shown.substr(end, 2);
      start = end + (ending == u"\r\n" || ending == u"\n\r" ? 2 : 1);
    }
    return std::move(shaped_);
  }

 private:
  // Capitals can lengthen the text, so each run is converted on its own and keeps its characters.
  void show_text() {
    // Runs count UTF-16 units of the stored text, so the cuts are made there, before capitals.
    // With a run on the ß of "Straße", the pieces become "STRA", "SS" and "E", and group_of_ holds
    // 0 0 0 0 1 1 0.
    const std::u16string stored = qlm_base::to_utf16(box_.text);
    std::size_t done = 0;
    const auto show_up_to = [&](std::size_t end, std::size_t group) {
      const std::u16string piece = stored.substr(done, end - done);
      shaped_.shown +=
          box_.all_caps ? qlm_base::to_utf16(qlm_base::to_upper(qlm_base::from_utf16(piece))) : piece;
      group_of_.resize(shaped_.shown.size(), static_cast<std::uint32_t>(group));
      done = end;
    };
    shaped_.groups.emplace_back();
    for (const auto& run : qlm_domain::inline_runs::runs_in(box_.text, box_.runs)) {
      show_up_to(run.start, 0);
      // The size before the push below is the index that this run's style is about to get; index 0
      // is the box's own.
      show_up_to(run.end(), shaped_.groups.size());
      shaped_.groups.push_back(run.style);
    }
    show_up_to(stored.size(), 0);
    // One unit replaces one unit, so group_of_ still matches the text.
    std::ranges::replace(shaped_.shown, u'\t', u' ');
  }

  void shape_paragraph(std::size_t start, std::u16string_view paragraph) {
    const std::size_t first_glyph = shaped_.glyphs.size();
    for (const Item& item : itemise(start, paragraph)) shape_item(start, paragraph, item);
    shaped_.paragraphs.push_back(gather_words(start, paragraph, first_glyph));
  }

  std::vector<Item> itemise(std::size_t start, std::u16string_view paragraph) {
    // The levels stay valid through the loop because character_ends works on another ICU object.
    const auto levels = segmenter_.bidi_levels(paragraph);
    std::vector<Item> items;
    std::size_t first = 0;
    for (const std::size_t end : segmenter_.character_ends(paragraph)) {
      const std::u16string_view character = paragraph.substr(first, end - first);
      // The first code unit decides for the whole character, so a run that ends inside one does
      // not split it.
      const std::uint32_t group = group_of_[start + first];
      const Item item{first,         end,
                      group,         chooser_.font_for(character, shaped_.groups[group]),
                      levels[first], script_of(character)};
      if (items.empty() || !items.back().absorb(item)) items.push_back(item);
      first = end;
    }
    return items;
  }

  // The whole paragraph goes in as context, so that Arabic still joins across a change of style.
  void shape_item(std::size_t start, std::u16string_view paragraph, const Item& item) {
    hb_buffer_t* buffer = buffer_.get();
    hb_buffer_clear_contents(buffer);
    // HarfBuzz numbers clusters from the start of the paragraph, not of the item, so adding
    // `start` below gives indices into the shown text.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(paragraph.data()),
                        static_cast<int>(paragraph.size()), static_cast<unsigned>(item.first),
                        static_cast<int>(item.end - item.first));
    // Clearing the buffer also forgot its direction and script, so both are set again for each
    // item.
    hb_buffer_set_direction(buffer, item.right_to_left() ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, item.script);
    const Typeface& face = *shaped_.fonts[item.font].face;
    hb_shape(face.shaper(), buffer, nullptr, 0);
    // HarfBuzz returns right-to-left glyphs from left to right. Reversing them restores reading
    // order and rising clusters, which the search for each cluster's end and gather_words both
    // depend on.
    if (item.right_to_left()) hb_buffer_reverse(buffer);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const auto em = [&](hb_position_t units) { return static_cast<float>(units) * face.em_per_unit(); };
    // `next` stops at the first glyph of a later cluster. A ligature at 3 followed by a glyph at 5
    // draws characters 3 to 5, and the last cluster ends with the item.
    for (unsigned i = 0, next = 0; i < count; ++i) {
      while (next < count && infos[next].cluster <= infos[i].cluster) ++next;
      // Letter spacing is added only to glyphs that advance, so a mark placed over a letter does
      // not push the next one away.
      const float advance = em(positions[i].x_advance);
      shaped_.glyphs.push_back(
          {.id = static_cast<std::uint16_t>(infos[i].codepoint),
           .font = item.font,
           .group = item.group,
           .cluster = static_cast<std::uint32_t>(start + infos[i].cluster),
           .cluster_end = static_cast<std::uint32_t>(start + (next < count ? infos[next].cluster : item.end)),
           .bidi_level = item.level,
           .advance = advance == 0 ? 0 : advance + box_.letter_spacing,
           .x_offset = em(positions[i].x_offset),
           .y_offset = em(positions[i].y_offset)});
    }
  }

  std::vector<Word> gather_words(std::size_t start, std::u16string_view paragraph, std::size_t next) {
    std::vector<Word> words;
    for (const std::size_t end : segmenter_.line_ends(paragraph)) {
      Word word{.first = next, .ink_end = next};
      // `next` carries on from word to word. A ligature that spans a break belongs wholly to the
      // word in which it starts.
      for (; next < shaped_.glyphs.size() && shaped_.glyphs[next].cluster < start + end; ++next) {
        const ShapedGlyph& glyph = shaped_.glyphs[next];
        word.width += glyph.advance;
        // A blank widens the word but not its ink. If ink follows, the blank is counted after all,
        // since ink_width takes the whole width so far.
        if (u_isWhitespace(shaped_.shown[glyph.cluster])) continue;
        word.ink_end = next + 1;
        word.ink_width = word.width;
      }
      // A stretch whose characters were all drawn by an earlier glyph has none of its own and
      // makes no word.
      if (next > word.first) words.push_back(word);
    }
    return words;
  }

  const Shaper::Key& box_;
  Segmenter& segmenter_;
  // Declared before chooser_, whose constructor is handed it.
  ShapedText shaped_;
  FontChooser chooser_;
  std::vector<std::uint32_t> group_of_;  // for each code unit shown
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer_{hb_buffer_create(), hb_buffer_destroy};
};

}  // namespace

const ShapedText& Shaper::shape(const TextInput& input) {
  // The size is left out, so a box tried at several scales is shaped once. Spacing that is not
  // finite becomes 0; a NaN would never equal itself, and the box would never be found again.
  Key key{.text = std::string(input.text),
          .runs = {input.runs.begin(), input.runs.end()},
          .font = input.style.font,
          .fallback_family = std::string(input.fallback_family),
          .letter_spacing = std::isfinite(input.style.letter_spacing) ? input.style.letter_spacing : 0,
          .all_caps = input.style.all_caps};
  const auto known = std::ranges::find_if(recent_, [&](const auto& entry) { return entry->key == key; });
  if (known != recent_.end()) {
    // Moves the found entry to the front and keeps the order of the rest: a b c d with c found
    // becomes c a b d. Only pointers move.
    std::rotate(recent_.begin(), known, known + 1);
    return recent_.front()->shaped;
  }
  // BoxShaping reads the key by reference, so the key is moved into the entry only after the run.
  auto entry = std::make_unique<Entry>(Entry{.key = {}, .shaped = BoxShaping(key, *faces_, segmenter_).run()});
  entry->key = std::move(key);
  // Dropped only once the new shaping has succeeded, so a throw leaves the list as it was.
  if (recent_.size() == kept) recent_.pop_back();
  recent_.insert(recent_.begin(), std::move(entry));
  return recent_.front()->shaped;
}

}  // namespace qlm_text
