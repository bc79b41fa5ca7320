/*
 * Checks how slide blocks, text styles, countdowns and the editor panel turn stored values into
 * words, and which chosen values turn back into edits. Messages are written as protobuf text and
 * parsed by message(), so a case can leave a field unset and test how its default is worded. The
 * first test reads rows from blocks, then hands ids to settingOp and looks at the path and value
 * of the edit that comes back. The second compares finished strings and ends by toggling a panel
 * and counting its notices.
 */
#include <gtest/gtest.h>

#include "models/show/editor/show_blocks.h"
#include "models/show/editor/show_countdowns.h"
#include "models/show/editor/show_editor_model.h"
#include "models/show/editor/show_editor_panel_model.h"
#include "models/show/editor/show_styles.h"
#include "tests/support/engine/message_text.h"
#include "tests/support/qt_test.h"

namespace qlm {
namespace {

using qlm_test::message;

// Gives "none" when the blocks have no row of that kind, so a missing row can sit in the same
// table as the worded ones.
QString summary(const char* blocks, ShowBlockKind kind) {
  const auto row = ShowBlocks::row(kind, message<pb::SlideBlocks>(blocks));
  return row ? row->summary : "none";
}

TEST(ShowBlockValues, RowsReadTheirBlocksAsWritten) {
  // Unset fields are worded too: no fit reads as fill, a video without playback as muted, a QR
  // code without a level as M. The last case asks a QR slide for its audio row and expects no row
  // at all.
  const std::vector<std::tuple<const char*, ShowBlockKind, QString>> rows{
      {"background { element { image { dim: 0.3 } } }", ShowBlockKind::background,
       "background · fill · 30% darker"},
      {"background { element { image { dim: 0.2 fit: FIT_CONTAIN } } }", ShowBlockKind::background,
       "background · fit · 20% darker"},
      {"background { element { video { } } }", ShowBlockKind::background, "background · fill · muted"},
      {"background { element { video { playback { looping: true volume: 1 } } } }", ShowBlockKind::background,
       "background · fill · loops"},
      {"lower_third { element { lower_third { } } }", ShowBlockKind::lowerThird, "lower third · left"},
      {"lower_third { element { lower_third { title: 'Pastor' align: ALIGN_RIGHT } } }",
       ShowBlockKind::lowerThird, "lower third · Pastor · right"},
      {"qr { element { qr { } } }", ShowBlockKind::qr, "QR · M"},
      {"audio_cue: 4", ShowBlockKind::audio, "audio · plays on take"},
      {"transition { kind: TRANSITION_KIND_NONE }", ShowBlockKind::transition, "cut"},
      {"qr { element { qr { } } }", ShowBlockKind::audio, "none"},
  };
  for (const auto& [blocks, kind, words] : rows) EXPECT_EQ(summary(blocks, kind), words) << blocks;

  // A dim close to an offered step takes that step's id, so 0.3004 still gives "0.3". One that
  // matches no step gives "custom", although the summary can word it, as 20% darker above.
  EXPECT_EQ(ShowEditorModel::dimId(0.3004F), "0.3");
  EXPECT_EQ(ShowEditorModel::dimId(0.2F), "custom");
  // Spaces and tabs around the colour are dropped, but a trailing newline is refused below. The
  // blue byte eb is 235, hence 235 / 255.
  EXPECT_EQ(ShowEditorModel::rgba(" #2563eb\t").value().b(), 235 / 255.0F);
  for (const char* bad : {"#FFF", "2563eb", "#2563eb\n", "#GG0000"})
    EXPECT_FALSE(ShowEditorModel::rgba(bad)) << bad;
  // Channels are clamped to 0 and 1 before they become bytes: 0.5 gives 127.5, rounded up to 128
  // or 80, while 1.2 gives FF and -1 gives 00.
  EXPECT_EQ(ShowEditorModel::hex(message<pb::Rgba>("r: 0.5 g: 0 b: 1.2 a: -1")), "#8000FF00");

  const auto third =
      message<pb::SlideBlocks>("lower_third { element { lower_third { band { r: 1 g: 1 b: 1 a: 0.9 } } } }");
  const auto row = ShowBlocks::row(ShowBlockKind::lowerThird, third);
  EXPECT_EQ(row->title, "Lower third");
  // The alpha is part of the value: 0.9 of 255 is 229.5, which rounds to 230, or E6.
  EXPECT_EQ(row->setting("band")->value, "#FFFFFFE6");
  // A lower third without an element still has a row, but the row has no band to set.
  EXPECT_FALSE(ShowBlocks::row(ShowBlockKind::lowerThird, message<pb::SlideBlocks>("lower_third { }"))
                   ->setting("band"));

  // A choice's title, a dim that is no number, or a colour that reads as none, makes no edit.
  const auto picture = message<pb::SlideBlocks>("background { element_index: 2 element { image { } } }");
  EXPECT_FALSE(ShowBlocks::settingOp(picture, 0, ShowBlockKind::background, "fit", "Fill"));
  EXPECT_FALSE(ShowBlocks::settingOp(picture, 0, ShowBlockKind::background, "dim", "dark"));
  // A number is not enough: 1.5 makes no edit either.
  EXPECT_FALSE(ShowBlocks::settingOp(picture, 0, ShowBlockKind::background, "dim", "1.5"));
  EXPECT_FALSE(ShowBlocks::settingOp(third, 0, ShowBlockKind::lowerThird, "band", "white"));
  // The slide argument is 3 and the block's own element_index is 2. The edit has to carry the 2,
  // with a path that starts inside the element.
  const auto fit = ShowBlocks::settingOp(picture, 3, ShowBlockKind::background, "fit", "contain");
  EXPECT_EQ(fit->set_property().path(), "image.fit");
  EXPECT_EQ(fit->set_property().element_index(), 2U);

  // A transition keeps what the change leaves alone.
  const auto wipe =
      message<pb::SlideBlocks>("transition { kind: TRANSITION_KIND_WIPE duration_ns: 1000000000 }");
  // Read from the row instead of spelled out, so the check below compares the effect before and
  // after, whatever its id is.
  const auto effect = ShowBlocks::row(ShowBlockKind::transition, wipe)->setting("effect")->value;
  const auto slower = ShowBlocks::settingOp(wipe, 2, ShowBlockKind::transition, "speed", "quick");
  ASSERT_TRUE(slower);
  EXPECT_EQ(slower->set_property().path(), "slides[2].transition");
  // The edit writes the whole transition, not just its speed. Rebuilding the blocks from the
  // edit's value alone shows that the wipe went along with it.
  pb::SlideBlocks after;
  *after.mutable_transition() = slower->set_property().value().transition_value().transition();
  EXPECT_EQ(ShowBlocks::row(ShowBlockKind::transition, after)->setting("effect")->value, effect);
  EXPECT_EQ(ShowBlocks::effectChoices().front(), (ShowBlockChoice{"1", "Cut"}));
  EXPECT_FALSE(ShowBlocks::settingOp(wipe, 2, ShowBlockKind::transition, "effect", "5"));
}

TEST(ShowBlockValues, StylesCountdownsAndThePanelWordThemselves) {
  // The fonts include an empty name and the palette holds black alone, which the font and fill
  // cases below rely on.
  const auto item = [](const char* row, ShowStyleKey key) {
    return ShowStyles::styleItem(key, message<pb::ResolvedStyle>(row), {"Inter", ""},
                                 {{"#000000FF", "Black"}}, false, ShowStyleScope::slide);
  };
  EXPECT_EQ(item("size: 1", ShowStyleKey::size).value, "1");
  EXPECT_EQ(item("size: 1.1", ShowStyleKey::size).title, "110%");
  EXPECT_EQ(item("size: 2", ShowStyleKey::size).value, "2.0");
  // Unset channels are 0, so this is opaque black, #000000FF, and takes the palette's name. Red is
  // not in the palette and reads as custom.
  EXPECT_EQ(item("background { solid { color { a: 1 } } }", ShowStyleKey::background).title, "Black");
  EXPECT_EQ(item("background { solid { color { r: 1 a: 1 } } }", ShowStyleKey::background).title, "Custom");
  // The empty font name adds no second entry beside "Built-in", whose id is also empty.
  EXPECT_EQ(item("font: ''", ShowStyleKey::font).choices,
            (ShowBlockChoices{{"", "Built-in"}, {"Inter", "Inter"}}));
  EXPECT_EQ(item("size_blocked: STYLE_BLOCK_FULL_BLEED_MEDIA", ShowStyleKey::size).blocked,
            "A picture or video covers this slide. Set it to Fit to show the size.");
  EXPECT_EQ(ShowStyles::gestureKey(ShowStyleKey::size, QUuid("{00000000-0000-0000-0000-00000000abcd}")),
            "show.style.size.00000000-0000-0000-0000-00000000ABCD");

  EXPECT_EQ(ShowCountdowns::nextAtZero(pb::COUNTDOWN_AT_ZERO_UNSPECIFIED), pb::COUNTDOWN_AT_ZERO_HIDE);
  EXPECT_EQ(ShowCountdowns::nextAtZero(pb::COUNTDOWN_AT_ZERO_COUNT_OVER), pb::COUNTDOWN_AT_ZERO_HOLD);
  EXPECT_EQ(CountdownInspectorWords::formatTitle(pb::COUNTDOWN_FORMAT_UNSPECIFIED), "m:ss");

  // A slide index below zero is worded as the first slide, and the deck scope ignores the index.
  EXPECT_EQ(ShowEditorPanelModel::scopeTitle(ShowStyleScope::slide, -3), "Slide 1");
  EXPECT_EQ(ShowEditorPanelModel::scopeTitle(ShowStyleScope::deck, 4), "All slides");
  // Palette colours match whatever the case of their digits. No fill at all is not custom, even
  // with an empty palette.
  EXPECT_FALSE(ShowEditorPanelModel::isCustomFill("#ffffffff", {"#FFFFFFFF"}));
  EXPECT_FALSE(ShowEditorPanelModel::isCustomFill(std::nullopt, {}));
  EXPECT_TRUE(ShowEditorPanelModel::isCustomFill("#FF0000FF", {}));
  ShowEditorPanelModel panel;
  int told = 0;
  panel.isLibraryShown.onChange(&panel, [&] { ++told; });
  panel.toggleLibrary();
  // The library starts out shown, so the first toggle hides it and the title offers to show it
  // again.
  EXPECT_EQ(panel.libraryTitle(), "Show library");
  panel.toggleLibrary();
  EXPECT_EQ(told, 2);
}

}  // namespace
}  // namespace qlm
