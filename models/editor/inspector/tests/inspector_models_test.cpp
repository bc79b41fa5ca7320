/*
 * Drives the inspector models through their public calls and checks what they send, using
 * callbacks and a sink that record the calls or give a chosen answer. The number and colour text
 * conversions are tested directly.
 */
#include <gtest/gtest.h>

#include "models/editor/inspector/colour_row_model.h"
#include "models/editor/inspector/inspector_section_model.h"
#include "models/show/colour_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The bounds are given in reverse, so these tests also rely on normalised putting them in order.
struct NumberField : testing::Test {
  std::vector<NumberFieldEdit> sent;
  NumberFieldModel model{{.unit = "%", .min = 100, .max = 0, .step = 5, .key = "size"},
                         10,
                         false,
                         [this](const NumberFieldEdit& edit) { sent.push_back(edit); }};
};

TEST_F(NumberField, ADragSnapsToStepsUnderOneKey) {
  // From 10, 2 points are one step, to 15. 5 points come to 4.5 steps, which rounds to even and
  // gives 20; 7 points come to 5.5 steps and give 30.
  for (const double travel : {2, 5, 7}) model.scrub(travel);
  model.endScrub();
  ASSERT_EQ(sent.size(), 3U);
  EXPECT_EQ((std::array{sent[0].stored, sent[1].stored, sent[2].stored}), (std::array{15.0, 20.0, 30.0}));
  EXPECT_EQ(sent[0].coalesceKey, sent[2].coalesceKey);
  EXPECT_FALSE(model.isDimmed());
}

TEST_F(NumberField, ArrowsStepFromTheDraftAndAHeldKeyIsOneGesture) {
  model.type("12");
  // The draft of 12 steps to 17, the repeat to 22, and the coarse step adds 50 to reach 72.
  model.step(1);
  model.step(1, false, true);
  model.step(1, true);
  ASSERT_EQ(sent.size(), 3U);
  EXPECT_EQ(sent[2].stored, 72);
  EXPECT_EQ(sent[0].coalesceKey, sent[1].coalesceKey);
  EXPECT_NE(sent[1].coalesceKey, sent[2].coalesceKey);
}

TEST_F(NumberField, TypingIsClampedAndNonsenseOrReadOnlySendsNothing) {
  // "150 %" is clamped to 100 and sent; "100" then changes nothing, and "lots" does not parse.
  for (const char* typed : {"150 %", "100", "lots"}) {
    model.type(typed);
    model.commitTyping();
  }
  model.type("5");
  // This drops the draft of 5, so the commit that follows has nothing to write.
  model.isReadOnly = true;
  model.commitTyping();
  model.step(-1);
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(utf8(model.text()), "100");
}

TEST(NumberText, FormatsAndParses) {
  // 1.125 is exact in binary, so its half rounds away from zero, to 1.13.
  for (const auto& [value, step, text] : {std::tuple(12.6, 1.0, "13"),
                                          {2, 0.5, "2"},
                                          {1.125, 0.25, "1.13"},
                                          {-0.2, 1, "0"},
                                          {100, 0.1, "100"}}) {
    EXPECT_EQ(utf8(NumberFieldModel::format(value, step)), text);
  }
  EXPECT_EQ(NumberFieldModel::parse(" −12,5 % ", "%"), -12.5);
  for (const char* text : {"", "50 percent", "1.000,5", "1e3", "-", "inf"})
    EXPECT_FALSE(NumberFieldModel::parse(text, "%")) << text;
}

TEST(ColourText, ReadsOnlyWellFormedColoursAndClampsWhenWriting) {
  EXPECT_EQ(utf8(hexOf(*rgbaFromHex(" #2563eb\t"))), "#2563EBFF");
  // Half of 255 is 127.5 and is written as 80, which is 128; 1.2 and -1 are clamped to FF and 00.
  EXPECT_EQ(utf8(hexOf(makeRgba(0.5F, 0, 1.2F, -1))), "#8000FF00");
  for (const char* text : {"#fff", "2563eb", "#2563eb\n", "#+563eb"}) EXPECT_FALSE(rgbaFromHex(text)) << text;
}

TEST(ColourRow, KeepsItsOpacityAndAdoptsOnlyWhatTheOwnerAccepts) {
  bool accepts = true;
  ColourRowViewModel row("Shadow", true, "shadow", [&](const pb::Rgba&, const QString&) { return accepts; });
  row.show(makeRgba(0, 0, 0, 0.5F), true);

  row.typeHex("1A2B3C80");
  // Typed text may not carry an alpha. The pick below may, but its FF is ignored and the row keeps
  // 80, its own half opacity.
  EXPECT_FALSE(row.commitHex());
  EXPECT_TRUE(row.pick("#1a2b3cFF"));
  EXPECT_EQ(utf8(hexOf(row.colour())), "#1A2B3C80");
  EXPECT_FALSE(row.isInherited());

  accepts = false;
  // The field moves to 55 before the owner refuses, and the row then sets it back to 50.
  row.opacity->step(1);
  EXPECT_EQ(utf8(row.opacity->text()), "50");
}

TEST(InspectorSection, AsksTheSinkAndWaitsToBeShown) {
  // Appending leaves the list non-empty, so this sink accepts every call; even so, the section
  // stays absent until show.
  struct : DesignSink {
    QStringList calls;
    bool add(const QString& path, const DesignValue&) override { return (calls << "add " + path).size() > 0; }
    bool clear(const QString& path) override { return (calls << "clear " + path).size() > 0; }
  } sink;
  InspectorSectionViewModel section("Shadow", DesignGroups::shadow(), sink);
  section.toggle();
  EXPECT_FALSE(section.isPresent());
  section.show(true);
  section.toggle();
  section.isReadOnly = true;
  // A read-only section must not reach the sink, so the list below holds only two calls.
  EXPECT_FALSE(section.toggle());
  EXPECT_EQ(utf8(sink.calls.join(", ")), "add style.effects.shadow, clear style.effects.shadow");
}

}  // namespace
}  // namespace qlm
