// RenderSongText and RenderShowText: a whole document as the one text that its editor shows.
#include "core/qlm-domain/show/layout.h"
#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-import/song_text.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using qlm_proto::to_wire;

// Works only from the sections in the request. The core is not touched, so the text follows what
// the editor sends and not what is stored.
pb::RenderSongTextResponse render_song_text(LiveDispatcher&, const pb::RenderSongTextRequest& request) {
  std::vector<LyricSection> sections;
  for (const pb::LyricSection& section : request.sections())
    sections.push_back(convert(section, "RenderSongText"));
  pb::RenderSongTextResponse answer;
  answer.set_text(qlm_import::lyrics::render(sections));
  return answer;
}

pb::ElementBlock element_block(const BlockElement& block) {
  pb::ElementBlock wire;
  wire.set_element_index(static_cast<std::uint32_t>(block.index));
  *wire.mutable_element() = to_wire(*block.element);
  return wire;
}

// Used for slides that read as text and for some that do not. A block that the slide lacks stays
// unset, while the audio cue is written whether or not there is one.
void set_blocks(pb::SlideBlocks& wire, const SlideBlocks& blocks) {
  if (blocks.background) *wire.mutable_background() = element_block(*blocks.background);
  if (blocks.lower_third) *wire.mutable_lower_third() = element_block(*blocks.lower_third);
  if (blocks.qr) *wire.mutable_qr() = element_block(*blocks.qr);
  if (blocks.countdown) *wire.mutable_countdown() = element_block(*blocks.countdown);
  wire.set_audio_cue(blocks.audio_cue.value);
  if (blocks.transition) *wire.mutable_transition() = to_wire(*blocks.transition);
}

void set_layouts(pb::SlideBlocks& wire, const TextSlide& text) {
  const auto content = layout::Content::read(text);
  // The stored layout and the one resolved for this content are sent side by side, so the editor
  // can tell what was asked for from what is in force.
  const layout::Choice choice = layout::resolve(content, text.layout);
  if (text.layout) wire.set_layout(to_wire(*text.layout));
  wire.set_resolved_layout(to_wire(choice.kind));
  wire.set_layout_chosen(choice.is_stored);
  // Resolved again with no stored layout, which gives the layout that the slide would have if its
  // own were cleared.
  wire.set_auto_layout(to_wire(layout::resolve(content, std::nullopt).kind));
  for (const LayoutKind kind : layout::candidates(content)) wire.add_layout_candidates(to_wire(kind));
}

pb::SlideBlocks slide_blocks(const Slide& slide) {
  pb::SlideBlocks wire;
  const auto text = read_text_slide(slide);
  // A slide that cannot be read as text is no failure of the request. It answers with its blocker,
  // and the rest of the show still goes out.
  if (!text) {
    wire.set_blocker(to_wire(text.error()));
    // Only for these two reasons are the blocks still read off the slide. For any other, the
    // blocker is all that is sent.
    const bool is_placed =
        text.error() == NotTextReason::NotText || text.error() == NotTextReason::TwoOfAKind;
    if (is_placed) set_blocks(wire, blocks_on(slide));
    return wire;
  }
  set_blocks(wire, text->blocks);
  set_layouts(wire, *text);
  // Missing words are sent as 0, which can also be a real value, so wordless is what tells the two
  // apart: 0 with wordless false means that the slide has words.
  wire.set_words(static_cast<std::uint32_t>(text->words.value_or(0)));
  wire.set_wordless(!text->words);
  // One level goes out for each line, in line order, so a reader can match them by position.
  for (std::size_t line = 0; line < text->lines.size(); ++line)
    wire.add_line_levels(to_wire(level_of_line(text->levels, line)));
  qlm_proto::add_all(wire.mutable_inline_runs(), text->runs);
  qlm_proto::add_all(wire.mutable_placed(), text->placed());
  return wire;
}

pb::RenderShowTextResponse render_show_text(LiveDispatcher& core, const pb::RenderShowTextRequest& request) {
  const auto key = qlm_store::key_of(named_id<ShowId>(request.show()));
  auto [document, revision] = for_read(core, key);
  // With no document from for_read, it is loaded from the store. The revision was taken before
  // that load, so an edit in between can make the show newer than its revision, but not older.
  if (!document) document = std::make_shared<const qlm_store::edit::Document>(load_document(core, key));
  const Show& show = std::get<Show>(*document);

  pb::RenderShowTextResponse answer;
  answer.set_revision(revision);
  // Either the text is sent and marked editable, or the slide and reason that stand in the way
  // are. In the second case editable keeps its default of false.
  if (auto text = show.render_text()) {
    answer.set_text(std::move(*text));
    answer.set_editable(true);
  } else if (const auto blocker = show.text_blocker()) {
    answer.set_slide(static_cast<std::uint32_t>(blocker->slide));
    answer.set_reason(to_wire(blocker->reason));
  }
  // Sent in both cases, so the editor can still describe the slides of a show that has no single
  // text.
  for (const Slide& slide : show.slides) *answer.add_slides() = slide_blocks(slide);
  return answer;
}

}  // namespace

void add_one_text_routes(Router& router) {
  router.add(render_song_text);
  router.add(render_show_text);
}

}  // namespace qlm_ffi
